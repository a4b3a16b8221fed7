/*
 * Keeps a filtered copy of the manager's items and turns the manager's coarse change signals into
 * row-level model signals. Those signals raise dirty flags; takeManagerChanges later compares the
 * kept copy with the manager's present state and reports the rows that differ, or resets when the
 * sequence of paths differs. Filter and search edits take the same path but are flushed at once,
 * while focus and busy changes bypass the flags. visible_, stageTexts_ and rows_ describe the same
 * rows and must change together, or an index would pair one item with another's text.
 */
#include "ui/batch/list/BatchItemListModel.h"

#include "batch/list/BatchSubtitleManager.h"
#include "batch/run/BatchRunRecord.h"
#include "ui/batch/tabkit/BatchBusyWatch.h"
#include "ui/batch/tabkit/BatchListRules.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "ui/batch/tabkit/FrameRefresh.h"

#include <utility>

BatchItemListModel::BatchItemListModel(BatchSubtitleManager &manager, BatchRunRecord &record, BatchTabState &state,
                                       BatchBusyWatch &busy, QObject *parent)
    : QAbstractListModel(parent), manager_(manager), record_(record), state_(state), busy_(busy)
{
    frame_ = new FrameRefresh(this, [this] { takeManagerChanges(); });
    // Makes a slot that sets one flag through its member pointer. The slots compare nothing
    // themselves, so a burst of signals costs one comparison when the flags are read.
    const auto mark = [this](bool BatchItemListModel::*dirty) { return [this, dirty] { this->*dirty = true; }; };
    frame_->follow(manager_, {&BatchSubtitleManager::itemsChanged}, mark(&BatchItemListModel::itemsDirty_));
    // The stage texts follow the subtitle mode, the target language and
    // which videos carry a subtitle track.
    frame_->follow(manager_, {&BatchSubtitleManager::styleChanged, &BatchSubtitleManager::embeddedSubtitleTracksChanged},
                   mark(&BatchItemListModel::relabelDirty_));
    frame_->follow(manager_, {&BatchSubtitleManager::selectedIDsChanged}, mark(&BatchItemListModel::selectionDirty_));
    frame_->follow(record_, {&BatchRunRecord::activeProgressChanged}, mark(&BatchItemListModel::activeDirty_));
    // The tab's own changes answer a click or a key at once, with whatever
    // the manager changed meanwhile.
    for (auto signal : {&BatchTabState::filterChanged, &BatchTabState::searchTextChanged})
        connect(&state_, signal, this, [this] {
            // syncItems reads the filter and search text afresh, so marking the items dirty is
            // enough. Flags the manager raised earlier are handled in the same pass.
            itemsDirty_ = true;
            frame_->request();
            frame_->flush();
        });
    connect(&state_, &BatchTabState::previewFocusIDChanged, this, &BatchItemListModel::syncFocus);
    connect(&busy_, &BatchBusyWatch::busyChanged, this, &BatchItemListModel::repaintAll);
    // The first fill writes the members directly, without model signals: no view can be attached
    // while the constructor runs.
    visible_ = BatchListRules::filteredItems(manager_.items(), state_.filter(), state_.searchText());
    keepOwnCopy();
    for (const BatchSubtitleItem &item : std::as_const(visible_))
        stageTexts_.append(manager_.stageLabel(item));
    indexRows();
    selected_ = manager_.selectedIDs();
    if (record_.activeProgress())
        activePath_ = record_.activeProgress()->relativePath;
    focusedPath_ = state_.previewFocusID();
}

int BatchItemListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : int(visible_.size());
}

QVariant BatchItemListModel::data(const QModelIndex &index, int role) const
{
    // An index kept from before a reset may point past the end of a shorter list, so its row is
    // checked as well.
    if (!index.isValid() || index.row() >= visible_.size())
        return {};
    const BatchSubtitleItem &shown = visible_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return shown.url.fileName();
    case Qt::ToolTipRole:
        return stageTexts_[index.row()];
    case Qt::UserRole:
        return shown.relativePath;
    default:
        return {};
    }
}

// Gathers a row's state for painting and geometry. The index must lie within rowCount, as nothing
// here checks it. The item pointer leads into visible_, so use the result at once and don't keep
// it across a model change.
BatchItemListModel::Row BatchItemListModel::row(int index) const
{
    Row made;
    const BatchSubtitleItem &shown = visible_[index];
    made.item = &shown;
    made.stageText = stageTexts_[index];
    made.selected = selected_.contains(shown.relativePath);
    made.focused = focusedPath_ == shown.relativePath;
    made.busy = busy_.isBusy();
    // The manager may have moved on since the last frame; its progress
    // belongs on this row only while it names it.
    const std::optional<BatchActiveProgress> &active = record_.activeProgress();
    if (activePath_ == shown.relativePath && active && active->relativePath == shown.relativePath)
        made.progress = active;
    return made;
}

int BatchItemListModel::rowOf(const QString &relativePath) const
{
    // A path that the filter or search hides gives -1; repaint ignores that value and syncActive
    // drops it from its height list.
    return rows_.value(relativePath, -1);
}

void BatchItemListModel::keepOwnCopy()
{
    // Sharing the manager's list would make its every change copy the whole
    // list; one copy here, then only the changed rows are copied in.
    visible_.detach();
}

