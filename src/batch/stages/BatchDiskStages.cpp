#include "batch/stages/BatchDiskStages.h"

#include "batch/common/BatchFileSystem.h"
#include "batch/common/BatchSourcePins.h"
#include "batch/intake/BatchVideoCandidate.h"
#include "batch/outputs/BatchOutputNaming.h"
#include "batch/outputs/BatchOutputs.h"

#include <QFileInfo>

#include <algorithm>

BatchDiskStages::BatchDiskStages(LogFunction log, BatchFileSystem &fileSystem, ListAccess &list, BatchOutputs &outputs)
    : log_(std::move(log)), fileSystem_(fileSystem), list_(list), outputs_(outputs)
{
}

void BatchDiskStages::log(KlemvoLogger::Level level, const QString &message) const
{
    if (log_)
        log_(level, message);
}

BatchSubtitleStage BatchDiskStages::stageFromDisk(const BatchSubtitleItem &item) const
{
    return stageFromDisk(item, list_.hasOriginalSubtitle(item.relativePath));
}

BatchSubtitleStage BatchDiskStages::stageFromDisk(const BatchSubtitleItem &item, bool hasOriginalSubtitle) const
{
    const BatchSubtitleStyle &style = list_.style();
    const BilingualDisplayMode mode = style.effectiveSubtitleMode();
    const BatchSubtitleLayout &layout = style.layout(item);
    const QUrl subtitle = outputs_.outputURL(
        item, QString(),
        BatchOutputNaming::srtFileName(mode, layout.splitTier, layout.maxCharsPerCue, style.splitTiming));
    // Without burning, the subtitle files are the whole output.
    if (!subtitle.isEmpty() && fileSystem_.exists(subtitle.toLocalFile()))
        return !list_.includesBurn() || outputs_.existingOutputVideo(item, mode) ? BatchSubtitleStage::Kind::done
                                                                                 : BatchSubtitleStage::Kind::translated;
    return hasOriginalSubtitle ? BatchSubtitleStage::Kind::srtReady : BatchSubtitleStage::Kind::pendingSRT;
}

void BatchDiskStages::refreshStagesFromDisk()
{
    // A changed setting can make two items' names meet.
    giveOutputsDistinctNames();
    if (!list_.isListReady() || list_.isBusy())
        return;
    using Kind = BatchSubtitleStage::Kind;
    // One pass over a copy and one change of the list: a setting change
    // over thousands of videos costs one derivation per video, not a copy
    // of the list per changed video.
    QList<BatchSubtitleItem> refreshed = list_.items();
    for (BatchSubtitleItem &item : refreshed) {
        const Kind kind = item.stage.kind;
        if (kind != Kind::pendingSRT && kind != Kind::srtReady && kind != Kind::translated && kind != Kind::done)
            continue;
        item.stage = stageFromDisk(item);
        item.containerNote = outputs_.containerNote(item, item.stage.kind == Kind::done);
    }
    list_.setItems(refreshed);
}

void BatchDiskStages::giveOutputsDistinctNames()
{
    // A run under way writes under the names it started with.
    if (list_.isBusy())
        return;
    QList<BatchSubtitleItem> list = list_.items();
    outputs_.settleOutputNames(list);
    using Kind = BatchSubtitleStage::Kind;
    bool changed = false;
    for (qsizetype index = 0; index < list.size(); ++index) {
        BatchSubtitleItem &renamed = list[index];
        if (renamed.outputNameClash == list_.items()[index].outputNameClash)
            continue;
        changed = true;
        if (renamed.outputNameClash > 0) {
            log(KlemvoLogger::Level::note,
                renamed.relativePath + QStringLiteral("：成品名和列表里别的视频重了，改用「")
                    + BatchOutputs::outputFileName(renamed, QString()) + QStringLiteral("」开头的名字"));
        }
        // Files found under the old name may be another item's.
        const Kind kind = renamed.stage.kind;
        if (kind == Kind::pendingSRT || kind == Kind::srtReady || kind == Kind::translated || kind == Kind::done) {
            renamed.stage = stageFromDisk(renamed);
            renamed.containerNote = outputs_.containerNote(renamed, renamed.stage.kind == Kind::done);
        }
    }
    if (changed)
        list_.setItems(list);
}

void BatchDiskStages::refreshDerivedState(const QString &relativePath, const std::optional<QString> &unreadableSibling,
                                          bool videoUndecodable)
{
    list_.updateItem(relativePath, [&](BatchSubtitleItem &item) {
        item.stage = stageFromDisk(item);
        item.containerNote = outputs_.containerNote(item, item.stage.kind == BatchSubtitleStage::Kind::done);
        if (unreadableSibling)
            item.markSiblingSubtitleUnreadable(
                QFileInfo(*unreadableSibling).fileName(),
                BatchVideoCandidate::subtitleProblem(BatchVideoCandidate::examineSubtitle(*unreadableSibling, fileSystem_)));
        if (videoUndecodable && item.stage.kind != BatchSubtitleStage::Kind::done)
            item.stage = BatchSubtitleStage::failed(BatchItemMessages::undecodableVideo());
    });
}

bool BatchDiskStages::failReplacedSources()
{
    const auto stale = [](const BatchSubtitleItem &listed) {
        return !listed.stage.isBusy() && !listed.stage.isFailed() && BatchSourcePins::replacement(listed);
    };
    if (std::none_of(list_.items().cbegin(), list_.items().cend(), stale))
        return false;
    list_.updateItems(stale, [](BatchSubtitleItem &changed) {
        if (const std::optional<LocalizedMessage> reason = BatchSourcePins::replacement(changed))
            changed.stage = BatchSubtitleStage::failed(*reason);
    });
    log(KlemvoLogger::Level::error,
        QStringLiteral("有视频所在的文件夹（或单独加入的视频文件）在列入列表之后被换掉了，这些视频判为失败，要重新列入"));
    return true;
}

void BatchDiskStages::clearOutputPlaceFailures()
{
    if (list_.isBusy() || !outputs_.isOutputLocationWritable() || !outputs_.everyPendingItemHasASubtitlePlace())
        return;
    const QString explanation = BatchItemMessages::noPlaceExplanation().text();
    list_.updateItems(
        [&explanation](const BatchSubtitleItem &listed) {
            return listed.stage.isFailed() && listed.stage.message.text().contains(explanation);
        },
        [this](BatchSubtitleItem &changed) { changed.stage = stageFromDisk(changed); });
}

void BatchDiskStages::afterOutputFolderChosen()
{
    refreshStagesFromDisk();
    clearOutputPlaceFailures();
}
