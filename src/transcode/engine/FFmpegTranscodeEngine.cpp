/*
 * Runs ffmpeg to remux, compress or extract sound, and reports how it went as a result value. The
 * asynchronous calls queue a matching run method on the engine's own thread pool. Each run method
 * has prepare check the request, reads the source to learn what the output must hold, builds the
 * arguments and passes them to runIntoDestination. That shared step lets ffmpeg write to a partial
 * file, relays progress, and checks the exit and the content. The partial is committed to the
 * destination only after those checks, so a bad run does not reach it.
 */
#include "transcode/engine/FFmpegTranscodeEngine.h"

#include "media/MediaDisplayText.h"
#include "media/OutsideMedia.h"
#include "services/FileExtension.h"
#include "services/ListText.h"
#include "services/Localization.h"
#include "services/ProcessRunner.h"
#include "transcode/engine/CompressionEstimator.h"
#include "transcode/engine/FFmpegProgressLineParser.h"
#include "transcode/engine/HEVCStreamProbe.h"
#include "transcode/engine/OutputCheck.h"
#include "transcode/common/OutputLocations.h"
#include "transcode/common/PartialOutputFile.h"
#include "transcode/common/StrictUtf8.h"
#include "media/TranscodeCapabilities.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

LocalizedMessage sameFileMessage()
{
    return localizedMessage("输出路径不能和源文件相同，请选择另一个位置或文件名");
}

// What a compression maps: the first picture and every sound.
QList<int> compressedStreams(const std::optional<OutputCheck::Shape> &shape)
{
    // A source whose shape could not be read names no streams, and the expectation is then built
    // from an empty list.
    if (!shape)
        return {};
    // Video streams {0, 3} and audio streams {1, 2} give {0, 1, 2}. Without a video stream mid
    // returns an empty list, which leaves the sounds alone.
    return shape->videoStreams.mid(0, 1) + shape->audioStreams;
}

} // namespace

// Used when no size cap was given; with a cap, aboveLimitMessage gives the reason instead.
LocalizedMessage FFmpegTranscodeEngine::notSmallerMessage()
{
    return localizedMessage("压缩后的文件没有比原文件小，已放弃这次输出");
}

LocalizedMessage FFmpegTranscodeEngine::aboveLimitMessage(qint64 writtenBytes, qint64 largestBytes)
{
    // The placeholders are numbered, so a translation may name the cap before the written size.
    return localizedMessageFormat("重新编码后约 %1$@，超过了 %2$@ 的上限，已放弃这次输出",
                                  {verbatimMessage(fileSizeText(writtenBytes)), verbatimMessage(fileSizeText(largestBytes))});
}

FFmpegTranscodeEngine::Tools FFmpegTranscodeEngine::Tools::application()
{
    // The functions are stored here, not called: the ffmpeg and ffprobe paths are looked up again
    // whenever a run needs them.
    return {&ProcessRunner::ffmpegPath, &ProcessRunner::ffprobePath, &inProcessHEVCStreamIndices};
}

FFmpegTranscodeEngine::FFmpegTranscodeEngine(Tools tools, std::shared_ptr<VideoEncoderSelector> encoders)
    : tools_(std::move(tools)), encoders_(std::move(encoders))
{
    pool_.setObjectName(QStringLiteral("FFmpegTranscodeEngine"));
}

FFmpegTranscodeEngine::~FFmpegTranscodeEngine()
{
    // Queued and running jobs hold a bare pointer to this engine and use its members, so they have
    // to end before the members go. Destroying an engine in the middle of an encode blocks until
    // that encode is over.
    pool_.waitForDone();
}

std::shared_ptr<TranscodeEngine> FFmpegTranscodeEngine::shared()
{
    // Never destroyed: a conversion still running at exit must not make the
    // process wait for it.
    static auto *const instance = new std::shared_ptr<FFmpegTranscodeEngine>(std::make_shared<FFmpegTranscodeEngine>());
    // The caller gets a copy of the pointer. The one on the heap is never released, so the count
    // cannot fall to zero when callers drop theirs.
    return *instance;
}

FFmpegTranscodeEngine &FFmpegTranscodeEngine::sharedInstance()
{
    // The cast holds because shared() creates exactly this type. The reference stays valid after
    // the temporary pointer is gone, since the instance is never destroyed.
    return static_cast<FFmpegTranscodeEngine &>(*shared());
}

