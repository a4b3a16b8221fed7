#pragma once

#include "ui/batch/tabkit/BatchTabContext.h"

#include <QWidget>

class QLabel;
class QPushButton;

// The line shown while items failed: how many, a link that narrows the list
// to them, and a retry of all of them (which may first ask for missing
// offline models). The retry waits while the batch is busy; the link never
// does. Follows the list and the busy state in place.
class BatchFailedItemsBanner final : public QWidget {
    Q_OBJECT
public:
    BatchFailedItemsBanner(BatchTabContext context, QWidget *parent = nullptr);

private:
    void refresh();

    BatchTabContext context_;
    QLabel *count_;
    QPushButton *retry_;
};
