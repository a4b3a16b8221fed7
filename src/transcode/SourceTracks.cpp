/*
 * Reduces ffprobe's JSON report on a media file to a duration and at most one video and one audio
 * track. load() first checks the path, then takes a report from the shared helper pool or, failing
 * that, from an ffprobe process, and passes either one to parse(). parse() reads the streams
 * through the small helpers, which turn missing or malformed values into zero or an empty
 * optional, so a bad field does not fail the whole report.
 */
#include "transcode/SourceTracks.h"

#include "media/OutsideMedia.h"

#include "media/ProbeHelperPool.h"
#include "services/ProcessRunner.h"
#include "transcode/FFmpegTranscodeEngine.h"
#include "transcode/OutputLocations.h"
#include "transcode/StrictUtf8.h"
#include "media/TranscodeError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// ffprobe writes most numbers as text ("48000", "1.500000").
std::optional<double> number(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    const double parsed = value.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(parsed) ? std::optional<double>(parsed) : std::nullopt;
}

// The first Display Matrix entry decides, even when its rotation is unreadable and counts as 0;
// the rotate tag is consulted only when there is no such entry.
double rotationOf(const QJsonObject &stream)
{
    const QJsonArray sideData = stream.value(QLatin1String("side_data_list")).toArray();
    for (const QJsonValue &entry : sideData) {
        const QJsonObject side = entry.toObject();
        if (side.value(QLatin1String("side_data_type")).toString() == QLatin1String("Display Matrix"))
            return number(side.value(QLatin1String("rotation"))).value_or(0);
    }
    return number(stream.value(QLatin1String("tags")).toObject().value(QLatin1String("rotate"))).value_or(0);
}

// The stream's bit rate, or the one a Matroska muxer left in its tags.
std::optional<double> dataRateOf(const QJsonObject &stream)
{
    if (const auto rate = number(stream.value(QLatin1String("bit_rate"))))
        return rate;
    const QJsonObject tags = stream.value(QLatin1String("tags")).toObject();
    // Keys are compared one by one because their case varies and a language may follow, as in
    // "BPS-eng". The first match is final, even if its value is not a number.
    for (const QString &key : tags.keys()) {
        if (key.compare(QLatin1String("BPS"), Qt::CaseInsensitive) == 0
            || key.startsWith(QLatin1String("BPS-"), Qt::CaseInsensitive))
            return number(tags.value(key));
    }
    return std::nullopt;
}

// The stream's own rate; the average when the stated one is missing or
// implausible (some files state their time base there).
std::optional<FrameRate> frameRateOf(const QJsonObject &stream)
{
    // A stated 90000/1 is far over the limit of 1000, so the loop moves on to the average, which
    // must pass the same test.
    for (const char *key : {"r_frame_rate", "avg_frame_rate"}) {
        const std::optional<FrameRate> rate = FrameRate::parse(stream.value(QLatin1String(key)).toString());
        if (rate && rate->framesPerSecond() <= 1000)
            return rate;
    }
    return std::nullopt;
}

// ffprobe lists an embedded cover picture as a video stream with this disposition, so without the
// check a song's artwork could become its video track.
bool isCoverArt(const QJsonObject &stream)
{
    return stream.value(QLatin1String("disposition")).toObject().value(QLatin1String("attached_pic")).toInt() == 1;
}

} // namespace

QSize SourceVideoTrack::displaySize() const
{
    // fmod() drops half turns and keeps the sign: 270 leaves 90 and -90 stays -90, so both turn
    // 1920x1080 into 1080x1920, while 180 leaves 0 and changes nothing. The comparison is exact,
    // so 89.9 keeps the stored size.
    if (std::fabs(std::fmod(rotation, 180.0)) == 90.0)
        return storedSize.transposed();
    return storedSize;
}