const QSet<QString> &FFmpegTranscodeEngine::readableExtensions() const
{
    return TranscodeCapabilities::readableExtensions();
}

const QSet<QString> &FFmpegTranscodeEngine::writableContainers() const
{
    return TranscodeCapabilities::writableContainers();
}

RemuxCapability FFmpegTranscodeEngine::remuxCapability(const std::optional<QString> &videoCodec,
                                                       const QStringList &audioCodecs, const QString &container) const
{
    // Passes the set that writableContainers() returns, so both answers rest on the same list.
    return TranscodeCapabilities::remuxCapability(writableContainers(), videoCodec, audioCodecs, container);
}

bool FFmpegTranscodeEngine::supportsSubtitleCodec(const QString &codec, const QString &container) const
{
    return TranscodeCapabilities::supportsSubtitleCodec(codec, container);
}

// ---- asynchronous forms ----

QFuture<TranscodeResult> FFmpegTranscodeEngine::remux(const QUrl &source, const QUrl &destination,
                                                      const QList<int> &streamIndices,
                                                      const std::optional<ConvertTimeRange> &timeRange,
                                                      bool optimizeForStreaming, HandleCallback onHandle,
                                                      ProgressCallback onProgress)
{
    // The job may start after the caller has returned, so the arguments are captured by value
    // although they came in as references. Only the engine itself is captured as a pointer, and
    // the destructor's wait keeps that one valid.
    return QtConcurrent::run(&pool_, [=, this] {
        return runRemux(source, destination, streamIndices, timeRange, optimizeForStreaming, onHandle, onProgress);
    });
}

QFuture<TranscodeResult> FFmpegTranscodeEngine::compress(const QUrl &source, const QUrl &destination,
                                                         int videoBitrateKbps, std::optional<int> targetHeight,
                                                         VideoEncoder encoder, bool optimizeForStreaming,
                                                         HandleCallback onHandle, ProgressCallback onProgress,
                                                         std::optional<qint64> largestOutputBytes)
{
    // Captures by value for the same reason as remux. An empty largestOutputBytes means no cap,
    // which changes the size rule applied at the end of the run.
    return QtConcurrent::run(&pool_, [=, this] {
        return runCompress(source, destination, videoBitrateKbps, targetHeight, encoder, optimizeForStreaming,
                           onHandle, onProgress, largestOutputBytes);
    });
}

QFuture<TranscodeResult> FFmpegTranscodeEngine::extractAudio(const QUrl &source, const QUrl &destination,
                                                             int audioStreamIndex, const AudioExportFormat &format,
                                                             HandleCallback onHandle, ProgressCallback onProgress)
{
    // A future that QtConcurrent::run returns for a plain function like this one cannot be
    // cancelled, so control over a running job goes through the handle given to onHandle.
    return QtConcurrent::run(&pool_, [=, this] {
        return runExtractAudio(source, destination, audioStreamIndex, format, onHandle, onProgress);
    });
}

// ---- the shared frame ----

std::optional<TranscodeFailure> FFmpegTranscodeEngine::prepare(const QUrl &source, const QUrl &destination,
                                                               RunStart *start) const
{
    // An unset lookup function counts the same as a lookup that finds nothing. This comes first,
    // so without ffmpeg the paths are not examined at all.
    const std::optional<QString> located = tools_.ffmpeg ? tools_.ffmpeg() : std::nullopt;
    if (!located)
        return TranscodeFailure::transcode(TranscodeError::binaryMissing());
    // Refused before anything is written, because the commit at the end of a run would put the
    // output in the source's place.
    if (OutputLocations::refersToSameFile(source, destination))
        return TranscodeFailure::transcode(TranscodeError::unsupported(sameFileMessage()));
    const QString sourcePath = OutputLocations::standardizedPath(source);
    if (const std::optional<LocalizedMessage> refused = OutsideMedia::refusal(sourcePath))
        return TranscodeFailure::transcode(TranscodeError::unsupported(*refused));
    *start = {*located, sourcePath, OutputLocations::standardizedPath(destination)};
    // An empty answer means the run may go on. Only on this path has *start been filled, so
    // callers must test the answer before they read it.
    return std::nullopt;
}

