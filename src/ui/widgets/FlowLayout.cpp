/*
 * Arranges child items in wrapping rows and reports the sizes that result. ensureMeasured()
 * collects the size hints of the visible children, breakIntoRows() turns them into rows for a
 * width, and rows() caches the outcome for both sizeThatFits() and setGeometry(). Measuring and
 * placing thus agree on where rows break. Any change of children or spacing must go through
 * invalidate(), or stale rows would be used.
 */
#include "ui/widgets/FlowLayout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget *parent, int spacing, int lineSpacing)
    : QLayout(parent)
    , spacing_(spacing)
    , lineSpacing_(lineSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items. Deleting a widget's item leaves the widget itself to its parent.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::setSpacing(int spacing)
{
    if (spacing == spacing_)
        return;
    spacing_ = spacing;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem *item)
{
    items_.append(item);
    invalidate();
}

int FlowLayout::count() const
{
    return static_cast<int>(items_.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // Qt walks a layout by counting up until it gets null, so an index past the end must return
    // null.
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    // Ownership passes to the caller, who must delete the item.
    QLayoutItem *item = items_.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

void FlowLayout::invalidate()
{
    measured_ = false;
    // Emptied here because ensureMeasured() only appends; leftovers would list children twice.
    visible_.clear();
    sizes_.clear();
    arranged_.clear();
    QLayout::invalidate();
}

// Fills visible_ and sizes_ in step: entry n of both describes the same child. Row::items holds
// such positions n, not indices into items_.
void FlowLayout::ensureMeasured() const
{
    if (measured_)
        return;
    for (int i = 0; i < items_.size(); ++i) {
        QLayoutItem *item = items_.at(i);
        if (item->isEmpty())
            continue;
        visible_.append(i);
        // An invalid hint of -1 becomes 0, so it cannot shorten a row.
        sizes_.append(item->sizeHint().expandedTo(QSize(0, 0)));
    }
    arranged_.clear();
    measured_ = true;
}

// Greedy and in order. Widths 40, 40, 40 with spacing 8 and a limit of 88: the second child makes
// 40 + 8 + 40 = 88 and stays, the third would make 136 and starts a new row. The 64-bit sum keeps
// the comparison from overflowing.
QList<FlowLayout::Row> FlowLayout::breakIntoRows(const QList<QSize> &sizes, int spacing, std::optional<int> maxWidth)
{
    QList<Row> result;
    Row current;
    for (int i = 0; i < sizes.size(); ++i) {
        const int w = sizes.at(i).width();
        const int h = sizes.at(i).height();
        // Strictly wider only: a row that comes out exactly as wide as
        // allowed keeps the child. A row's first child never moves on.
        if (!current.items.isEmpty() && maxWidth && qint64(current.width) + spacing + w > *maxWidth) {
            result.append(current);
            current = Row{{i}, w, h};
            continue;
        }
        current.width = current.items.isEmpty() ? w : current.width + spacing + w;
        current.height = std::max(current.height, h);
        current.items.append(i);
    }
    if (!current.items.isEmpty())
        result.append(current);
    return result;
}

bool FlowLayout::remembersWidth(std::optional<int> width) const
{
    return std::any_of(arranged_.cbegin(), arranged_.cend(),
                       [&](const auto &entry) { return entry.first == width; });
}

QList<FlowLayout::Row> FlowLayout::rows(std::optional<int> width) const
{
    ensureMeasured();
    // "No limit" is a key of its own: an empty optional equals only another empty one.
    for (const auto &entry : std::as_const(arranged_)) {
        if (entry.first == width)
            return entry.second;
    }
    QList<Row> result = breakIntoRows(sizes_, spacing_, width);
    // When four widths are stored, all of them are dropped before the fifth goes in.
    if (arranged_.size() >= rememberedWidths)
        arranged_.clear();
    arranged_.append({width, result});
    return result;
}

QSize FlowLayout::sizeThatFits(std::optional<int> width) const
{
    const QList<Row> list = rows(width);
    int height = 0;
    int widest = 0;
    for (const Row &row : list) {
        height += row.height;
        widest = std::max(widest, row.width);
    }
    // Gaps lie only between rows: three rows of 20 with a gap of 8 need 60 + 16 = 76.
    if (list.size() > 1)
        height += lineSpacing_ * static_cast<int>(list.size() - 1);
    if (width)
        widest = std::min(widest, std::max(*width, 0));
    return {widest, height};
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    // A width smaller than the margins counts as 0, which puts each child that has a width on its
    // own row.
    const int inner = std::max(0, width - m.left() - m.right());
    return sizeThatFits(inner).height() + m.top() + m.bottom();
}

QSize FlowLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    return sizeThatFits(std::nullopt) + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest child; the height follows from the width the
    // layout is given (heightForWidth).
    ensureMeasured();
    int widest = 0;
    int tallest = 0;
    for (const QSize &size : std::as_const(sizes_)) {
        widest = std::max(widest, size.width());
        tallest = std::max(tallest, size.height());
    }
    const QMargins m = contentsMargins();
    return QSize(widest, tallest) + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    // Clamped as in heightForWidth(), so a width already measured there finds its rows in the
    // cache.
    const QList<Row> list = rows(std::max(area.width(), 0));
    // Rows are placed from the top whatever the height: rows that do not
    // fit extend below.
    int y = area.top();
    for (const Row &row : list) {
        int x = area.left();
        for (int index : row.items) {
            const QSize size = sizes_.at(index);
            // Centres the child in its row: a height of 20 in a row of 30 moves it down by 5.
            const int dy = (row.height - size.height()) / 2;
            // Two steps lead to the item: the row's index picks from visible_, and that entry
            // picks from items_.
            items_.at(visible_.at(index))->setGeometry(QRect(QPoint(x, y + dy), size));
            x += size.width() + spacing_;
        }
        y += row.height + lineSpacing_;
    }
}
