#pragma once

#include "ui/batch/tabkit/BatchTabContext.h"

#include <QPointer>
#include <QWidget>

#include "ui/batch/run/BatchModelGateSheet.h"
class LocalModelStore;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The run column: the help button, (on the classic page) the subtitle
// content and outputs, the run plan, the start button, the further actions,
// why the start is blocked, pause and stop while busy, and the recognition
// readiness. Shows the model download sheet while a gate waits, and starts
// the recognition check when shown and whenever the number of selected
// videos without subtitles changes. Updated in place.
class BatchRunControls final : public QWidget {
    Q_OBJECT
public:
    BatchRunControls(BatchTabContext context, bool guided, LocalModelStore &models, QWidget *parent = nullptr);


protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void syncGateSheet();
    void checkCapabilityWhenNeeded();

    BatchTabContext context_;
    LocalModelStore &models_;
    QPushButton *start_ = nullptr;
    QLabel *blockReason_ = nullptr;
    QWidget *runDivider_ = nullptr;
    QPushButton *pause_ = nullptr;
    QPushButton *stop_ = nullptr;
    QWidget *quotaNote_ = nullptr;
    QLabel *quotaBadge_ = nullptr;
    QLabel *quotaDetail_ = nullptr;
    QLabel *pausedNote_ = nullptr;
    QLabel *betweenItemsNote_ = nullptr;
    QLabel *sleepNote_ = nullptr;
    QPointer<BatchModelGateSheet> gateSheet_;
    int checkedForMissing_ = -1;
};
