/*
 * Takes an export from the button to the queue. performExport first stops on a block reason, then
 * asks about quality risk when re-encoding, and only then picks one of six paths by mode and by
 * single file or batch. Each path asks for a destination, clears the model's last message,
 * enqueues jobs built from the model's plans and ends in finish, which asks for the completion
 * action and posts the result. Nothing is queued if a prompt is cancelled. Batch paths share
 * enqueueBatch and differ only in the plans they take and the recipe they make from each.
 */
#include "convert/ConvertExporter.h"

#include "transcode/common/StreamingSetting.h"
#include "services/Localization.h"
#include "services/OutputCommit.h"
#include "services/TimeFormatting.h"
#include "services/SettingsStore.h"
#include "convert/ConvertSettingsModel.h"
#include "convert/UniqueOutputURL.h"
#include "transcode/common/OutputLocations.h"
#include "transcode/queue/QueueManager.h"
#include "services/Prompts.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

// A save dialog asks before it lets an existing file be picked: the file
// there when it closed, and only that one, may be replaced.
std::optional<OutputCommit::Replaceable> chosenFile(const QUrl &destination)
{
    return OutputCommit::chosenInSaveDialog(destination.toLocalFile());
}

QString remuxHelp()
{
    return localized("\n\n无损直通只换封装、不重新编码，所以装不下的流没法直通。换一种封装格式，或改用「重新编码」。");
}

QString baseName(const MediaItem &item)
{
    // Only the last ending is cut: "talk.part1.mkv" gives "talk.part1".
    return QFileInfo(item.url.path()).completeBaseName();
}

// The source's name with a new ending, its base shortened by whole
// characters where the whole would pass the file-name limit.
QString outputName(const MediaItem &item, const QString &tail)
{
    // When no shortened name can be made, the full one is used as it is.
    return OutputLocations::fittedFileName(baseName(item), tail).value_or(baseName(item) + tail);
}

QString fileName(const QUrl &url)
{
    return QFileInfo(url.path()).fileName();
}

QString count(qsizetype value)
{
    return QString::number(value);
}

} // namespace

ConvertExporter::ConvertExporter(ConvertSettingsModel &model, QueueManager &queue, Prompts &prompts,
                                 SettingsStore *defaults)
    : model_(model), queue_(queue), prompts_(prompts), defaults_(defaults ? *defaults : SettingsStore::standard())
{
}

bool ConvertExporter::optimizeForStreaming() const
{
    return optimizeForStreamingSetting(defaults_);
}

void ConvertExporter::performExport()
{
    // Checked before any question, so the user is not asked about risk or a folder for an export
    // that cannot start.
    if (const std::optional<QString> reason = exportBlockReason()) {
        prompts_.notice(localized("现在还不能导出"), *reason);
        return;
    }
    if (model_.mode() == ConvertProcessingMode::reencode) {
        // Only re-encoding picks a bitrate, so only it has a risk to confirm; declining leaves the
        // queue and the model's message untouched.
        if (const std::optional<QString> risk = reencodeRiskMessage()) {
            if (!prompts_.confirm(localized("这组参数有画质风险"), *risk + localized("\n\n仍要按当前参数导出吗？"),
                                  localized("仍要导出"), localized("取消")))
                return;
        }
    }
    const bool batch = model_.isBatch();
    switch (model_.mode()) {
    case ConvertProcessingMode::remux:
        batch ? enqueueBatchRemux() : enqueueSingleRemux();
        break;
    case ConvertProcessingMode::reencode:
        batch ? enqueueBatchReencode() : enqueueSingleReencode();
        break;
    case ConvertProcessingMode::audioOnly:
        batch ? enqueueBatchAudio() : enqueueSingleAudio();
        break;
    }
}