void BatchItemListModel::indexRows()
{
    // Must run after every change of membership or order, since rowOf answers from this table
    // alone.
    rows_.clear();
    rows_.reserve(visible_.size());
    for (int index = 0; index < visible_.size(); ++index)
        rows_.insert(visible_.at(index).relativePath, index);
}

void BatchItemListModel::takeManagerChanges()
{
    // Items go first: a reset inside syncItems also takes in the selection and progress and clears
    // their flags, so the two steps below are skipped. Without a reset, they find rows_ already in
    // step with the list.
    if (itemsDirty_ || relabelDirty_)
        syncItems(std::exchange(relabelDirty_, false));
    itemsDirty_ = false;
    if (std::exchange(selectionDirty_, false))
        syncSelection();
    if (std::exchange(activeDirty_, false))
        syncActive();
}

void BatchItemListModel::syncItems(bool relabel)
{
    QList<BatchSubtitleItem> next = BatchListRules::filteredItems(manager_.items(), state_.filter(),
                                                                  state_.searchText());
    // Read through const access only: both lists may share the manager's
    // items, and a write access would copy all of them.
    bool sameRows = next.size() == visible_.size();
    // Equal sizes aren't enough: a, b, c against a, c, b has three rows each but differs at index
    // 1, which means a reset. The size test also keeps this loop from reading past the end of
    // visible_.
    for (int index = 0; sameRows && index < next.size(); ++index)
        sameRows = next.at(index).relativePath == visible_.at(index).relativePath;
    if (!sameRows) {
        // The texts are taken before next is moved into visible_ below, which leaves next without
        // its items.
        QList<QString> texts;
        texts.reserve(next.size());
        for (const BatchSubtitleItem &item : std::as_const(next))
            texts.append(manager_.stageLabel(item));
        beginResetModel();
        visible_ = std::move(next);
        keepOwnCopy();
        stageTexts_ = std::move(texts);
        indexRows();
        // Every row is painted afresh: with the selection and progress of now.
        selected_ = manager_.selectedIDs();
        selectionDirty_ = false;
        activePath_.reset();
        if (record_.activeProgress())
            activePath_ = record_.activeProgress()->relativePath;
        activeDirty_ = false;
        endResetModel();
        return;
    }
    // A stage text changes with its item, or with the settings it names.
    QList<int> heights;
    // From here both lists hold the same paths in the same order, so an index means the same item
    // in each and rows_ stays valid.
    for (int index = 0; index < next.size(); ++index) {
        const BatchSubtitleItem &now = next.at(index);
        const BatchSubtitleItem &before = visible_.at(index);
        const bool itemChanged = !(now == before);
        if (!itemChanged && !relabel)
            continue;
        QString text = manager_.stageLabel(now);
        // A settings change visits all rows but repaints just those whose text differs: if 3 of
        // 200 labels change, 3 rows are repainted.
        if (!itemChanged && text == stageTexts_.at(index))
            continue;
        // Both states count, since a row changes height on entering failure and on leaving it. The
        // old item is a reference into visible_, so it has to be read before the assignment below
        // overwrites it.
        if (now.stage.isFailed() || before.stage.isFailed())
            heights.append(index);
        if (itemChanged)
            visible_[index] = now;
        stageTexts_[index] = std::move(text);
        repaint(index);
    }
    if (!heights.isEmpty())
        Q_EMIT rowHeightsMayChange(heights);
}

void BatchItemListModel::syncSelection()
{
    // Compares membership row by row, so a tick on a hidden item repaints nothing but is still
    // stored for when it shows. The old set is needed until the loop ends.
    const QSet<QString> next = manager_.selectedIDs();
    for (int index = 0; index < visible_.size(); ++index) {
        const QString &id = visible_.at(index).relativePath;
        if (selected_.contains(id) != next.contains(id))
            repaint(index);
    }
    selected_ = next;
}

void BatchItemListModel::syncActive()
{
    std::optional<QString> next;
    if (record_.activeProgress())
        next = record_.activeProgress()->relativePath;
    // A tick of the same item repaints that row alone.
    const bool moved = activePath_ != next;
    // When progress moves from row 2 to row 5, both are repainted and both are reported for
    // height. A further tick on row 5 repaints it and reports no height. When progress ends, just
    // the old row is reported.
    QList<int> heights;
    if (activePath_ && moved) {
        repaint(rowOf(*activePath_));
        heights.append(rowOf(*activePath_));
    }
    activePath_ = next;
    if (next) {
        repaint(rowOf(*next));
        if (moved)
            heights.append(rowOf(*next));
    }
    // Either item may be hidden by the filter, in which case rowOf gave -1.
    heights.removeAll(-1);
    if (!heights.isEmpty())
        Q_EMIT rowHeightsMayChange(heights);
}

void BatchItemListModel::syncFocus()
{
    const std::optional<QString> next = state_.previewFocusID();
    if (next == focusedPath_)
        return;
    if (focusedPath_)
        repaint(rowOf(*focusedPath_));
    focusedPath_ = next;
    if (next)
        repaint(rowOf(*next));
}

void BatchItemListModel::repaint(int row)
{
    if (row < 0)
        return;
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at);
}

void BatchItemListModel::repaintAll()
{
    // An empty list has no first or last index to report.
    if (!visible_.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(visible_.size()) - 1));
}
