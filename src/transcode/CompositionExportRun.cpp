/*
 * Runs an ffmpeg export into a partial file and commits it to the destination only after the exit
 * status, the feeder and the finished output have been checked. A composition is first turned into
 * a request holding the arguments, the expected streams and the expected length; the request's
 * handle takes the child process and reports cancellation. Failures are thrown as export errors.
 * When a command that seeks yields no picture, the export is run once more with decoding from the
 * start.
 */
#include "transcode/CompositionExportRun.h"

#include "services/FileExtension.h"
#include "services/KlemvoLogger.h"
#include "services/Localization.h"
#include "services/ProcessRunner.h"
#include "transcode/FFmpegProgressLineParser.h"
#include "transcode/OutputCheck.h"
#include "transcode/OutputLocations.h"
#include "transcode/PartialOutputFile.h"
#include "transcode/StrictUtf8.h"
#include "media/TranscodeError.h"

#include <algorithm>

namespace CompositionExportRun {

namespace {

TranscodeError cancelled()
{
    return TranscodeError::exportFailed(localized("导出已取消"));
}

} // namespace

// ffmpeg would otherwise stop to ask before overwriting an existing file, or read commands from
// standard input; a run without a terminal has nobody to answer.
QStringList openingArguments()
{
    return {QStringLiteral("-y"), QStringLiteral("-nostdin")};
}

// Sends progress as lines on standard output, four times a second, for the line parser. The usual
// statistics are turned off so that standard error is left to messages, which are read when a run
// fails.
QStringList progressArguments()
{
    return {QStringLiteral("-progress"), QStringLiteral("pipe:1"), QStringLiteral("-nostats"),
            QStringLiteral("-stats_period"), QStringLiteral("0.25")};
}

QStringList graphArguments(const VideoEncoderProfile &encoder, const CompositionFilterGraph::Graph &graph)
{
    QStringList arguments = openingArguments();
    // ffmpeg applies an input option to the input that follows it, so the encoder's input options
    // must come before the graph's inputs, and the maps after the inputs and filters they refer
    // to.
    arguments += encoder.inputOptions;
    arguments += graph.inputArguments;
    arguments += progressArguments();
    if (!graph.filterGraph.isEmpty())
        arguments << QStringLiteral("-filter_complex") << graph.filterGraph;
    arguments += graph.mapArguments;
    return arguments;
}

// With the muxer named, ffmpeg need not infer the container from the partial file's name.
QStringList outputArguments(const QString &muxer, const QString &path)
{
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

// Adds up the part of each segment that the source really has, because a stream can start later or
// end sooner than the composition's cuts assume. The output check measures against this sum.
double heldLength(const EditComposition &composition, const std::optional<OutputCheck::Shape> &source)
{
    // A seek into a range lands on the picture, and the sound before the
    // first picture goes with it, so the picture times the output; without
    // one, the sound does.
    std::optional<int> timing;
    if (composition.video)
        timing = composition.video->streamIndex;
    else if (composition.audio)
        timing = composition.audio->streamIndex;
    std::optional<OutputCheck::Interval> span;
    if (timing && source && source->streamTimes.contains(*timing))
        span = source->streamTimes.value(*timing);
    double total = 0;
    for (const EditComposition::Segment &segment : composition.segments) {
        // With no known times for the stream, each segment counts at its full length.
        if (!span) {
            total += segment.duration();
            continue;
        }
        // For a stream from 0 to 10 s, a segment from 8 to 12 adds 2. One from 11 to 15 overlaps
        // by -1, which the outer max turns into 0.
        total += std::max(0.0, std::min(segment.end(), span->end) - std::max(segment.start(), span->start));
    }
    return total;
}

void run(const Request &request)
{
    // A second argument list is what permits the retry; an empty one means there is nothing else
    // to try.
    runOnce(request, request.arguments, !request.argumentsDecodingFromStart.isEmpty());
}

void runComposition(const QString &ffmpeg, const QString &destinationPath, const QString &muxer,
                    const EditComposition &composition, const CompositionFilterGraph::Options &options,
                    const ArgumentsForGraph &argumentsFor, std::shared_ptr<DeferredControlHandle> handle,
                    EditExportProgressCallback onProgress, const QString &failureFallback,
                    FeederFactory feeder)
{
    Request request;
    request.ffmpeg = ffmpeg;
    request.arguments = argumentsFor(options);
    request.destinationPath = destinationPath;
    request.muxer = muxer;
    // The composition's own length scales the progress, while the length held by the source, set
    // below, judges the result.
    request.duration = composition.duration();
    request.handle = std::move(handle);
    request.onProgress = std::move(onProgress);
    request.failureFallback = failureFallback;
    request.expectsVideo = composition.video.has_value();
    request.expectsAudio = composition.audio.has_value();
    request.expectedDuration = heldLength(composition, OutputCheck::read(composition.sourcePath));
    request.feeder = std::move(feeder);
    // Only a command that seeks has a different form to fall back on. Without "-ss" the second
    // list stays empty, which rules out the retry.
    if (request.arguments.contains(QStringLiteral("-ss"))) {
        CompositionFilterGraph::Options fromStart = options;
        fromStart.decodeFromStart = true;
        request.argumentsDecodingFromStart = argumentsFor(fromStart);
    }
    run(request);
}

namespace {

// One attempt, start to finish. The partial file is discarded on every failure after ffmpeg was
// asked to start and before the commit, so a broken result does not reach the destination.
void runOnce(const Request &request, const QStringList &inputArguments, bool mayRetryFromStart)
{
    if (request.handle->isCancelled())
        throw cancelled();

    PartialOutputFile partial(request.destinationPath);
    if (const std::optional<QString> reason = partial.checkWritable())
        throw TranscodeError::exportFailed(*reason);
    // The output comes last, since ffmpeg applies output options to the file named after them.
    const QStringList arguments = inputArguments + outputArguments(request.muxer, partial.partialPath());
    FFmpegProgressLineParser parser;
    ProcessResult result;
    // Made from the factory for each attempt, so a retry gets a feeder of its own and not one
    // already finished.
    std::unique_ptr<RunFeeder> feeder = request.feeder ? request.feeder() : nullptr;
    try {
        result = ProcessRunner::runStreaming(
            request.ffmpeg, arguments,
            [&](std::shared_ptr<TranscodeControlHandle> child) { request.handle->attach(std::move(child)); },
            [&](const QString &line) {
                // Lines that complete no snapshot are passed over. The inner max keeps the upper
                // bound from falling below 0, which std::clamp requires.
                if (const auto snapshot = parser.parseProgressLine(line); snapshot && request.onProgress)
                    request.onProgress(std::clamp(snapshot->seconds, 0.0, std::max(request.duration, 0.0)),
                                       std::nullopt);
            });
    } catch (const ProcessLaunchError &error) {
        // Nothing was launched, so the feeder is dropped without being finished or asked for its
        // result.
        request.handle->detach();
        feeder.reset();
        partial.discard();
        throw TranscodeError::exportFailed(QString::fromUtf8(error.what()));
    }
    request.handle->detach();
    // The feeder's result is taken now but reported only after a cancel and ffmpeg's own failure,
    // as either of those can be the reason it failed.
    bool feederFailed = false;
    if (feeder) {
        feeder->finish();
        feederFailed = feeder->failed();
        feeder.reset();
    }

    // Comes before the exit code: a cancelled ffmpeg can end with an error or a signal, and that
    // must not read as a failed export.
    if (request.handle->isCancelled()) {
        partial.discard();
        throw cancelled();
    }
    if (result.exitCode != 0 || result.endedBySignal) {
        partial.discard();
        const QString errorText = decodeStrictUtf8(result.standardError);
        KlemvoLogger::exportLog().log(KlemvoLogger::Level::error,
                                      QStringLiteral("导出失败（退出码 %1）：%2")
                                          .arg(result.exitCode)
                                          .arg(ProcessRunner::stderrTail(result.standardError, 5)));
        // With nothing readable on standard error, the text supplied by the caller stands in.
        throw TranscodeError::exportFailed(errorText.trimmed().isEmpty()
                                               ? request.failureFallback
                                               : FFmpegTranscodeEngine::failureMessage(errorText));
    }
    // ffmpeg can exit 0 on incomplete input, so its exit code does not cover for the feeder.
    if (feederFailed) {
        partial.discard();
        throw TranscodeError::exportFailed(localized("无法写入字幕图像的临时文件"));
    }
    OutputCheck::Shape expected;
    expected.hasVideo = request.expectsVideo;
    expected.hasAudio = request.expectsAudio;
    expected.duration = request.expectedDuration.value_or(request.duration);
    // Checked under the partial path, before anything is moved to the destination.
    if (const std::optional<QString> mismatch = OutputCheck::mismatch(expected, partial.partialPath())) {
        partial.discard();
        KlemvoLogger::exportLog().log(KlemvoLogger::Level::error, QStringLiteral("导出结果不完整：") + *mismatch);
        // ffmpeg exits 0 when only its trailer could not be written (a disk
        // that filled up at the end): what it said then is the cause.
        if (const std::optional<QString> cause =
                FFmpegTranscodeEngine::knownFailureCause(decodeStrictUtf8(result.standardError)))
            throw TranscodeError::exportFailed(*cause);
        // Only a missing picture is retried, and only when no known cause such as a full disk was
        // found, since decoding from the start would not help there. Passing false below limits an
        // export to two attempts. The first partial file is already discarded when the second
        // attempt opens its own for the same destination.
        if (mayRetryFromStart && *mismatch == OutputCheck::missingVideoMessage()) {
            KlemvoLogger::exportLog().log(KlemvoLogger::Level::note,
                                          QStringLiteral("跳转后没有画面，改为从头解码再导出一次"));
            runOnce(request, request.argumentsDecodingFromStart, false);
            return;
        }
        throw TranscodeError::exportFailed(*mismatch);
    }
    if (const std::optional<QString> reason = partial.commit())
        throw TranscodeError::exportFailed(localizedFormat("无法把输出文件移到目标位置：%1$@", {*reason}));
}

} // namespace

} // namespace CompositionExportRun
