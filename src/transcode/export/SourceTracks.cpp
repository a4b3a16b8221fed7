/*
 * Finds out which tracks of a source file a cut export will use. load asks the probe helper first
 * and falls back to running ffprobe; both reports go through parse, which picks the tracks.
 * loadWithStartTimes builds on load and adds each track's start and end from two more reads of the
 * file, matched by stream index. The result is a plain value in which unknown figures are zero or
 * empty.
 */
#include "transcode/export/SourceTracks.h"

#include "media/DecodingError.h"
#include "media/FFprobeOutput.h"
#include "media/MediaProbe.h"
#include "media/NumberText.h"
#include "media/OutsideMedia.h"
#include "media/ProbeHelperPool.h"
#include "services/ProcessRunner.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"
#include "transcode/engine/OutputCheck.h"
#include "transcode/common/OutputLocations.h"
#include "transcode/common/StrictUtf8.h"
#include "transcode/common/StreamStartTimes.h"
#include "media/TranscodeError.h"

#include <cmath>

namespace {

// The stream's own rate; the average when the stated one is missing or
// implausible (some files state their time base there).
std::optional<FrameRate> frameRateOf(const FFprobeOutput::Stream &stream)
{
    for (const std::optional<QString> &text : {stream.r_frame_rate, stream.avg_frame_rate}) {
        const std::optional<FrameRate> rate = text ? FrameRate::parse(*text) : std::nullopt;
        // A stated rate of 90000/1 is passed over here, and an average of 30000/1001 is then taken
        // instead.
        if (rate && rate->framesPerSecond() <= 1000)
            return rate;
    }
    return std::nullopt;
}

// The stream's bit rate, or the one a Matroska muxer left in its tags.
std::optional<double> dataRateOf(const FFprobeOutput::Stream &stream)
{
    // The stream's own figure wins; the tag is only consulted when there is none.
    std::optional<qint64> rate = stream.statedBitRate();
    if (!rate)
        rate = stream.taggedBitRate();
    return rate ? std::optional<double>(double(*rate)) : std::nullopt;
}

} // namespace

QSize SourceVideoTrack::displaySize() const
{
    // fmod keeps the sign, so fabs is needed for -90. Both -90 and 270 give 90 and swap the sides;
    // 180 gives 0 and does not. An angle such as 89.5 leaves the size as stored.
    if (std::fabs(std::fmod(rotation, 180.0)) == 90.0)
        return storedSize.transposed();
    return storedSize;
}

QStringList SourceTracks::probeArguments(const QString &absolutePath)
{
    // At level "error", standard error carries only failures, which is the text load puts into its
    // exception.
    return {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"), QStringLiteral("json"),
            QStringLiteral("-show_format"), QStringLiteral("-show_streams"),
            OutputLocations::ffmpegFileArgument(absolutePath)};
}

std::optional<SourceTracks> SourceTracks::parse(const QByteArray &json)
{
    FFprobeOutput report;
    try {
        report = FFprobeOutput::decode(json);
    } catch (const DecodingError &) {
        return std::nullopt;
    }

    SourceTracks tracks;
    // A missing length becomes 0, which load takes as the sign to measure it.
    tracks.duration = report.format.seconds().value_or(0);
    tracks.formatName = report.format.format_name.value_or(QString());
    for (const FFprobeOutput::Stream &stream : report.streams) {
        // Without a valid index or a type, a stream can be neither addressed nor sorted into
        // picture or sound.
        if (stream.index < 0 || !stream.codec_type)
            continue;
        const int index = int(stream.index);
        // The first match wins and later streams of the same type are ignored. Cover art does not
        // take the place, so a real picture stream after it is still found.
        if (*stream.codec_type == QLatin1String("video") && !tracks.video && !stream.isCoverArt()) {
            SourceVideoTrack video;
            video.streamIndex = index;
            video.storedSize = QSize(int(stream.width.value_or(0)), int(stream.height.value_or(0)));
            video.rotation = stream.rotation();
            video.frameRate = frameRateOf(stream);
            video.estimatedDataRate = dataRateOf(stream);
            tracks.video = video;
        } else if (*stream.codec_type == QLatin1String("audio") && !tracks.audio) {
            SourceAudioTrack audio;
            audio.streamIndex = index;
            audio.channels = int(stream.channels.value_or(0));
            // The report gives the sample rate as text; missing or unreadable text becomes 0,
            // which stands for unknown.
            audio.sampleRate = stream.sample_rate ? int(parseDecimalText(*stream.sample_rate).value_or(0)) : 0;
            audio.estimatedDataRate = dataRateOf(stream);
            tracks.audio = audio;
        }
    }
    // A report with neither track is still a valid result, so callers have to check both.
    return tracks;
}

