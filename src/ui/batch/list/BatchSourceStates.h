#pragma once

#include "ui/batch/tabkit/BatchTabContext.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QStackedWidget;

// What takes the place below the folder card while there is no list to
// work on: the way in, the scan under way, and a scan that failed. Each acts
// on the batch list directly and keeps nothing of its own.

// Nothing chosen yet: choose a folder or add videos (or drop them).
class BatchEmptyState final : public QWidget {
    Q_OBJECT
public:
    BatchEmptyState(BatchTabContext context, QWidget *parent = nullptr);
};

// A folder scan: a spinner until the number of files is known, then a bar
// and the count of files read; cancelling returns to no folder.
class BatchScanningState final : public QWidget {
    Q_OBJECT
public:
    BatchScanningState(BatchTabContext context, QWidget *parent = nullptr);

private:
    void refresh();

    BatchTabContext context_;
    QProgressBar *spinner_ = nullptr;
    QProgressBar *bar_ = nullptr;
    QLabel *caption_ = nullptr;
};

// The scan failed: the reason, then try again or clear.
class BatchScanFailedState final : public QWidget {
    Q_OBJECT
public:
    BatchScanFailedState(BatchTabContext context, QWidget *parent = nullptr);

private:
    void refresh();

    BatchTabContext context_;
    QLabel *message_ = nullptr;
};
