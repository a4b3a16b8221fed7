/*
 * Builds the ffmpeg command of a cut export, runs it and accepts the output only after checking
 * it. runComposition() turns a composition into a Request, and run() hands that to runOnce(),
 * which writes a partial file while reporting progress. Once ffmpeg ends, a cancel, a replaced
 * folder, a failed exit, a failed feeder and an incomplete output are tested in that order, and
 * only then is the partial committed. A seeking run that produced no picture is repeated once,
 * decoding from the start, with the same handle and callbacks.
 */
#include "transcode/export/CompositionExportRun.h"

#include "services/FileExtension.h"
#include "services/KlemvoLogger.h"
#include "services/Localization.h"
#include "services/ProcessRunner.h"
#include "transcode/engine/FFmpegProgressLineParser.h"
#include "transcode/engine/OutputCheck.h"
#include "transcode/common/OutputLocations.h"
#include "transcode/common/PartialOutputFile.h"
#include "transcode/common/StrictUtf8.h"
#include "media/TranscodeError.h"

#include <algorithm>

namespace CompositionExportRun {

namespace {

TranscodeError cancelled()
{
    return TranscodeError::exportFailed(localizedMessage("导出已取消"));
}

} // namespace

QStringList openingArguments()
{
    return {QStringLiteral("-y"), QStringLiteral("-nostdin")};
}

QStringList progressArguments()
{
    return {QStringLiteral("-progress"), QStringLiteral("pipe:1"), QStringLiteral("-nostats"),
            QStringLiteral("-stats_period"), QStringLiteral("0.25")};
}

QStringList graphArguments(const VideoEncoderProfile &encoder, const CompositionFilterGraph::Graph &graph)
{
    QStringList arguments = openingArguments();
    // ffmpeg applies an input option to the input that follows it, so the encoder's options must
    // come before the graph's own "-i" arguments.
    arguments += encoder.inputOptions;
    arguments += graph.inputArguments;
    arguments += progressArguments();
    // The graph is empty when the whole source is kept and nothing filters it; the maps then name
    // the input streams directly.
    if (!graph.filterGraph.isEmpty())
        arguments << QStringLiteral("-filter_complex") << graph.filterGraph;
    arguments += graph.mapArguments;
    return arguments;
}

QStringList outputArguments(const QString &muxer, const QString &path)
{
    // Naming the muxer keeps the partial file's name from deciding the format.
    return {QStringLiteral("-f"), muxer, OutputLocations::ffmpegFileArgument(path)};
}

QString muxerForDestination(const QString &destinationPath)
{
    return OutputLocations::muxerForExtension(lowerExtension(destinationPath))
        .value_or(QStringLiteral("mp4"));
}

namespace {

void runOnce(const Request &request, const QStringList &inputArguments, bool mayRetryFromStart);

} // namespace

double heldLength(const EditComposition &composition, const std::optional<OutputCheck::Shape> &source)
{
    // A stream that starts inside a range is padded back to its source
    // time, so a range holds its whole length up to where the last kept
    // stream ends (each range lasts as long as its longest stream). A
    // stream whose own end the file does not tell lasts as long as the
    // file; a file of unknown length holds every range whole.
    const double fileLength =
        composition.sourceDuration > 0 ? composition.sourceDuration : (source ? source->duration : 0.0);
    double materialEnd = 0; // 0: not known, every range whole
    for (const std::optional<int> &index :
         {composition.video ? std::optional<int>(composition.video->streamIndex) : std::nullopt,
          composition.audio ? std::optional<int>(composition.audio->streamIndex) : std::nullopt}) {
        if (!index)
            continue;
        double end = fileLength;
        // Stream times carry the file's own start offset while segments count from the file's
        // start: an end at 11.4 s in a file starting at 1.4 s becomes 10 s.
        if (source && source->streamTimes.contains(*index))
            end = source->streamTimes.value(*index).end - source->startTime;
        // One kept stream of unknown end makes the common end unknown, so the loop stops and each
        // range counts whole. Written as a negation, the test catches NaN as well.
        if (!(end > 0)) {
            materialEnd = 0;
            break;
        }
        // The later end counts, because the shorter stream is padded up to it.
        materialEnd = std::max(materialEnd, end);
    }
    double total = 0;
    for (const EditComposition::Segment &segment : composition.segments) {
        const double end = materialEnd > 0 ? std::min(segment.end(), materialEnd) : segment.end();
        // With material ending at 10 s, ranges 2-5 and 8-12 hold 3 + 2 = 5 s. A range of 11-12
        // would come out negative and counts as 0.
        total += std::max(0.0, end - segment.start());
    }
    return total;
}

void run(const Request &request)
{
    // A retry is possible only when the request brings a second set of arguments.
    runOnce(request, request.arguments, !request.argumentsDecodingFromStart.isEmpty());
}

void runComposition(const QString &ffmpeg, const QString &destinationPath, const QString &muxer,
                    const EditComposition &composition, const CompositionFilterGraph::Options &options,
                    const ArgumentsForGraph &argumentsFor, std::shared_ptr<DeferredControlHandle> handle,
                    EditExportProgressCallback onProgress, const LocalizedMessage &failureFallback,
                    FeederFactory feeder, std::shared_ptr<LocalizedMessage> notice)
{
    Request request;
    request.ffmpeg = ffmpeg;
    request.arguments = argumentsFor(options);
    request.destinationPath = destinationPath;
    request.muxer = muxer;
    // The timeline's full length, used as the limit for progress. The length the output is checked
    // against is set separately below, as ranges reaching past the material come out shorter.
    request.duration = composition.duration();
    request.handle = std::move(handle);
    request.onProgress = std::move(onProgress);
    request.failureFallback = failureFallback;
    request.expectsVideo = composition.video.has_value();
    request.expectsAudio = composition.audio.has_value();
    request.expectedDuration = heldLength(composition, OutputCheck::read(composition.sourcePath));
    // Both streams of a cut start together, padded where the source has
    // a gap; the whole file plays as it is, its own offset included.
    if (composition.video && composition.audio && !CompositionFilterGraph::keepsWholeSource(composition))
        request.expectedPictureStartAfterSound = 0.0;
    request.feeder = std::move(feeder);
    request.notice = std::move(notice);
    // Without a seek, decoding from the start would repeat the same command, so the fallback stays
    // empty and no retry takes place.
    if (request.arguments.contains(QStringLiteral("-ss"))) {
        CompositionFilterGraph::Options fromStart = options;
        fromStart.decodeFromStart = true;
        request.argumentsDecodingFromStart = argumentsFor(fromStart);
    }
    run(request);
}

namespace {

void runOnce(const Request &request, const QStringList &inputArguments, bool mayRetryFromStart)
{
    // The retry passes here too, so a cancel given between the two runs stops the second before it
    // starts.
    if (request.handle->isCancelled())
        throw cancelled();

    PartialOutputFile partial(request.destinationPath);
    // Checked before launching, so a destination that can't be written doesn't cost a whole encode
    // first.
    if (const std::optional<LocalizedMessage> reason = partial.checkWritable())
        throw TranscodeError::exportFailed(*reason);
    const QStringList arguments = inputArguments + outputArguments(request.muxer, partial.partialPath());
    FFmpegProgressLineParser parser;
    ProcessResult result;
    // Made anew in each call, since a feeder that has finished with one run can't serve the retry.
    std::unique_ptr<RunFeeder> feeder = request.feeder ? request.feeder() : nullptr;
    try {
        result = ProcessRunner::runStreaming(
            request.ffmpeg, arguments,
            [&](std::shared_ptr<TranscodeControlHandle> child) { request.handle->attach(std::move(child)); },
            [&](const QString &line) {
                // ffmpeg's time can run slightly past the end: 5.2 s of a 5 s timeline is reported
                // as 5. The inner max keeps the upper bound from falling below 0, for which
                // std::clamp is undefined.
                if (const auto snapshot = parser.parseProgressLine(line); snapshot && request.onProgress)
                    request.onProgress(std::clamp(snapshot->seconds, 0.0, std::max(request.duration, 0.0)),
                                       std::nullopt);
            });
    } catch (const ProcessLaunchError &error) {
        request.handle->detach();
        feeder.reset();
        partial.discard();
        throw TranscodeError::exportFailed(verbatimMessage(QString::fromUtf8(error.what())));
    }
    request.handle->detach();
    bool feederFailed = false;
    if (feeder) {
        // finish() waits for the work to stop, so failed() is read only after it. The answer is
        // kept and used further down, letting a cancel or ffmpeg's own error be reported first.
        feeder->finish();
        feederFailed = feeder->failed();
        feeder.reset();
    }

    // Must come before the exit status is looked at: a run stopped by a cancel may also end with
    // an error code or a signal, and would be reported as a failed export.
    if (request.handle->isCancelled()) {
        partial.discard();
        throw cancelled();
    }
    // The partial of a folder moved or swapped for a link meanwhile is not
    // where its path leads: that is the reason to give.
    if (const std::optional<LocalizedMessage> replaced = partial.folderReplaced()) {
        partial.discard();
        throw TranscodeError::exportFailed(*replaced);
    }
    if (result.exitCode != 0 || result.endedBySignal) {
        partial.discard();
        const QString errorText = decodeStrictUtf8(result.standardError);
        KlemvoLogger::exportLog().log(KlemvoLogger::Level::error,
                                      QStringLiteral("导出失败（退出码 %1）：%2")
                                          .arg(result.exitCode)
                                          .arg(ProcessRunner::stderrTail(result.standardError, 5)));
        throw TranscodeError::exportFailed(errorText.trimmed().isEmpty()
                                               ? request.failureFallback
                                               : FFmpegTranscodeEngine::failureMessage(errorText));
    }
    // Tested apart from the exit status, because ffmpeg can end normally on a feed that broke off.
    if (feederFailed) {
        partial.discard();
        throw TranscodeError::exportFailed(localizedMessage("无法写入字幕图像的临时文件"));
    }
    OutputCheck::Shape expected;
    expected.hasVideo = request.expectsVideo;
    expected.hasAudio = request.expectsAudio;
    expected.duration = request.expectedDuration.value_or(request.duration);
    expected.pictureStartAfterSound = request.expectedPictureStartAfterSound;
    // The check reads the partial, not the destination, so an incomplete result is found while a
    // file already there is still untouched.
    const OutputCheck::Verdict verdict = OutputCheck::check(expected, partial.partialPath());
    if (const std::optional<LocalizedMessage> &mismatch = verdict.mismatch) {
        partial.discard();
        KlemvoLogger::exportLog().log(KlemvoLogger::Level::error, QStringLiteral("导出结果不完整：") + mismatch->text());
        // ffmpeg exits 0 when only its trailer could not be written (a disk
        // that filled up at the end): what it said then is the cause.
        if (const std::optional<LocalizedMessage> cause =
                FFmpegTranscodeEngine::knownFailureCause(decodeStrictUtf8(result.standardError)))
            throw TranscodeError::exportFailed(*cause);
        // Only a missing picture can come from where the seek landed; other mismatches are
        // reported at once. A cause found in ffmpeg's output has already been thrown above, so a
        // full disk doesn't lead to a second run.
        if (mayRetryFromStart && *mismatch == OutputCheck::missingVideoMessage()) {
            KlemvoLogger::exportLog().log(KlemvoLogger::Level::note,
                                          QStringLiteral("跳转后没有画面，改为从头解码再导出一次"));
            // Passing false limits the export to two runs. The first partial has been discarded by
            // now, and this call makes its own.
            runOnce(request, request.argumentsDecodingFromStart, false);
            return;
        }
        throw TranscodeError::exportFailed(*mismatch);
    }
    if (const std::optional<LocalizedMessage> reason = partial.commit())
        throw TranscodeError::exportFailed(localizedMessageFormat("无法把输出文件移到目标位置：%1$@", {*reason}));
    // Set only after the commit, so a failed export leaves the caller's notice as it was.
    if (verdict.lengthUnchecked && request.notice)
        *request.notice = OutputCheck::uncheckedLengthNotice();
}

} // namespace

} // namespace CompositionExportRun
