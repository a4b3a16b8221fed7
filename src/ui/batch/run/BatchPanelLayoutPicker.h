#pragma once

#include "ui/batch/tabkit/PanelLayout.h"

#include <QWidget>

class BatchTabState;
class QToolButton;

// The two-pill switch between the classic and the guided arrangement; the
// stored choice is the tab state's. The section that places it gives it
// its help text.
class BatchPanelLayoutPicker final : public QWidget {
    Q_OBJECT
public:
    explicit BatchPanelLayoutPicker(BatchTabState &state, QWidget *parent = nullptr);

    // The arrangements' explanation, for the help on hover.
    static QString helpText();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    BatchTabState &state_;
    QToolButton *classic_ = nullptr;
    QToolButton *guided_ = nullptr;
};
