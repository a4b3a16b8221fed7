// Soft-subtitle muxing: the cues go to a temporary SRT file that ffmpeg
// muxes beside the copied picture and sound.
#include "transcode/engine/FFmpegTranscodeEngine.h"

#include "services/AtomicTextFile.h"
#include "services/ListText.h"
#include "services/Localization.h"
#include "subtitles/text/SRTCodec.h"
#include "subtitles/text/SubtitleSoftPlan.h"
#include "transcode/engine/CuesWithinMedia.h"
#include "transcode/engine/HEVCStreamProbe.h"
#include "transcode/common/PartialOutputFile.h"
#include "services/PrivateTemporaryFolder.h"

#include <QFile>
#include <QUuid>

#include <QtConcurrent/QtConcurrentRun>

// The lambda copies the arguments, so they outlive this call, but it holds the engine only as a
// pointer: the engine must live until the task on `pool_` has ended.
QFuture<TranscodeResult> FFmpegTranscodeEngine::muxSoftSubtitles(const QUrl &source, const QUrl &destination,
                                                                 const SubtitleSoftPlan &plan,
                                                                 const QString &container, bool optimizeForStreaming,
                                                                 HandleCallback onHandle, ProgressCallback onProgress)
{
    return QtConcurrent::run(&pool_, [=, this] {
        return runMuxSoftSubtitles(source, destination, plan, container, optimizeForStreaming, onHandle, onProgress);
    });
}

// Runs on a worker thread and blocks until ffmpeg ends. The refusals that need no temporary file
// come first, so those returns leave nothing to remove.
TranscodeResult FFmpegTranscodeEngine::runMuxSoftSubtitles(const QUrl &source, const QUrl &destination,
                                                           const SubtitleSoftPlan &plan, const QString &container,
                                                           bool optimizeForStreaming, const HandleCallback &onHandle,
                                                           const ProgressCallback &onProgress)
{
    const std::optional<QString> ffmpeg = tools_.ffmpeg ? tools_.ffmpeg() : std::nullopt;
    if (!ffmpeg)
        return TranscodeResult::failed(TranscodeFailure::transcode(TranscodeError::binaryMissing()));
    if (plan.cues.isEmpty())
        return TranscodeResult::failed(
            TranscodeFailure::transcode(TranscodeError::unsupported(localizedMessage("没有可封装的字幕内容"))));
    RunStart start;
    if (auto failure = prepare(source, destination, &start))
        return TranscodeResult::failed(*failure);
    const auto &[located, sourcePath, destinationPath] = start;
    // The source's own subtitle tracks are dropped; only picture and sound
    // set the length, and the cues end with them: the copy is as long as
    // the source, whatever the document's last cue says.
    const std::optional<OutputCheck::Shape> shape = OutputCheck::read(sourcePath);
    // An unreadable source gives an empty shape, which asks nothing of the output. Otherwise the
    // length spans the kept streams: a picture of 0 to 20 s with sound of 0 to 18 s gives 20.
    OutputCheck::Shape expected = OutputCheck::expectedFrom(
        shape, shape ? shape->videoStreams + shape->audioStreams : QList<int>{}, std::nullopt);
    // Also sets an upper bound, since a cue running on would lengthen the whole file. For 20 s the
    // check allows 1 s more, for 100 s it allows 2. An unknown length (0) sets no bound.
    if (expected.duration > 0)
        expected.longestDuration = expected.duration;
    int endsBeforeStart = 0;
    const SubtitleSoftPlan within = CuesWithinMedia::clipped(plan, expected.duration, &endsBeforeStart);
    const LocalizedMessage leftOut =
        endsBeforeStart > 0 ? CuesWithinMedia::endsBeforeStartNotice(endsBeforeStart) : LocalizedMessage();
    // The plan had cues, but clipping may have left none; the message then adds how many were left
    // out, when that is the reason.
    if (within.cues.isEmpty()) {
        return TranscodeResult::failed(TranscodeFailure::transcode(
            TranscodeError::unsupported(linesMessage({localizedMessage("没有可封装的字幕内容"), leftOut}))));
    }

    const std::optional<QString> folder = PrivateTemporaryFolder::path();
    if (!folder)
        return TranscodeResult::failed(TranscodeFailure::fileSystem(localizedMessage("无法创建临时文件夹")));
    // A fresh UUID for each run keeps runs at the same time from writing over each other's cues.
    const QString subtitlePath = *folder + QLatin1Char('/')
                                 + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                 + QStringLiteral(".srt");
    if (const std::optional<LocalizedMessage> reason =
            writeTextFileAtomically(subtitlePath, SRTCodec::serialize(within.cues, within.markedIndices)))
        return TranscodeResult::failed(TranscodeFailure::fileSystem(reason.value()));

    // Every video stream is mapped first, in file order: an HEVC picture's
    // output position is its place among them.
    QList<int> tagPositions;
    // The probe is skipped only when the source was read and holds no HEVC picture; an unreadable
    // shape still gets probed. Positions count video streams alone: H.264 followed by HEVC gives
    // [false, true], so position 1 is tagged, whatever that stream's index in the file. A failed
    // probe tags nothing.
    if (wantsHEVCTags(destinationPath) && (!shape || !shape->hevcVideoStreams.isEmpty())) {
        const QList<bool> hevc = inProcessVideoStreamsAreHEVC(sourcePath).value_or(QList<bool>{});
        for (qsizetype position = 0; position < hevc.size(); ++position)
            if (hevc.at(position))
                tagPositions << int(position);
    }
    PartialOutputFile partial(destinationPath);
    const QStringList arguments =
        softSubtitleArguments(sourcePath, subtitlePath, partial.outputArguments(), container,
                              wantsFastStart(optimizeForStreaming, destinationPath), tagPositions);
    TranscodeResult result = runIntoDestination(located, arguments, partial, expected, onHandle, onProgress);
    // ffmpeg reads this file during the run, so it goes only afterwards, whether the run succeeded
    // or failed.
    QFile::remove(subtitlePath);
    // Cues left out don't fail the job; they are told ahead of any notice the run itself left.
    if (result.succeeded())
        result.notice = linesMessage({leftOut, result.notice});
    return result;
}