SourceTracks SourceTracks::load(const QString &ffprobe, const QString &absolutePath)
{
    // Comes before the helper and ffprobe, so neither is asked about a refused path.
    if (const std::optional<LocalizedMessage> refused = OutsideMedia::refusal(absolutePath))
        throw TranscodeError::unsupported(*refused);
    // The probe helper answers in a few milliseconds where starting ffprobe
    // takes a fifth of a second before every export. A file it cannot
    // answer for goes to ffprobe as before, which also words the failure.
    if (ProbeHelperPool *pool = ProbeHelperPool::shared()) {
        // A helper that fails, cannot be started or returns an unusable report leads on to
        // ffprobe; its own error is dropped.
        try {
            if (const std::optional<SourceTracks> tracks = parse(pool->report(absolutePath)))
                return *tracks;
        } catch (const TranscodeError &) {
        } catch (const ProcessLaunchError &) {
        }
    }
    ProcessResult result;
    try {
        // A launch failure is rethrown as a TranscodeError, so callers need not handle the process
        // error type.
        result = ProcessRunner::run(ffprobe, probeArguments(absolutePath), ProcessRunner::probeTimeLimit);
    } catch (const ProcessLaunchError &error) {
        throw TranscodeError::ffmpegFailed(verbatimMessage(QString::fromUtf8(error.what())));
    }
    const QString errorText = decodeStrictUtf8(result.standardError);
    // A process ended by a signal counts as failed whatever its exit code says.
    if (result.exitCode != 0 || result.endedBySignal)
        throw TranscodeError::ffmpegFailed(FFmpegTranscodeEngine::failureMessage(errorText));
    std::optional<SourceTracks> tracks = parse(result.standardOutput);
    if (!tracks)
        throw TranscodeError::ffmpegFailed(FFmpegTranscodeEngine::failureMessage(errorText));
    // ffprobe leaves out a length the container does not state (the
    // helper's report holds it measured).
    if (!(tracks->duration > 0))
        tracks->duration = MediaProbe::measuredDuration(QUrl::fromLocalFile(absolutePath));
    return *tracks;
}

SourceTracks SourceTracks::loadWithStartTimes(const QString &ffprobe, const QString &absolutePath)
{
    SourceTracks tracks = load(ffprobe, absolutePath);
    const QHash<int, double> starts = StreamStartTimes::read(absolutePath);
    const std::optional<OutputCheck::Shape> shape = OutputCheck::read(absolutePath);
    // The shape places streams on the file's own clock; the starts count
    // from the file's start.
    const auto endOf = [&](int streamIndex) -> std::optional<double> {
        if (!shape || !shape->streamTimes.contains(streamIndex))
            return std::nullopt;
        // With a file clock starting at 1.4 seconds, a stream ending at 11.4 gets the end time 10.
        // A result of zero or less is treated as unknown.
        const double end = shape->streamTimes.value(streamIndex).end - shape->startTime;
        return end > 0 ? std::optional<double>(end) : std::nullopt;
    };
    if (tracks.video) {
        // A stream missing from the table is taken to start with the file.
        tracks.video->startTime = starts.value(tracks.video->streamIndex, 0.0);
        tracks.video->endTime = endOf(tracks.video->streamIndex);
    }
    if (tracks.audio) {
        tracks.audio->startTime = starts.value(tracks.audio->streamIndex, 0.0);
        tracks.audio->endTime = endOf(tracks.audio->streamIndex);
    }
    return tracks;
}