QStringList SourceTracks::probeArguments(const QString &absolutePath)
{
    // The error log level matters because load() builds its failure message from standard error.
    return {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"), QStringLiteral("json"),
            QStringLiteral("-show_format"), QStringLiteral("-show_streams"),
            OutputLocations::ffmpegFileArgument(absolutePath)};
}

std::optional<SourceTracks> SourceTracks::parse(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Empty output is a parse error as well, so a probe that printed nothing also ends here.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();

    SourceTracks tracks;
    // An unreadable duration becomes 0 instead of failing the report, so callers must take 0 as
    // possibly unknown.
    tracks.duration = number(root.value(QLatin1String("format")).toObject().value(QLatin1String("duration")))
                          .value_or(0);
    const QJsonArray streams = root.value(QLatin1String("streams")).toArray();
    for (const QJsonValue &entry : streams) {
        const QJsonObject stream = entry.toObject();
        const QString type = stream.value(QLatin1String("codec_type")).toString();
        const int index = stream.value(QLatin1String("index")).toInt(-1);
        if (index < 0)
            continue;
        // The first stream of each type wins. With cover art at index 0 and videos at 1 and 2, the
        // art leaves the slot empty and stream 1 fills it.
        if (type == QLatin1String("video") && !tracks.video && !isCoverArt(stream)) {
            SourceVideoTrack video;
            video.streamIndex = index;
            video.storedSize = QSize(stream.value(QLatin1String("width")).toInt(),
                                     stream.value(QLatin1String("height")).toInt());
            video.rotation = rotationOf(stream);
            video.frameRate = frameRateOf(stream);
            video.estimatedDataRate = dataRateOf(stream);
            tracks.video = video;
        } else if (type == QLatin1String("audio") && !tracks.audio) {
            SourceAudioTrack audio;
            audio.streamIndex = index;
            audio.channels = stream.value(QLatin1String("channels")).toInt();
            // ffprobe writes the sample rate as text but the channel count as a JSON number, hence
            // the different reads.
            audio.sampleRate = int(number(stream.value(QLatin1String("sample_rate"))).value_or(0));
            audio.estimatedDataRate = dataRateOf(stream);
            tracks.audio = audio;
        }
    }
    // A report without usable streams still succeeds, with both tracks empty.
    return tracks;
}

SourceTracks SourceTracks::load(const QString &ffprobe, const QString &absolutePath)
{
    // Comes before both probes so that a refused path reaches neither of them.
    if (const std::optional<QString> refused = OutsideMedia::refusal(absolutePath))
        throw TranscodeError::unsupported(*refused);
    // The probe helper answers in a few milliseconds where starting ffprobe
    // takes a fifth of a second before every export. A file it cannot
    // answer for goes to ffprobe as before, which also words the failure.
    if (ProbeHelperPool *pool = ProbeHelperPool::shared()) {
        // The empty catches let a helper failure fall through to ffprobe, as does a report that
        // parse() rejects; other exception types still leave load().
        try {
            if (const std::optional<SourceTracks> tracks = parse(pool->report(absolutePath)))
                return *tracks;
        } catch (const TranscodeError &) {
        } catch (const ProcessLaunchError &) {
        }
    }
    ProcessResult result;
    try {
        result = ProcessRunner::run(ffprobe, probeArguments(absolutePath), ProcessRunner::probeTimeLimit);
    } catch (const ProcessLaunchError &error) {
        throw TranscodeError::ffmpegFailed(QString::fromUtf8(error.what()));
    }
    const QString errorText = decodeStrictUtf8(result.standardError);
    // A process killed by a signal counts as failed whatever its exit code says.
    if (result.exitCode != 0 || result.endedBySignal)
        throw TranscodeError::ffmpegFailed(FFmpegTranscodeEngine::failureMessage(errorText));
    const std::optional<SourceTracks> tracks = parse(result.standardOutput);
    if (!tracks)
        throw TranscodeError::ffmpegFailed(FFmpegTranscodeEngine::failureMessage(errorText));
    return *tracks;
}