std::optional<QString> ConvertExporter::exportBlockReason() const
{
    // The messages count the whole selection, while the checks below look at the convertible files
    // only. One convertible file is enough to let a batch through; the others are left out and
    // counted as skipped in the result.
    const qsizetype selected = model_.items().size();
    if (model_.isBatch()) {
        switch (model_.mode()) {
        case ConvertProcessingMode::remux:
            if (!model_.convertibleRemuxPlans().isEmpty())
                return std::nullopt;
            return localizedFormat("选中的 %1$@ 个文件没有一个能直通到 %2$@。", {count(selected), model_.container().toUpper()})
                   + remuxHelp();
        case ConvertProcessingMode::audioOnly:
            if (!model_.convertibleAudioPlans().isEmpty())
                return std::nullopt;
            // Pass-through gets its own text because picking another format can help there; in the
            // other formats the reasons are in the list.
            if (model_.audioFormatOption() == ConvertAudioFormatOption::passthrough)
                return localizedFormat("选中的 %1$@ 个文件没有一个能原样提取。\n\n原样提取只把源音轨照搬出来、不重新编码，只有 "
                                       "AAC / ALAC / MP3 / FLAC装得进对应的音频容器。换一种导出格式（MP3 / M4A / WAV / FLAC "
                                       "/ ALAC 都会重新编码，不挑源编码）。",
                                       {count(selected)});
            return localizedFormat("选中的 %1$@ 个文件没有一个能提取音频（列表里已逐条标注原因）。", {count(selected)});
        case ConvertProcessingMode::reencode:
            if (!model_.convertibleReencodePlans().isEmpty())
                return std::nullopt;
            return localizedFormat("选中的 %1$@ 个文件现在都不能重新编码（列表里已逐条标注原因）。\n\n媒体信息还在读取的文件稍候会自己就绪；"
                                   "探测不到时长的文件按体积反推不出目标码率，改用「手动指定码率」可以绕开这一条。",
                                   {count(selected)});
        }
        return std::nullopt;
    }
    const MediaItem &item = model_.item();
    // Asked of a single file only. In a batch, a file still being read does not block the others.
    if (!item.metadata)
        return localized("媒体信息还在读取中，请稍候再点一次。");
    switch (model_.mode()) {
    case ConvertProcessingMode::remux:
        // A reason that is present but empty still blocks; a general sentence stands in for it.
        if (const std::optional<QString> reason = model_.remuxBlockedReason())
            return (reason->isEmpty() ? localized("当前视频流与该封装不兼容") : *reason) + remuxHelp();
        return std::nullopt;
    case ConvertProcessingMode::reencode:
        // A size target needs the duration; without it the job would run at 0 kbps.
        if (const std::optional<QString> reason = model_.reencodePlan(item).blockedReason)
            return localizedFormat("%1$@。", {*reason});
        return std::nullopt;
    case ConvertProcessingMode::audioOnly:
        if (const std::optional<QString> reason = model_.focusedAudioPlan().blockedReason)
            return localizedFormat("%1$@。", {*reason});
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> ConvertExporter::reencodeRiskMessage() const
{
    if (!model_.isBatch()) {
        const CompressionEstimator::Estimate estimate = model_.reencodeEstimate();
        return estimate.isRisky ? estimate.riskMessage : std::nullopt;
    }
    // A filtered copy of the convertible plans, so files that would be skipped anyway raise no
    // warning. With 5 convertible files of which 2 are risky, the message says 2 and names the
    // first of them in list order.
    QList<std::pair<MediaItem, ConvertReencodePlan>> risky = model_.convertibleReencodePlans();
    risky.removeIf([](const auto &pair) { return !pair.second.estimate.isRisky; });
    if (risky.isEmpty())
        return std::nullopt;
    QString message = localizedFormat("选中的文件里有 %1$@ 个在当前设置下有画质或体积风险（列表里已逐条标注）。", {count(risky.size())});
    if (const std::optional<QString> &first = risky.first().second.estimate.riskMessage)
        message += localizedFormat("\n\n例如「%1$@」：%2$@", {fileName(risky.first().first.url), *first});
    return message;
}

// Batch titles count the files that will convert, not the files selected, so the number can be
// lower than the selection and drops to 0 when none qualifies.
QString ConvertExporter::exportButtonTitle() const
{
    const bool batch = model_.isBatch();
    switch (model_.mode()) {
    case ConvertProcessingMode::remux:
        return batch ? localizedFormat("导出 %1$@ 个 %2$@", {count(model_.convertibleRemuxPlans().size()),
                                                              model_.container().toUpper()})
                     : localizedFormat("导出 %1$@", {model_.container().toUpper()});
    case ConvertProcessingMode::reencode:
        return batch ? localizedFormat("导出 %1$@ 个 %2$@", {count(model_.convertibleReencodePlans().size()),
                                                              model_.reencodeContainer().toUpper()})
                     : localizedFormat("导出 %1$@", {model_.reencodeContainer().toUpper()});
    case ConvertProcessingMode::audioOnly: {
        QString label;
        switch (model_.audioFormatOption()) {
        case ConvertAudioFormatOption::passthrough: {
            // Files of a pass-through batch may end up with different extensions, so no single one
            // is named and the general word for audio is used. A single file shows its own
            // extension when it is known.
            const std::optional<QString> extension = batch ? std::nullopt : model_.focusedPassthroughExtension();
            label = extension ? extension->toUpper() : localized("音频");
            break;
        }
        case ConvertAudioFormatOption::mp3:
            label = QStringLiteral("MP3");
            break;
        // Both codecs are labelled by the container they share, not by codec.
        case ConvertAudioFormatOption::aac:
        case ConvertAudioFormatOption::alac:
            label = QStringLiteral("M4A");
            break;
        case ConvertAudioFormatOption::wav:
            label = QStringLiteral("WAV");
            break;
        case ConvertAudioFormatOption::flac:
            label = QStringLiteral("FLAC");
            break;
        }
        if (!batch)
            return localizedFormat("导出 %1$@", {label});
        // A label that starts with an ASCII letter is set off from the Chinese measure word by a
        // space, as in "导出 3 个 MP3", while a Chinese label follows directly, as in "导出 3 个音频".
        if (!label.isEmpty() && label.at(0).unicode() < 128)
            label.prepend(QLatin1Char(' '));
        return localizedFormat("导出 %1$@ 个%2$@", {count(model_.convertibleAudioPlans().size()), label});
    }
    }
    return {};
}

// One format for the whole export; a batch reads it once and gives it to each job.
AudioExportFormat ConvertExporter::selectedAudioExportFormat() const
{
    switch (model_.audioFormatOption()) {
    case ConvertAudioFormatOption::passthrough:
        return AudioExportFormat::passthrough();
    case ConvertAudioFormatOption::mp3:
        return AudioExportFormat::mp3(192);
    case ConvertAudioFormatOption::aac:
        return AudioExportFormat::aac(192);
    case ConvertAudioFormatOption::wav:
        return AudioExportFormat::wav();
    case ConvertAudioFormatOption::flac:
        return AudioExportFormat::flac();
    case ConvertAudioFormatOption::alac:
        return AudioExportFormat::alac();
    }
    return AudioExportFormat::passthrough();
}

bool ConvertExporter::needsSnappedTrimConfirmation(double start, double end, double requestedStart)
{
    // Asks only when the earlier start adds at least half a second and more than a quarter of the
    // chosen length. Choosing 10 to 20 with a start at 7 adds 3 to 10, and 3 > 2.5 asks; a start
    // at 8 adds 2 and does not. The half second keeps very short clips quiet: 0.4 added to 1 is
    // 40% but passes unasked. An empty or reversed choice never asks.
    const double chosen = end - requestedStart;
    const double extra = requestedStart - start;
    return chosen > 0 && extra >= 0.5 && extra > chosen * 0.25;
}

QString ConvertExporter::snappedTrimMessage(double start, double end, double requestedStart)
{
    // For a choice of 10 to 20 that starts at 7, the three values are lengths of 10 and 13 seconds
    // and "3.0" extra. Each difference is held at zero, so no negative length is shown.
    return localizedFormat("你选的是 %1$@，实际会得到 %2$@ —— 开头多出 %3$@ 秒。\n\n不重新编码就只能从关键帧开始，而这个文件的关键帧之间隔得比较远。"
                           "想要一帧不差，取消后改用「剪辑」Tab（那条会重新编码）。",
                           {formatLength(std::max(end - requestedStart, 0.0)),
                            formatLength(std::max(end - start, 0.0)),
                            QString::asprintf("%.1f", std::max(requestedStart - start, 0.0))});
}

QUrl ConvertExporter::startFolder() const
{
    // The folder that last received output; before any, the source's own
    // folder rather than wherever the program was started from.
    if (const std::optional<QUrl> remembered = model_.presetStore().lastOutputDirectory())
        return *remembered;
    return QUrl::fromLocalFile(QFileInfo(model_.item().url.toLocalFile()).absolutePath());
}

std::optional<QUrl> ConvertExporter::askSingleDestination(const QString &message, const QString &proposedName)
{
    const std::optional<QUrl> chosen = prompts_.saveFile(message, proposedName, startFolder());
    // A cancelled dialog and a pick that is not a local file end the same way, without a notice;
    // callers read the empty result as "stop".
    if (!chosen || !chosen->isLocalFile())
        return std::nullopt;
    // The proposed name of a same-container copy is the source's own: one
    // "replace" would write over the file being read.
    if (OutputLocations::refersToSameFile(*chosen, model_.item().url)) {
        prompts_.notice(localized("不能覆盖源文件"), localized("输出位置就是正在转换的源文件。请换一个文件名或文件夹。"));
        return std::nullopt;
    }
    // Remembered only once the pick is accepted, so a refused one does not move the next dialog's
    // start folder. The folder is stored, not the file.
    model_.presetStore().rememberOutputDirectory(QUrl::fromLocalFile(QFileInfo(chosen->toLocalFile()).absolutePath()));
    return chosen;
}

std::optional<QUrl> ConvertExporter::askBatchFolder(const QString &message)
{
    const std::optional<QUrl> folder = prompts_.chooseFolder(localized("选择输出目录"), message, startFolder());
    if (!folder || !folder->isLocalFile())
        return std::nullopt;
    // Here the pick is already a folder, so it is stored as it is.
    model_.presetStore().rememberOutputDirectory(*folder);
    return folder;
}

void ConvertExporter::finish(const LocalizedMessage &result)
{
    // Called after the jobs are in the queue. A path that was cancelled never gets here and so
    // does not ask for the completion action.
    queue_.setCompletionActionRequested(true);
    model_.setEnqueuedMessage(result);
}

void ConvertExporter::enqueueSingleRemux()
{
    // exportBlockReason has already explained this case to the user; here it just ends before any
    // dialog.
    if (model_.remuxBlockedReason())
        return;
    const std::optional<ConvertTimeRange> range = model_.effectiveTrimRange();
    // The range's start is where the copy really begins, requestedStart what the user picked. Both
    // must be compared before the save dialog, so a user who declines has not yet chosen a file.
    if (range && needsSnappedTrimConfirmation(range->start, range->end, range->requestedStart)
        && !prompts_.confirm(localized("这一段会比你选的长很多"),
                             snappedTrimMessage(range->start, range->end, range->requestedStart),
                             localized("仍要这样导出"), localized("取消")))
        return;
    const MediaItem item = model_.item();
    // "movie.mkv" to mp4 proposes "movie.mp4", or "movie_片段.mp4" when trimmed.
    const QString proposed =
        outputName(item, (range ? localized("_片段") : QString()) + QLatin1Char('.') + model_.container());
    const std::optional<QUrl> destination = askSingleDestination(
        range ? localized("选择无损裁剪输出的位置") : localized("选择无损直通输出的位置"), proposed);
    if (!destination)
        return;
    // Cleared only after a destination is chosen, so cancelling keeps the message of the previous
    // export on show.
    model_.setEnqueuedMessage(std::nullopt);
    // An empty range copies the whole file. The chosen path is also passed as the file that may be
    // replaced, since the save dialog has asked about it.
    queue_.enqueue(std::make_shared<TranscodeJob>(
        item, *destination,
        TranscodeOperation::remux(model_.container(), model_.focusedRemuxPlan().streamIndices, range),
        optimizeForStreaming(), chosenFile(*destination)));
    finish(localizedMessageFormat("已加入队列：%1$@", {verbatimMessage(fileName(*destination))}));
}

TranscodeOperation ConvertExporter::reencodeOperation(const ConvertReencodePlan &plan) const
{
    // A file within its cap is copied as it is; the rest each at its own
    // bitrate, height and encoder the same for all.
    const QString container = model_.reencodeContainer();
    // This branch ignores height and encoder: the streams listed in the plan go into the container
    // unchanged. Single and batch exports both come through here, so a file gets the same
    // operation either way.
    if (plan.withinCap == ConvertReencodePlan::WithinCap::copyStreams)
        return TranscodeOperation::remux(container, plan.copiedStreams);
    return TranscodeOperation::compress(container, plan.estimate.targetVideoBitrateKbps, model_.reencodeTargetHeight(),
                                        model_.videoEncoder(), plan.largestOutputBytes);
}

void ConvertExporter::enqueueSingleReencode()
{
    const MediaItem item = model_.item();
    if (!item.metadata)
        return;
    // The added "-reencoded" keeps the proposal apart from the source even in the same container:
    // "movie.mp4" proposes "movie-reencoded.mp4".
    const std::optional<QUrl> destination = askSingleDestination(
        localized("选择重新编码输出的位置"), outputName(item, QStringLiteral("-reencoded.") + model_.reencodeContainer()));
    if (!destination)
        return;
    model_.setEnqueuedMessage(std::nullopt);
    queue_.enqueue(std::make_shared<TranscodeJob>(item, *destination, reencodeOperation(model_.reencodePlan(item)),
                                                  optimizeForStreaming(), chosenFile(*destination)));
    finish(localizedMessageFormat("已加入队列：%1$@", {verbatimMessage(fileName(*destination))}));
}

void ConvertExporter::enqueueSingleAudio()
{
    const ConvertAudioExtractPlan plan = model_.focusedAudioPlan();
    // The job needs the track's id and the file name needs the extension; without either there is
    // nothing to enqueue.
    if (!plan.track || !plan.outputExtension)
        return;
    const MediaItem item = model_.item();
    // The ending comes from the plan, not from the format option, because in pass-through it
    // depends on the source track.
    const std::optional<QUrl> destination = askSingleDestination(
        localized("选择音频输出的位置"), outputName(item, QLatin1Char('.') + *plan.outputExtension));
    if (!destination)
        return;
    model_.setEnqueuedMessage(std::nullopt);
    queue_.enqueue(std::make_shared<TranscodeJob>(
        item, *destination, TranscodeOperation::audioExtract(int(plan.track->id), selectedAudioExportFormat()),
        optimizeForStreaming(), chosenFile(*destination)));
    finish(localizedMessageFormat("已加入队列：%1$@", {verbatimMessage(fileName(*destination))}));
}

namespace {

// Every file of a batch gets its own name in the folder, numbered where
// names meet one another, files already there or the outputs of jobs
// already in the queue (which would refuse to write over each other).
class BatchNaming {
public:
    BatchNaming(const QUrl &folder, const QList<QueueManager::JobPointer> &queued) : folder_(folder.toLocalFile())
    {
        // Taken once, when the batch starts, from the jobs in the queue at that moment. Later
        // names are added by next.
        for (const QueueManager::JobPointer &job : queued)
            reserved_.insert(job->destinationURL().toLocalFile());
    }
    QUrl next(const MediaItem &item, const QString &extension)
    {
        const QUrl candidate = QUrl::fromLocalFile(QDir(folder_).filePath(outputName(item, QLatin1Char('.') + extension)));
        const QUrl destination = uniqueOutputURL(candidate, reserved_);
        // Reserved at once, because the file does not exist until its job runs. Without this,
        // "a/clip.mov" and "b/clip.mkv" sent to mp4 would both be given "clip.mp4". Call next once
        // per job, as each call uses up a name.
        reserved_.insert(destination.toLocalFile());
        return destination;
    }

private:
    QString folder_;
    QSet<QString> reserved_;
};

// What a batch handed to the queue, kept to be written when it is shown.
LocalizedMessage batchResult(qsizetype queued, qsizetype skipped, bool skippedAsIncompatible)
{
    // Both counts are prepared, but the last form has one placeholder and takes only the first.
    const std::vector<LocalizedMessage> counts{verbatimMessage(count(queued)), verbatimMessage(count(skipped))};
    if (skipped > 0 && skippedAsIncompatible)
        return localizedMessageFormat("已加入队列（%1$@ 个）· 跳过 %2$@ 个不兼容", counts);
    if (skipped > 0)
        return localizedMessageFormat("已加入队列（%1$@ 个）· 跳过 %2$@ 个", counts);
    return localizedMessageFormat("已加入队列（%1$@ 个）", {counts.front()});
}

} // namespace

// The part the three batch exports share. makeJob turns a plan into the extension and operation of
// its job, or into nothing when the plan cannot make one. It is called before this returns, so
// callers may capture their locals by reference.
template <typename Plan, typename MakeJob>
void ConvertExporter::enqueueBatch(const QList<std::pair<MediaItem, Plan>> &pairs, const QString &folderMessage,
                                   bool skipsIncompatible, MakeJob makeJob)
{
    if (pairs.isEmpty())
        return;
    // Asked once for the whole batch; cancelling leaves the queue and the message as they were.
    const std::optional<QUrl> folder = askBatchFolder(folderMessage);
    if (!folder)
        return;
    model_.setEnqueuedMessage(std::nullopt);
    BatchNaming naming(*folder, queue_.jobs());
    // Read once, so all jobs of a batch get the same setting.
    const bool streaming = optimizeForStreaming();
    for (const auto &[item, plan] : pairs)
        if (std::optional<TranscodeJobRecipe> recipe = makeJob(plan))
            queue_.enqueue(std::make_shared<TranscodeJob>(item, naming.next(item, recipe->extension),
                                                          recipe->operation, streaming));
    // Skipped is the selection less the convertible pairs: 5 selected with 3 pairs reports 3 and
    // 2.
    finish(batchResult(pairs.size(), model_.items().size() - pairs.size(), skipsIncompatible));
}

void ConvertExporter::enqueueBatchRemux()
{
    const auto pairs = model_.convertibleRemuxPlans();
    const QString container = model_.container();
    enqueueBatch(pairs, localizedFormat("%1$@ 个文件将以无损直通输出到这个目录", {count(pairs.size())}),
                 true,
                 [&](const ConvertRemuxPlan &plan) -> std::optional<TranscodeJobRecipe> {
                     // No time range is given, so a batch copies whole files; trimming belongs to
                     // the single export. The stream list is each file's own.
                     return TranscodeJobRecipe{container, TranscodeOperation::remux(container, plan.streamIndices)};
                 });
}

void ConvertExporter::enqueueBatchReencode()
{
    const auto pairs = model_.convertibleReencodePlans();
    const QString container = model_.reencodeContainer();
    enqueueBatch(pairs, localizedFormat("%1$@ 个文件重新编码后将输出到这个目录", {count(pairs.size())}),
                 false,
                 [&](const ConvertReencodePlan &plan) -> std::optional<TranscodeJobRecipe> {
                     // The container gives the extension for both outcomes of reencodeOperation,
                     // copied or compressed.
                     return TranscodeJobRecipe{container, reencodeOperation(plan)};
                 });
}

void ConvertExporter::enqueueBatchAudio()
{
    const auto pairs = model_.convertibleAudioPlans();
    const AudioExportFormat format = selectedAudioExportFormat();
    enqueueBatch(pairs, localizedFormat("%1$@ 个文件的音频将输出到这个目录", {count(pairs.size())}),
                 false,
                 [&](const ConvertAudioExtractPlan &plan) -> std::optional<TranscodeJobRecipe> {
                     // Both values are dereferenced below, so a plan lacking either makes no job.
                     if (!plan.track || !plan.outputExtension)
                         return std::nullopt;
                     // A pass-through batch takes each file's own extension.
                     return TranscodeJobRecipe{*plan.outputExtension,
                                               TranscodeOperation::audioExtract(int(plan.track->id), format)};
                 });
}
