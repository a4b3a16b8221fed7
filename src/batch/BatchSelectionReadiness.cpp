/*
 * Answers what the selection still needs and whether a run can start, and edits the selection and
 * the list. The counts come from one cached tally of stages, and startBlockReason combines them
 * with the state of the recognition backend to produce the text shown to the user.
 */
#include "batch/BatchOutputNaming.h"
#include "batch/BatchSubtitleManager.h"
#include "services/Localization.h"

#include <QFileInfo>

namespace {

using Kind = BatchSubtitleStage::Kind;

} // namespace

const BatchStageTally &BatchSubtitleManager::stageTally() const
{
    // Built on first use after being cleared. It depends on both the items and the selection, so a
    // change to either has to clear it or the counts go stale.
    if (!stageTally_)
        stageTally_ = BatchStageTally::of(items_, selectedIDs_);
    return *stageTally_;
}

int BatchSubtitleManager::missingSubtitleCount() const
{
    return stageTally().count({Kind::pendingSRT});
}

int BatchSubtitleManager::selectedMissingSubtitleCount() const
{
    return stageTally().selectedCount({Kind::pendingSRT});
}

int BatchSubtitleManager::selectedActionableCount() const
{
    return stageTally().selectedCount({Kind::pendingSRT, Kind::srtReady, Kind::translated});
}

int BatchSubtitleManager::selectedUnpreparedCount() const
{
    return stageTally().selectedCount({Kind::pendingSRT, Kind::srtReady});
}

int BatchSubtitleManager::selectedBurnableCount() const
{
    // Finished items count as burnable but not as actionable. startBlockReason uses that
    // difference to tell a finished selection from a failed one.
    return stageTally().selectedCount({Kind::translated, Kind::done});
}

int BatchSubtitleManager::selectedDoneCount() const
{
    return stageTally().selectedCount({Kind::done});
}

bool BatchSubtitleManager::needsRecognition(const QSet<QString> &ids) const
{
    for (const BatchSubtitleItem &item : items_) {
        if (!ids.contains(item.relativePath))
            continue;
        if (item.stage.kind == Kind::pendingSRT)
            return true;
        // A failed item needs recognition again only if it has no original subtitle to continue
        // from.
        if (item.stage.isFailed() && !hasOriginalSubtitle(item.relativePath))
            return true;
    }
    return false;
}

// Returns the first obstacle found, or nothing when a run may start. While busy it also returns
// nothing. The order matters: the recognition backend is looked at only when a selected video
// lacks a subtitle, so a selection that has its subtitles is not held up by it.
std::optional<QString> BatchSubtitleManager::startBlockReason() const
{
    if (isBusy())
        return std::nullopt;
    if (selectedIDs_.isEmpty())
        return localized("先在上面的列表里勾选要处理的视频");
    if (selectedActionableCount() == 0) {
        if (selectedBurnableCount() > 0)
            return localized("选中的视频都已完成，没有可处理的条目。改了目标语言或翻译服务的话，用下面的「强制重新处理」推翻这个判定");
        return localized("选中的视频都已完成或处于失败状态，没有可处理的条目");
    }
    const int missing = selectedMissingSubtitleCount();
    if (missing == 0)
        return std::nullopt;
    const BatchReadiness &readiness = *readiness_;
    const bool sibling = readiness.usesSiblingBackend();
    const std::optional<SiblingCapabilityOutcome> &capability = readiness.whisperCapability();
    // No outcome yet means the check is still out, which is reported differently from a check that
    // found a problem.
    if (!capability) {
        if (sibling)
            return localizedFormat("正在检测 TesselWhisper 是否可用…（选中的 %1$@ 个视频缺字幕，需要它来识别）",
                                   {QString::number(missing)});
        return localized("正在检查识别模型…");
    }
    if (const auto message = BatchReadiness::capabilityMessage(*capability))
        return localizedFormat("选中的视频里有 %1$@ 个缺字幕，但%2$@", {QString::number(missing), *message});
    if (readiness.isChosenModelReady())
        return std::nullopt;
    if (sibling)
        return localized("选的识别模型还没下载。请先在 TesselWhisper 的「模型管理」里下载，或换一个已下载的模型");
    return localized("选的识别模型这台电脑用不了，请换一个");
}

void BatchSubtitleManager::toggleSelection(const QString &id)
{
    QSet<QString> selection = selectedIDs_;
    // remove returns false when the id was not selected, and then it is added.
    if (!selection.remove(id))
        selection.insert(id);
    setSelectedIDs(selection);
}

// The id is a key in the items, the selection, the subtitle files and the embedded tracks, and has
// to leave all four. Each is changed as a copy and stored through its setter.
void BatchSubtitleManager::removeItem(const QString &id)
{
    QList<BatchSubtitleItem> remaining = items_;
    remaining.removeIf([&](const BatchSubtitleItem &item) { return item.relativePath == id; });
    setItems(remaining);
    QSet<QString> selection = selectedIDs_;
    selection.remove(id);
    setSelectedIDs(selection);
    QMap<QString, QUrl> subtitles = originalSRTURLs_;
    subtitles.remove(id);
    setOriginalSRTURLs(subtitles);
    QMap<QString, SubtitleTrackInfo> tracks = embeddedSubtitleTracks_;
    tracks.remove(id);
    setEmbeddedSubtitleTracks(tracks);
}