// Carries one prepared command from launch to commit and blocks until ffmpeg has ended. The caller
// must have built the arguments from this same partial, since the checks and the commit look at
// the partial and not at the arguments. With a size plan the written size is judged too.
TranscodeResult FFmpegTranscodeEngine::runIntoDestination(const QString &ffmpeg, const QStringList &arguments,
                                                          PartialOutputFile &partial,
                                                          const OutputCheck::Shape &expected,
                                                          const HandleCallback &onHandle,
                                                          const ProgressCallback &onProgress,
                                                          const std::optional<SizePlan> &sizePlan) const
{
    // A name the folder cannot take fails now, not after the whole encode.
    if (const std::optional<LocalizedMessage> reason = partial.checkWritable())
        return TranscodeResult::failed(TranscodeFailure::fileSystem(reason.value()));

    // Local to this run, so the time and speed of one conversion cannot show up in the next.
    FFmpegProgressLineParser parser;
    ProcessResult result;
    try {
        // The lambdas refer to the parser and the callbacks in this frame. That works because the
        // call returns only with the finished process's result.
        result = ProcessRunner::runStreaming(
            ffmpeg, arguments,
            [&](std::shared_ptr<TranscodeControlHandle> handle) {
                // An empty std::function throws when it is called, so both callbacks are tested
                // first and a caller may leave either out.
                if (onHandle)
                    onHandle(std::move(handle));
            },
            [&](const QString &line) {
                // Most lines only update the parser; a snapshot comes with the line that closes a
                // block. The speed in it may be empty, the time is then still reported.
                if (const auto snapshot = parser.parseProgressLine(line); snapshot && onProgress)
                    onProgress(snapshot->seconds, snapshot->speedFactor);
            });
    } catch (const ProcessLaunchError &error) {
        // ffmpeg never started, so this result carries no removedPartialPath, unlike the failures
        // after a run.
        partial.discard();
        return TranscodeResult::failed(TranscodeFailure::launch(verbatimMessage(QString::fromUtf8(error.what()))));
    }

    // A folder moved or swapped for a link while ffmpeg ran holds the
    // partial where its path no longer leads: that is the reason, not what
    // reading the path, or ffmpeg reopening it, then finds.
    if (const std::optional<LocalizedMessage> replaced = partial.folderReplaced()) {
        // The failures from here up to the commit follow one pattern: discard the partial, then
        // name its path in the result so that the caller knows which file was removed.
        partial.discard();
        TranscodeResult failed = TranscodeResult::failed(TranscodeFailure::fileSystem(*replaced));
        failed.removedPartialPath = partial.partialPath();
        return failed;
    }
    // A process ended by a signal has no exit code of its own, so both fields are tested. A run
    // stopped that way ends here and is not mistaken for a finished one.
    if (result.exitCode != 0 || result.endedBySignal) {
        partial.discard();
        TranscodeResult failed = TranscodeResult::failed(TranscodeFailure::transcode(
            TranscodeError::ffmpegFailed(failureMessage(decodeStrictUtf8(result.standardError)))));
        failed.removedPartialPath = partial.partialPath();
        return failed;
    }
    // ffmpeg exits 0 for outputs that lack what was asked (no picture after
    // a seek past the only keyframe, a source that ended early).
    const OutputCheck::Verdict verdict = OutputCheck::check(expected, partial.partialPath());
    if (const std::optional<LocalizedMessage> &mismatch = verdict.mismatch) {
        partial.discard();
        // Exit 0 after a trailer that could not be written: ffmpeg named why.
        const LocalizedMessage reason = knownFailureCause(decodeStrictUtf8(result.standardError)).value_or(*mismatch);
        TranscodeResult failed =
            TranscodeResult::failed(TranscodeFailure::transcode(TranscodeError::ffmpegFailed(reason)));
        failed.removedPartialPath = partial.partialPath();
        return failed;
    }
    std::vector<LocalizedMessage> notices;
    // A length that could not be checked does not fail the run. The output is kept and the result
    // says so.
    if (verdict.lengthUnchecked)
        notices.push_back(OutputCheck::uncheckedLengthNotice());
    LocalizedMessage notice;
    // Only compression passes a plan; a remux or an extraction is not judged by its size.
    if (sizePlan) {
        // Measured on the partial, before the commit, so a refusal leaves the destination as it
        // was.
        const qint64 written = QFileInfo(partial.partialPath()).size();
        // A compression that saved nothing is no result worth a place
        // beside the source; a file re-encoded within its cap (into the
        // chosen codec) is held to the cap instead.
        std::optional<LocalizedMessage> refused;
        // A cap replaces the comparison with the source. With a cap of 150 MB, a 120 MB output of
        // a 100 MB source passes, and so does one of exactly 150 MB. Without a cap, an output of
        // the source's own size is already refused. A source size of 0 turns that second rule off,
        // as there is nothing to compare with.
        if (sizePlan->largestBytes) {
            if (written > *sizePlan->largestBytes)
                refused = aboveLimitMessage(written, *sizePlan->largestBytes);
        } else if (sizePlan->sourceBytes > 0 && written >= sizePlan->sourceBytes) {
            refused = notSmallerMessage();
        }
        if (refused) {
            partial.discard();
            TranscodeResult failed =
                TranscodeResult::failed(TranscodeFailure::transcode(TranscodeError::ffmpegFailed(*refused)));
            failed.removedPartialPath = partial.partialPath();
            return failed;
        }
        // Missing the planned size by far is only worth a remark: the output has passed the limits
        // above and is kept.
        if (CompressionEstimator::isFarAbovePlan(written, sizePlan->plannedBytes)) {
            notice = localizedMessageFormat("输出约 %1$@，比目标（约 %2$@）大不少：这个文件压不到所选的大小",
                                            {verbatimMessage(fileSizeText(written)),
                                             verbatimMessage(fileSizeText(sizePlan->plannedBytes))});
        }
    }
    // Comes last on purpose: once the partial has been moved, none of the checks above could take
    // the output back by discarding it.
    if (const std::optional<LocalizedMessage> reason = partial.commit()) {
        return TranscodeResult::failed(
            TranscodeFailure::fileSystem(localizedMessageFormat("无法把输出文件移到目标位置：%1$@", {reason.value()})));
    }
    // The order sets the order of the lines in the message: first the unchecked length, then the
    // remark on the size.
    notices.push_back(notice);
    TranscodeResult succeeded = TranscodeResult::success();
    succeeded.notice = linesMessage(notices);
    return succeeded;
}

