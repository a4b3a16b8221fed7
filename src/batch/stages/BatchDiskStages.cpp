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
    // Nothing is read through a folder swapped since it was taken.
    if (const std::optional<LocalizedMessage> stale = staleReason(item))
        return BatchSubtitleStage::failed(*stale);
    const BilingualDisplayMode mode = list_.style().effectiveSubtitleMode();
    const QUrl subtitle = subtitleURL(item);
    const bool burns = list_.includesBurn();
    // A file the batch did not write at an output name is the user's: it
    // finishes nothing, and the item stops there as the run would stop it,
    // before any work is spent on an output that could not take the name.
    const auto takenAt = [this](const QUrl &output) -> std::optional<BatchSubtitleStage> {
        if (const std::optional<BatchTakenName> taken = outputs_.takenOutputName(output))
            return BatchSubtitleStage::failed(BatchItemMessages::outputNameTaken(QFileInfo(taken->path).fileName()),
                                              taken);
        return std::nullopt;
    };
    if (const std::optional<BatchSubtitleStage> taken = takenAt(subtitle))
        return *taken;
    const bool subtitleMade = !subtitle.isEmpty() && fileSystem_.exists(subtitle.toLocalFile());
    // Without burning, the subtitle files are the whole output.
    if (subtitleMade && (!burns || outputs_.existingOutputVideo(item, mode)))
        return BatchSubtitleStage::Kind::done;
    if (burns) {
        if (const std::optional<BatchSubtitleStage> taken = takenAt(outputs_.burnedVideoURL(item, mode)))
            return *taken;
    }
    if (subtitleMade)
        return BatchSubtitleStage::Kind::translated;
    return hasOriginalSubtitle ? BatchSubtitleStage::Kind::srtReady : BatchSubtitleStage::Kind::pendingSRT;
}

QUrl BatchDiskStages::subtitleURL(const BatchSubtitleItem &item) const
{
    const BatchSubtitleStyle &style = list_.style();
    const BatchSubtitleLayout &layout = style.layout(item);
    return outputs_.outputURL(item, QString(),
                              BatchOutputNaming::srtFileName(style.effectiveSubtitleMode(), layout.splitTier,
                                                             layout.maxCharsPerCue, style.splitTiming));
}

std::optional<BatchSubtitleStage> BatchDiskStages::rederivedStage(const BatchSubtitleItem &item) const
{
    using Kind = BatchSubtitleStage::Kind;
    const Kind kind = item.stage.kind;
    if (kind == Kind::pendingSRT || kind == Kind::srtReady || kind == Kind::translated || kind == Kind::done)
        return stageFromDisk(item);
    // A stop for a user's file at an output name lasts while that very file
    // is there and still in the way: at the names the files on disk are read
    // by (the subtitle's, the burned video's) they say it again, for the
    // current settings; at another name (a recognised subtitle's) until the
    // file is gone or changed.
    if (item.stage.isFailed() && item.stage.takenName) {
        const BatchSubtitleStage derived = stageFromDisk(item);
        const QString held = item.stage.takenName->path;
        const bool readHere = held == subtitleURL(item).toLocalFile()
                              || held == outputs_.burnedVideoURL(item, list_.style().effectiveSubtitleMode()).toLocalFile();
        if (derived.takenName || readHere || BatchTakenName::at(held) != item.stage.takenName)
            return derived;
    }
    return std::nullopt;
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
        const std::optional<BatchSubtitleStage> stage = rederivedStage(item);
        if (!stage)
            continue;
        item.stage = *stage;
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
        if (const std::optional<BatchSubtitleStage> stage = rederivedStage(renamed)) {
            renamed.stage = *stage;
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

std::optional<LocalizedMessage> BatchDiskStages::staleReason(const BatchSubtitleItem &item) const
{
    if (std::optional<LocalizedMessage> source = BatchSourcePins::replacement(item))
        return source;
    return outputs_.chosenFolderReplacement(item);
}

bool BatchDiskStages::failReplacedSources()
{
    const auto stale = [this](const BatchSubtitleItem &listed) {
        return !listed.stage.isBusy() && !listed.stage.isFailed() && staleReason(listed);
    };
    if (std::none_of(list_.items().cbegin(), list_.items().cend(), stale))
        return false;
    list_.updateItems(stale, [this](BatchSubtitleItem &changed) {
        if (const std::optional<LocalizedMessage> reason = staleReason(changed))
            changed.stage = BatchSubtitleStage::failed(*reason);
    });
    log(KlemvoLogger::Level::error,
        QStringLiteral("有视频所在的文件夹（或单独加入的视频文件、一同加入的字幕所在的文件夹、选定的输出目录）在列入列表或选定之后被换掉了，"
                       "这些视频判为失败，要重新列入或重新选择"));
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
    // Chosen again, the folder is the user's choice: the videos that were
    // stale for its swap are what their files say again.
    if (!list_.isBusy()) {
        const QStringList swapped{BatchItemMessages::outputFolderReplacedSinceChosen().text(),
                                  BatchItemMessages::outputFolderReplaced().text()};
        list_.updateItems(
            [&swapped](const BatchSubtitleItem &listed) {
                return listed.stage.isFailed() && swapped.contains(listed.stage.message.text());
            },
            [this](BatchSubtitleItem &changed) {
                changed.stage = stageFromDisk(changed);
                changed.containerNote =
                    outputs_.containerNote(changed, changed.stage.kind == BatchSubtitleStage::Kind::done);
            });
    }
    refreshStagesFromDisk();
    clearOutputPlaceFailures();
}
