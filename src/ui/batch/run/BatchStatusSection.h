#pragma once

#include "ui/batch/tabkit/BatchTabContext.h"

#include <QList>
#include <QWidget>

class QLabel;

// The counts over the batch list with the arrangement switch at the end
// of the line, and under them the staged progress while a run goes. The
// labels are made once and relabelled on every change.
class BatchStatusSection final : public QWidget {
    Q_OBJECT
public:
    BatchStatusSection(BatchTabContext context, QWidget *parent = nullptr);

    // The texts of the counts shown now, in order.
    QStringList shownCounts() const;

private:
    void refresh();

    BatchTabContext context_;
    QList<QLabel *> counts_;
};
