#pragma once

#include "ui/batch/tabkit/BatchTabContext.h"
#include "ui/batch/tabkit/ListFilter.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SaveLocationChoosing;

// The row above the batch list: filter, search, bulk ticking, the count of
// visible items, the statistics export and the queue window.
class BatchListHeader final : public QWidget {
    Q_OBJECT
public:
    BatchListHeader(BatchTabContext context, std::shared_ptr<SaveLocationChoosing> saveLocation,
                    std::function<void()> openQueueWindow, QWidget *parent = nullptr);

    void selectAllVisible();
    void deselectAllVisible();
    void selectOnly(ListFilter::Value filter);
    void selectOnlyUnfinished();
    void exportSubtitleStats();

private:
    void refresh();

    BatchTabContext context_;
    std::shared_ptr<SaveLocationChoosing> saveLocation_;
    QComboBox *filter_;
    QLineEdit *search_;
    QPushButton *selectAll_;
    QPushButton *deselectAll_;
    QToolButton *selectOnlyMenu_;
    QLabel *count_;
    QToolButton *export_;
};
