/*
 * Counts items by stage kind in two arrays indexed by the kind's integer value: one for all items,
 * one for the ticked. After the single pass that fills them, move shifts one item between two
 * slots and leaves the totals alone.
 */
#include "batch/stages/BatchStageTally.h"

BatchStageTally BatchStageTally::of(const QList<BatchSubtitleItem> &items, const QSet<QString> &selected)
{
    BatchStageTally tally;
    for (const BatchSubtitleItem &item : items) {
        const int kind = int(item.stage.kind);
        ++tally.all_[kind];
        if (!selected.isEmpty() && selected.contains(item.relativePath))
            ++tally.selected_[kind];
    }
    return tally;
}

int BatchStageTally::count(std::initializer_list<Kind> kinds) const
{
    int sum = 0;
    for (Kind kind : kinds)
        sum += all_[int(kind)];
    return sum;
}

int BatchStageTally::selectedCount(std::initializer_list<Kind> kinds) const
{
    int sum = 0;
    for (Kind kind : kinds)
        sum += selected_[int(kind)];
    return sum;
}

void BatchStageTally::move(Kind from, Kind to, bool selected)
{
    if (from == to)
        return;
    // The caller must name the kind the item was counted under; no slot is checked for falling
    // below zero.
    --all_[int(from)];
    ++all_[int(to)];
    if (selected) {
        --selected_[int(from)];
        ++selected_[int(to)];
    }
}