// ---- remux ----

QList<int> FFmpegTranscodeEngine::probeVideoStreams(const QString &sourcePath) const
{
    // Starting ffprobe costs about as much as the whole remux of a minute of
    // video; the same demuxers in-process answer in milliseconds.
    if (tools_.hevcStreams) {
        // An empty list is an answer too, meaning no such streams, and ends the search. Only an
        // empty optional leads on to ffprobe.
        if (std::optional<QList<int>> indices = tools_.hevcStreams(sourcePath))
            return *indices;
    }
    const std::optional<QString> ffprobe = tools_.ffprobe ? tools_.ffprobe() : std::nullopt;
    // Every failure in this method gives an empty list, the same as a source without HEVC. The
    // remux then goes ahead without tags, since a failed probe is no reason to refuse it.
    if (!ffprobe)
        return {};
    ProcessResult result;
    try {
        result = ProcessRunner::run(*ffprobe, hevcProbeArguments(sourcePath), ProcessRunner::probeTimeLimit);
    } catch (const ProcessLaunchError &) {
        return {};
    }
    // Output from a probe that failed or was stopped may be cut short, so it is not parsed.
    if (result.exitCode != 0 || result.endedBySignal)
        return {};
    return parseHEVCStreamIndices(decodeStrictUtf8(result.standardOutput));
}

