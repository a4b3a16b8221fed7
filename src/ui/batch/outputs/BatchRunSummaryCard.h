#pragma once

#include "batch/common/BatchSubtitleTypes.h"
#include "ui/batch/tabkit/BatchTabContext.h"

#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;

// The outcome of the last run: headline, figures and how characters are
// counted, with the output folder and a close button. Follows the
// manager's last summary; closing clears it.
class BatchRunSummaryCard final : public QWidget {
    Q_OBJECT
public:
    BatchRunSummaryCard(BatchTabContext context, QWidget *parent = nullptr);

private:
    void refresh();

    BatchTabContext context_;
    QLabel *headline_;
    QPushButton *openFolder_;
    QHBoxLayout *figures_;
    QWidget *figuresBox_ = nullptr;
    QLabel *note_;
    std::optional<BatchRunSummary> shown_; // what the figures and the note show

};
