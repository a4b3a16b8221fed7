/*
 * Keeps three pieces of state in step: the set of selected ids, the one focused id, and the anchor
 * from which ranges are measured. Clicks change them through the setters, and loadFocusedItem then
 * hands the focused item to playback, so the focus has to be set before it is called. Ranges and
 * select-all work on the list as the search text filters it, while removal works on the whole
 * list.
 */
#include "app/AppState.h"

#include "app/AppStateParts.h"

using appstate::lastPathComponent;

// Which files are selected and which one has the focus: plain, Ctrl- and
// Shift-clicks, select all, and what removing a file leaves selected.

std::optional<MediaItem> AppState::selectedItem() const
{
    // An id whose item is no longer in items_ also yields nullopt, so callers need not tell the
    // two cases apart.
    if (!selectedID_)
        return std::nullopt;
    for (const MediaItem &item : items_) {
        if (item.id == *selectedID_)
            return item;
    }
    return std::nullopt;
}

QList<MediaItem> AppState::selectedItems() const
{
    // The result follows the order of the list, not the order in which the files were clicked.
    QList<MediaItem> result;
    for (const MediaItem &item : items_) {
        if (selectedIDs_.contains(item.id))
            result.append(item);
    }
    return result;
}

QList<MediaItem> AppState::filteredItems() const
{
    // A search of nothing but spaces counts as no search. Only the last path component is matched,
    // so a folder's name does not bring up the files in it.
    const QString needle = searchText_.trimmed();
    if (needle.isEmpty())
        return items_;
    QList<MediaItem> result;
    for (const MediaItem &item : items_) {
        if (lastPathComponent(item.url).contains(needle, Qt::CaseInsensitive))
            result.append(item);
    }
    return result;
}

void AppState::clearPendingRequest()
{
    if (pendingExternalRequest_)
        setPendingExternalRequest(std::nullopt);
}

void AppState::loadFocusedItem()
{
    playback_->load(selectedItem());
}

// Makes id the whole selection, the focus and the anchor at once; nullopt clears all three and
// loads nothing into playback.
void AppState::selectItem(const std::optional<QUuid> &id)
{
    clearPendingRequest();
    setSelectedID(id);
    setSelectedIDs(id ? QSet<QUuid>{*id} : QSet<QUuid>{});
    setSelectionAnchorID(id);
    loadFocusedItem();
}

void AppState::selectItems(const QList<QUuid> &ids)
{
    clearPendingRequest();
    setSelectedIDs(QSet<QUuid>(ids.cbegin(), ids.cend()));
    // The first id given takes both focus and anchor; an empty list clears them.
    const std::optional<QUuid> first = ids.isEmpty() ? std::nullopt : std::optional<QUuid>(ids.first());
    setSelectedID(first);
    setSelectionAnchorID(first);
    loadFocusedItem();
}

void AppState::toggleSelection(const QUuid &id)
{
    clearPendingRequest();
    // The anchor moves here even when the click deselects the file, so a following range starts
    // from this row.
    setSelectionAnchorID(id);
    QSet<QUuid> selection = selectedIDs_;
    if (selection.contains(id)) {
        selection.remove(id);
        setSelectedIDs(selection);
        // Only losing the focused file moves the focus. The set has no order, so which of the
        // remaining files gets it is not defined.
        if (selectedID_ == id)
            setSelectedID(selection.isEmpty() ? std::nullopt : std::optional<QUuid>(*selection.cbegin()));
    } else {
        selection.insert(id);
        setSelectedIDs(selection);
        setSelectedID(id);
    }
    loadFocusedItem();
}

void AppState::focusItem(const QUuid &id)
{
    // Moves the focus within the existing selection only; the set, the anchor and a pending
    // request stay as they are.
    if (!selectedIDs_.contains(id) || selectedID_ == id)
        return;
    setSelectedID(id);
    loadFocusedItem();
}

void AppState::extendSelection(const QUuid &id, bool additive)
{
    const QList<MediaItem> visible = filteredItems();
    auto indexOf = [&visible](const QUuid &wanted) -> qsizetype {
        for (qsizetype i = 0; i < visible.size(); ++i) {
            if (visible[i].id == wanted)
                return i;
        }
        return -1;
    };
    const qsizetype target = indexOf(id);
    if (target < 0)
        return;
    const qsizetype anchor = selectionAnchorID_ ? indexOf(*selectionAnchorID_) : -1;
    // The anchor may be unset, removed from the list or hidden by the search; the click then acts
    // as a plain one and sets a new anchor.
    if (anchor < 0) {
        selectItem(id);
        return;
    }
    clearPendingRequest();
    QSet<QUuid> selection = additive ? selectedIDs_ : QSet<QUuid>{};
    // Works in both directions: with A, B, C, D visible, anchor C and target A, the loop runs from
    // 0 to 2 and selects A, B and C. The anchor stays at C for the next range.
    for (qsizetype i = std::min(anchor, target); i <= std::max(anchor, target); ++i)
        selection.insert(visible[i].id);
    setSelectedIDs(selection);
    setSelectedID(id);
    loadFocusedItem();
}

void AppState::selectAllFilteredItems()
{
    const QList<MediaItem> visible = filteredItems();
    if (visible.isEmpty())
        return;
    clearPendingRequest();
    QSet<QUuid> ids;
    for (const MediaItem &item : visible)
        ids.insert(item.id);
    setSelectedIDs(ids);
    // A focus that is still within the selection keeps its anchor too, and playback is not loaded
    // again.
    if (selectedID_ && ids.contains(*selectedID_))
        return;
    setSelectedID(visible.first().id);
    setSelectionAnchorID(visible.first().id);
    loadFocusedItem();
}

void AppState::removeItem(const QUuid &id)
{
    qsizetype index = -1;
    for (qsizetype i = 0; i < items_.size(); ++i) {
        if (items_[i].id == id) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return;
    QList<MediaItem> remaining = items_;
    remaining.removeAt(index);
    setItems(remaining);
    endSubtitleDocument(id);

    QSet<QUuid> selection = selectedIDs_;
    selection.remove(id);
    setSelectedIDs(selection);

    if (selectedID_ != id)
        return;
    // The row that followed the removed one now sits at its index: removing B from A, B, C leaves
    // C at 1. Removing the last row falls back to the new last one, and an empty list leaves
    // nothing selected. Any other selected files are dropped, as selectItem replaces the set.
    std::optional<QUuid> next;
    if (index < items_.size())
        next = items_[index].id;
    else if (!items_.isEmpty())
        next = items_.last().id;
    selectItem(next);
}