TranscodeResult FFmpegTranscodeEngine::runRemux(const QUrl &source, const QUrl &destination,
                                                const QList<int> &streamIndices,
                                                const std::optional<ConvertTimeRange> &timeRange,
                                                bool optimizeForStreaming, const HandleCallback &onHandle,
                                                const ProgressCallback &onProgress)
{
    RunStart start;
    if (auto failure = prepare(source, destination, &start))
        return TranscodeResult::failed(*failure);
    // These names refer to the fields of start and are not copies, so start has to live as long as
    // they are used.
    const auto &[ffmpeg, sourcePath, destinationPath] = start;

    std::optional<OutputCheck::Interval> trim;
    // A range from 5 to 20 is checked as that interval. One from 10 to 10, or one that runs
    // backwards, leaves trim empty, and the output is then checked as an untrimmed one. The
    // arguments below still receive timeRange as it was given.
    if (timeRange && timeRange->end - timeRange->start > 0)
        trim = OutputCheck::Interval{timeRange->start, timeRange->end};
    const std::optional<OutputCheck::Shape> shape = OutputCheck::read(sourcePath);
    // Opening a long MP4 again costs a few per cent of its remux: the shape
    // already names the codecs, so only a source with HEVC pictures, or one
    // the shape could not be read from, is asked which streams to tag.
    QList<int> tagPositions;
    if (wantsHEVCTags(destinationPath) && (!shape || !shape->hevcVideoStreams.isEmpty()))
        tagPositions = hvc1TagArguments(probeVideoStreams(sourcePath), streamIndices);
    // A subtitle stream the plan keeps goes in as the container holds it
    // (text as "mov_text" in MP4); one it cannot hold is left out and named.
    QList<int> mapped = streamIndices;
    // Pairs a position in the output with the codec to write there. Subtitles that are copied as
    // they are get no entry.
    QList<OutputCodec> rewritten;
    QStringList dropped;
    const QString container = lowerExtension(destinationPath);
    // An empty list is passed on as it is, without reading the subtitles, so nothing can be
    // dropped or rewritten in that case.
    if (!mapped.isEmpty()) {
        const QList<SubtitleStreamWriting::Stream> subtitles =
            SubtitleStreamWriting::read(sourcePath).value_or(QList<SubtitleStreamWriting::Stream>{});
        QList<int> kept;
        for (int index : std::as_const(mapped)) {
            const auto found = std::find_if(subtitles.cbegin(), subtitles.cend(),
                                            [index](const SubtitleStreamWriting::Stream &s) { return s.index == index; });
            // Not a subtitle, or the subtitles could not be read: the stream stays in the plan
            // unchanged.
            if (found == subtitles.cend()) {
                kept << index;
                continue;
            }
            const std::optional<QString> codec = TranscodeCapabilities::subtitleWriting(found->label, container);
            if (!codec) {
                dropped << found->label;
                continue;
            }
            // The size of kept before the append is the position this stream will have in the
            // output. With {0, 1, 3, 4}, where 3 is dropped and 4 is rewritten, kept holds two
            // entries when 4 is reached, so its position is 2. Appending to kept first would make
            // it 3.
            if (*codec != QLatin1String("copy"))
                rewritten.append({int(kept.size()), *codec});
            kept << index;
        }
        mapped = kept;
    }
    // Dropping a subtitle moves the streams behind it forward: in {0, 2, 3} without 2, stream 3
    // goes from position 2 to 1. The tags worked out for the old list would then point at the
    // wrong stream. If there were none before, a shorter list needs none either.
    if (!tagPositions.isEmpty() && mapped != streamIndices)
        tagPositions = hvc1TagArguments(probeVideoStreams(sourcePath), mapped);
    // Built from the reduced list, as the arguments are, so the check and the command speak of the
    // same streams.
    const OutputCheck::Shape expected = OutputCheck::expectedFrom(shape, mapped, trim);

    PartialOutputFile partial(destinationPath);
    // ffmpeg is pointed at the partial's own output arguments. The destination path itself is used
    // only to choose the container's options.
    const QStringList arguments = remuxArguments(sourcePath, partial.outputArguments(), mapped, timeRange,
                                                 tagPositions, wantsFastStart(optimizeForStreaming, destinationPath),
                                                 rewritten);
    TranscodeResult result = runIntoDestination(ffmpeg, arguments, partial, expected, onHandle, onProgress);
    // Only a finished output gets the note on dropped subtitles, placed ahead of the remarks from
    // the run. After a failure there is no file it could describe.
    if (result.succeeded())
        result.notice = linesMessage({SubtitleStreamWriting::droppedNotice(dropped, container), result.notice});
    return result;
}

// ---- compression and audio ----

