#pragma once

#include "ui/batch/queue/BatchQueueListModel.h"
#include "ui/batch/tabkit/BatchRowGeometry.h"

#include <QRect>
#include <QStyledItemDelegate>

// Paints the rows of the queue window (no widget per row): the number, the
// file name over its info line, the stage text, and under the active row
// its progress.
class BatchQueueRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The parts of every batch row, after the row's number.
    struct Geometry : BatchRowGeometry {
        QRect number;
    };

    explicit BatchQueueRowDelegate(const BatchQueueListModel &model, QObject *parent = nullptr);

    static Geometry geometry(const QRect &rect, const BatchQueueListModel::Row &row);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const BatchQueueListModel &model_;
    mutable int plainHeight_ = -1;
    mutable int activeHeight_ = -1;
};
