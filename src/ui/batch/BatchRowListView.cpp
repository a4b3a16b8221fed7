#include "ui/batch/BatchRowListView.h"

#include <QHash>
#include <QScrollBar>

namespace {

// The rows of `view` that lie in `shown`, by row, with their rectangles.
QHash<int, QRect> rowsIn(const QListView &view, const QRect &shown)
{
    QHash<int, QRect> rows;
    const QAbstractItemModel *model = view.model();
    const int count = model ? model->rowCount(view.rootIndex()) : 0;
    if (count == 0)
        return rows;
    const auto rectOf = [&](int row) { return view.visualRect(model->index(row, 0, view.rootIndex())); };
    // Rows run top to bottom: the first one reaching into `shown`, then on
    // until one starts below it.
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (rectOf(middle).bottom() < shown.top())
            low = middle + 1;
        else
            high = middle;
    }
    for (int row = low; row < count; ++row) {
        const QRect rect = rectOf(row);
        if (rect.top() > shown.bottom())
            break;
        rows.insert(row, rect);
    }
    return rows;
}

} // namespace

void BatchRowListView::relayoutRowHeights()
{
    // A layout the view had already asked for (a reset, a resize) repaints
    // everything, as it must.
    executeDelayedItemsLayout();
    QWidget *port = viewport();
    const QRect shown = port->isVisible() ? port->visibleRegion().boundingRect() : QRect();
    if (shown.isEmpty() || flow() != TopToBottom || isWrapping()) {
        doItemsLayout();
        return;
    }
    const QHash<int, QRect> before = rowsIn(*this, shown);
    const int offset = verticalScrollBar()->value();
    // The base layout ends by asking for the whole viewport; updates are
    // held off for it alone and the rows that changed are asked for below.
    const bool held = port->testAttribute(Qt::WA_UpdatesDisabled);
    port->setAttribute(Qt::WA_UpdatesDisabled, true);
    doItemsLayout();
    port->setAttribute(Qt::WA_UpdatesDisabled, held);
    if (verticalScrollBar()->value() != offset) {
        port->update();
        return;
    }
    const QHash<int, QRect> after = rowsIn(*this, shown);
    // A row that moved or resized, in its old place and its new; a row that
    // left the shown part uncovers its old place.
    QRegion changed;
    for (auto row = before.cbegin(); row != before.cend(); ++row) {
        const QRect now = after.value(row.key(), visualRect(model()->index(row.key(), 0, rootIndex())));
        if (now != row.value())
            changed += row.value().united(now);
    }
    for (auto row = after.cbegin(); row != after.cend(); ++row) {
        if (!before.contains(row.key()))
            changed += row.value();
    }
    changed &= shown;
    if (!changed.isEmpty())
        port->update(changed);
}
