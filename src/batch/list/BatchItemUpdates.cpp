// The batch list's changes to its items: one item or several changed in
// place, their stages moved along in the counts and the log.

#include "batch/list/BatchSubtitleManager.h"
#include "batch/run/BatchRunRecord.h"

#include "services/Localization.h"

#include <algorithm>
#include <tuple>

// Changes the first item with that path on a copy and puts the copy in place only if it differs.
// Unlike setItems(), it keeps the cached counts and the run progress and moves them along by this
// one stage. For a path that is not listed nothing happens, and the change is not called.
void BatchSubtitleManager::updateItem(const QString &relativePath, const ItemChange &change)
{
    const auto found = std::find_if(items_.begin(), items_.end(), [&](const BatchSubtitleItem &candidate) {
        return candidate.relativePath == relativePath;
    });
    if (found == items_.end())
        return;
    const BatchSubtitleStage oldStage = found->stage;
    BatchSubtitleItem changed = *found;
    change(changed);
    if (!(changed == *found)) {
        *found = changed;
        // The counts move before the signal, so a slot that reads them finds the new stage in
        // them.
        moveCountsAlong(relativePath, oldStage, changed.stage);
        Q_EMIT itemsChanged();
    }
    // Reads the copies and not the iterator: a slot of itemsChanged may have replaced the list by
    // now.
    logStageChange(relativePath, oldStage, changed.stage);
}

// Changes the picked items on a copy of the list and sets it once, so many changes give at most
// one itemsChanged. setItems() drops the cached counts, so they are not moved item by item here.
// The stage moves are kept aside and logged once the list holds them.
void BatchSubtitleManager::updateItems(const std::function<bool(const BatchSubtitleItem &)> &which,
                                       const ItemChange &change)
{
    QList<BatchSubtitleItem> changedItems = items_;
    QList<std::tuple<QString, BatchSubtitleStage, BatchSubtitleStage>> moves;
    for (BatchSubtitleItem &listed : changedItems) {
        if (!which(listed))
            continue;
        const BatchSubtitleStage oldStage = listed.stage;
        change(listed);
        if (!(listed.stage == oldStage))
            moves.append({listed.relativePath, oldStage, listed.stage});
    }
    setItems(changedItems);
    for (const auto &[relativePath, from, to] : std::as_const(moves))
        logStageChange(relativePath, from, to);
}

// Without a tally there is nothing to move: the next stageTally() counts the items, which already
// hold the new stage.
void BatchSubtitleManager::moveCountsAlong(const QString &relativePath, const BatchSubtitleStage &from,
                                           const BatchSubtitleStage &to)
{
    // The item changed is the first with its path: the one the counts read.
    if (stageTally_)
        stageTally_->move(from.kind, to.kind, selectedIDs_.contains(relativePath));
    runRecord_->moveProgressAlong(relativePath, from, to);
}

void BatchSubtitleManager::logStageChange(const QString &relativePath, const BatchSubtitleStage &from,
                                          const BatchSubtitleStage &to) const
{
    // A change to other fields that left the stage alone writes no log line.
    if (to == from)
        return;
    if (to.isFailed()) {
        log(KlemvoLogger::Level::error,
            relativePath + QStringLiteral("：") + from.debugText() + QStringLiteral(" → 失败：") + to.message.text());
    } else {
        log(KlemvoLogger::Level::note,
            relativePath + QStringLiteral("：") + from.debugText() + QStringLiteral(" → ") + to.debugText());
    }
}

void BatchSubtitleManager::setStage(const BatchSubtitleStage &stage, const QString &relativePath)
{
    updateItem(relativePath, [&stage](BatchSubtitleItem &item) { item.stage = stage; });
}

void BatchSubtitleManager::resetStage(const QString &relativePath, bool hasOriginalSubtitle)
{
    setStage(hasOriginalSubtitle ? BatchSubtitleStage::Kind::srtReady : BatchSubtitleStage::Kind::pendingSRT,
             relativePath);
}

// Clears the notes together with the stage in one updateItem(), so no signal shows the new stage
// beside old notes.
void BatchSubtitleManager::markTranslating(const QString &relativePath)
{
    updateItem(relativePath, [](BatchSubtitleItem &item) {
        item.stage = BatchSubtitleStage::Kind::translating;
        item.skipNote.reset();
        item.skipLanguageName.reset();
        item.conversionNote.reset();
        // Read again now, and the subtitle a burn reads is written anew.
        item.unreadOriginalBlocks.reset();
        item.unreadBurnedBlocks.reset();
    });
}

void BatchSubtitleManager::markOriginalSubtitleMissing(const QString &relativePath)
{
    setStage(BatchSubtitleStage::failed(localizedMessage("找不到原始字幕文件")), relativePath);
}

void BatchSubtitleManager::failForMissingOutputLocation(const QString &relativePath)
{
    updateItem(relativePath, [](BatchSubtitleItem &item) { item.markNoPlaceForSubtitle(); });
}
