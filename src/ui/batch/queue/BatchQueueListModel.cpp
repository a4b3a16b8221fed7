/*
 * Keeps a filtered copy of the manager's items as a flat Qt list model. Changes in the manager and
 * the record reach sync() through frame_, and sync() compares a newly filtered list with shown_ to
 * choose between a full reset and row-level dataChanged signals. shown_ and stageTexts_ run in
 * parallel by row, and rows_ maps a relative path back to its row, so all three have to be
 * replaced together. activePath_ remembers which video the rows were last told is active, which
 * may lag behind the record until the next sync().
 */
#include "ui/batch/queue/BatchQueueListModel.h"

#include "batch/list/BatchSubtitleManager.h"
#include "batch/run/BatchRunRecord.h"
#include "ui/batch/tabkit/BatchListRules.h"
#include "ui/batch/tabkit/FrameRefresh.h"

#include <utility>

BatchQueueListModel::BatchQueueListModel(BatchSubtitleManager &manager, BatchRunRecord &record, QObject *parent)
    : QAbstractListModel(parent), manager_(manager), record_(record)
{
    frame_ = new FrameRefresh(this, [this] { sync(); });
    frame_->follow(manager_, {&BatchSubtitleManager::itemsChanged})
        .follow(record_, {&BatchRunRecord::activeProgressChanged});
    // The stage texts also follow the subtitle mode, the target language
    // and which videos carry a subtitle track.
    frame_->follow(manager_, {&BatchSubtitleManager::styleChanged, &BatchSubtitleManager::embeddedSubtitleTracksChanged},
                   [this] { relabel_ = true; });
    // Fills the rows at once; otherwise the model would stay empty until the first change signal.
    sync();
}

void BatchQueueListModel::setFilter(ListFilter::Value filter)
{
    // A combo box also reports a click on the entry already chosen, which ends here.
    if (filter == filter_)
        return;
    filter_ = filter;
    // The user's own choice answers at once, with the list as it is now.
    frame_->request();
    frame_->flush();
}

int BatchQueueListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row of this flat list, and rows have no children.
    return parent.isValid() ? 0 : int(shown_.size());
}

QVariant BatchQueueListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= shown_.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return shown_[index.row()].url.fileName();
    case Qt::ToolTipRole:
        return stageTexts_[index.row()];
    case Qt::UserRole:
        return shown_[index.row()].relativePath;
    default:
        return {};
    }
}

// The index must be in range, as nothing checks it here. Row::item points into shown_, so a Row is
// good only until the next sync().
BatchQueueListModel::Row BatchQueueListModel::row(int index) const
{
    Row made;
    made.item = &shown_[index];
    made.number = index + 1;
    made.stageText = stageTexts_[index];
    const std::optional<BatchActiveProgress> &active = record_.activeProgress();
    // The record may already name another video while sync() is still pending. Then neither the
    // old row nor the new one gets progress, until activePath_ catches up.
    if (activePath_ == shown_[index].relativePath && active && active->relativePath == activePath_)
        made.progress = active;
    return made;
}

int BatchQueueListModel::rowOf(const QString &relativePath) const
{
    // The -1 for a video the filter leaves out is relied on by repaint() and by the clean-up of
    // heights in sync().
    return rows_.value(relativePath, -1);
}

void BatchQueueListModel::sync()
{
    QList<BatchSubtitleItem> next = BatchListRules::filteredItems(manager_.items(), filter_, QString());
    std::optional<QString> active;
    if (record_.activeProgress())
        active = record_.activeProgress()->relativePath;
    // Paths are compared in order, so an equal count with one video swapped for another still
    // leads to a reset.
    bool sameRows = next.size() == shown_.size();
    for (int index = 0; sameRows && index < next.size(); ++index)
        sameRows = next.at(index).relativePath == shown_.at(index).relativePath;
    if (!sameRows) {
        QList<QString> texts;
        texts.reserve(next.size());
        for (const BatchSubtitleItem &item : std::as_const(next))
            texts.append(manager_.stageLabel(item));
        // The texts above were just built, so a pending relabel is already done.
        relabel_ = false;
        beginResetModel();
        shown_ = std::move(next);
        // Its own copy: sharing the manager's list would make the manager
        // copy all of it at its next change.
        shown_.detach();
        stageTexts_ = std::move(texts);
        rows_.clear();
        for (int index = 0; index < shown_.size(); ++index)
            rows_.insert(shown_.at(index).relativePath, index);
        // Set before endResetModel(), because views may ask for rows as soon as that signals.
        activePath_ = active;
        endResetModel();
        return;
    }
    const bool relabel = std::exchange(relabel_, false);
    QList<int> heights;
    for (int index = 0; index < next.size(); ++index) {
        const BatchSubtitleItem &now = next.at(index);
        const bool changed = !(now == shown_.at(index));
        if (!changed && !relabel)
            continue;
        QString text = manager_.stageLabel(now);
        if (!changed && text == stageTexts_.at(index))
            continue;
        // Has to come before the row is overwritten, as shown_ still holds the old stage here.
        if (now.stage.isFailed() != shown_.at(index).stage.isFailed())
            heights.append(index);
        shown_[index] = now;
        stageTexts_[index] = std::move(text);
        repaint(index);
    }
    // When the active video moves from row 3 to row 4, row 3 is repainted here, both go into
    // heights, and row 4 is repainted below.
    if (active != activePath_) {
        if (activePath_) {
            repaint(rowOf(*activePath_));
            heights.append(rowOf(*activePath_));
        }
        activePath_ = active;
        if (activePath_)
            heights.append(rowOf(*activePath_));
    }
    // A tick repaints the active row alone.
    if (activePath_)
        repaint(rowOf(*activePath_));
    // Drops active videos the filter hides. A row can still be listed twice, when it failed and
    // stopped being active in the same pass.
    heights.removeAll(-1);
    if (!heights.isEmpty())
        Q_EMIT rowHeightsMayChange(heights);
}

void BatchQueueListModel::repaint(int row)
{
    if (row < 0)
        return;
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at);
}
