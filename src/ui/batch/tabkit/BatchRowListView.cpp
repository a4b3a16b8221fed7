#include "ui/batch/tabkit/BatchRowListView.h"

#include <QScrollBar>

#include <algorithm>

namespace {

// Long enough to take many moves of a run's progress together, short
// enough that a scroll range a row off is never noticed.
constexpr int kOutOfSightDelayMs = 250;

} // namespace

BatchRowListView::BatchRowListView(QWidget *parent) : QListView(parent)
{
    later_.setSingleShot(true);
    later_.setInterval(kOutOfSightDelayMs);
    connect(&later_, &QTimer::timeout, this, [this] { scheduleDelayedItemsLayout(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        inSight_.reset();
        if (later_.isActive())
            relayoutNow();
    });
}

std::pair<int, int> BatchRowListView::rowsInSight() const
{
    if (!inSight_) {
        const QModelIndex first = indexAt(QPoint(0, 0));
        const QModelIndex last = indexAt(QPoint(0, viewport()->height() - 1));
        inSight_ = {first.isValid() ? first.row() : 0, last.isValid() ? last.row() : -1};
    }
    return *inSight_;
}

void BatchRowListView::rowHeightsMayChange(const QList<int> &rows)
{
    if (rows.isEmpty())
        return;
    const int first = *std::min_element(rows.cbegin(), rows.cend());
    const int lastInSight = rowsInSight().second;
    if (!isVisible() || lastInSight < 0 || first <= lastInSight) {
        relayoutNow();
        return;
    }
    if (!later_.isActive())
        later_.start();
}

void BatchRowListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                   const QList<int> &roles)
{
    // A row out of sight is painted when it comes into sight.
    const auto [first, last] = rowsInSight();
    if (bottomRight.row() < first || (last >= 0 && topLeft.row() > last))
        return;
    // Past the plain list, which would lay every row out again.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void BatchRowListView::updateGeometries()
{
    QListView::updateGeometries();
    inSight_.reset();
}

void BatchRowListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    inSight_.reset();
}

void BatchRowListView::relayoutNow()
{
    later_.stop();
    scheduleDelayedItemsLayout();
}