TranscodeResult FFmpegTranscodeEngine::runCompress(const QUrl &source, const QUrl &destination, int videoBitrateKbps,
                                                   std::optional<int> targetHeight, VideoEncoder encoder,
                                                   bool optimizeForStreaming, const HandleCallback &onHandle,
                                                   const ProgressCallback &onProgress,
                                                   std::optional<qint64> largestOutputBytes)
{
    RunStart start;
    if (auto failure = prepare(source, destination, &start))
        return TranscodeResult::failed(*failure);
    const auto &[ffmpeg, sourcePath, destinationPath] = start;
    const VideoEncoderProfile profile = encoders_->profile(encoder);

    // Read before the run: a source cut short while it is read must not
    // set the length its own output is held to.
    const std::optional<OutputCheck::Shape> shape = OutputCheck::read(sourcePath);
    // No interval is given, because a compression covers the source from start to end.
    const OutputCheck::Shape expected = OutputCheck::expectedFrom(shape, compressedStreams(shape), std::nullopt);

    // True only when the shape was read and shows sound without a picture. An unreadable source is
    // handled as one with a picture and, below, with one sound track.
    const bool audioOnly = shape && !shape->hasVideo && shape->hasAudio;
    const int audioTracks = shape ? int(shape->audioStreams.size()) : 1;
    SizePlan sizePlan;
    // QFileInfo gives 0 for a file it cannot find, and the comparison with the source is then
    // skipped.
    sizePlan.sourceBytes = QFileInfo(sourcePath).size();
    // The planned size is the sum of the bitrates over the expected duration. The picture's share
    // is left out for a source of sound alone, which would otherwise seem to stay far below its
    // plan.
    sizePlan.plannedBytes =
        CompressionEstimator::bitrates(videoBitrateKbps, !audioOnly, audioTracks).bytesOver(expected.duration);
    sizePlan.largestBytes = largestOutputBytes;

    // The source's subtitles go along where the container holds them; the
    // others are named in the result.
    const QString container = lowerExtension(destinationPath);
    const QList<SubtitleStreamWriting::Stream> sourceSubtitles =
        SubtitleStreamWriting::read(sourcePath).value_or(QList<SubtitleStreamWriting::Stream>{});
    const SubtitleStreamWriting::Decision subtitles = SubtitleStreamWriting::decide(sourceSubtitles, container);
    // Collects the labels for the notice. For a source of sound alone these are all its subtitles,
    // including those the container could hold, because the arguments below then receive no kept
    // ones.
    QStringList dropped;
    // A file of sound alone is written as sound alone.
    for (const SubtitleStreamWriting::Stream &stream : audioOnly ? sourceSubtitles : subtitles.dropped)
        dropped << stream.label;

    PartialOutputFile partial(destinationPath);
    // The arguments are given at least one sound track, even for a silent source, while the size
    // plan above uses the true count of 0. The HEVC tag depends on both the chosen encoder and the
    // destination's container.
    const QStringList arguments = compressArguments(sourcePath, partial.outputArguments(), videoBitrateKbps,
                                                    targetHeight, profile,
                                                    wantsFastStart(optimizeForStreaming, destinationPath),
                                                    audioOnly, std::max(audioTracks, 1),
                                                    encoder == VideoEncoder::hevc && wantsHEVCTags(destinationPath),
                                                    audioOnly ? QList<SubtitleStreamWriting::Kept>{} : subtitles.kept);
    TranscodeResult result = runIntoDestination(ffmpeg, arguments, partial, expected, onHandle, onProgress, sizePlan);
    if (result.succeeded())
        result.notice = linesMessage({SubtitleStreamWriting::droppedNotice(dropped, container), result.notice});
    return result;
}

TranscodeResult FFmpegTranscodeEngine::runExtractAudio(const QUrl &source, const QUrl &destination,
                                                       int audioStreamIndex, const AudioExportFormat &format,
                                                       const HandleCallback &onHandle,
                                                       const ProgressCallback &onProgress)
{
    RunStart start;
    if (auto failure = prepare(source, destination, &start))
        return TranscodeResult::failed(*failure);
    const auto &[ffmpeg, sourcePath, destinationPath] = start;

    // Expects just the one chosen stream, over the full length of the source.
    OutputCheck::Shape expected = OutputCheck::expectedFrom(OutputCheck::read(sourcePath), {audioStreamIndex}, std::nullopt);
    // The result is sound alone whatever the source holds, so the check must not look for a
    // picture.
    expected.hasVideo = false;

    PartialOutputFile partial(destinationPath);
    const QStringList arguments =
        audioExtractionArguments(sourcePath, partial.outputArguments(), audioStreamIndex, format);
    // Runs without a size plan, so an extracted track may be larger than its source, as a lossless
    // format can be.
    return runIntoDestination(ffmpeg, arguments, partial, expected, onHandle, onProgress);
}
