#include "media/MediaProbe.h"

#include "media/CodecDisplayName.h"
#include "media/LibavInput.h"
#include "media/NumberText.h"
#include "media/OutsideMedia.h"
#include "media/ProbeHelperPool.h"
#include "services/FileExtension.h"
#include "services/KlemvoLogger.h"
#include "services/Localization.h"
#include "services/ProcessRunner.h"
#include "media/FFmpegDecoders.h"
#include "media/TranscodeCapabilities.h"
#include "media/TranscodeError.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <cmath>

namespace MediaProbe {

namespace {

QString strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

bool isStreamOfType(const FFprobeOutput::Stream &stream, QLatin1String type)
{
    return stream.codec_type && *stream.codec_type == type;
}

bool dispositionFlag(const FFprobeOutput::Stream &stream, const QString &key)
{
    return stream.disposition && stream.disposition->value(key, 0) == 1;
}

std::optional<QString> languageTag(const FFprobeOutput::Stream &stream)
{
    if (!stream.tags)
        return std::nullopt;
    const auto found = stream.tags->constFind(QStringLiteral("language"));
    if (found == stream.tags->constEnd())
        return std::nullopt;
    return *found;
}

} // namespace

bool fallbackMayFollow(const std::exception_ptr &firstFailure)
{
    try {
        std::rethrow_exception(firstFailure);
    } catch (const ProbeHelperFailure &) {
        return false;
    } catch (...) {
    }
    return true;
}

const QSet<QString> &playableExtensions()
{
    static const QSet<QString> extensions{
        QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),
        QStringLiteral("m4a"), QStringLiteral("mp3"), QStringLiteral("wav"),
        QStringLiteral("aac"), QStringLiteral("aif"), QStringLiteral("aiff")};
    return extensions;
}

bool isDirectlyPlayable(bool hasVideo, bool hasAudio, const QString &extension,
                        const std::optional<QString> &videoCodec)
{
    if (!hasVideo && !hasAudio)
        return false;
    if (!playableExtensions().contains(extension))
        return false;
    if (!videoCodec)
        return true;
    return FFmpegDecoders::decodableVideoCodecs().contains(*videoCodec);
}

std::optional<QString> absoluteLocalPath(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QString path = url.toLocalFile();
    if (path.isEmpty())
        return std::nullopt;
    return QFileInfo(path).absoluteFilePath();
}

QStringList probeArguments(const QString &absolutePath)
{
    return {QStringLiteral("-v"),           QStringLiteral("quiet"),
            QStringLiteral("-print_format"), QStringLiteral("json"),
            QStringLiteral("-show_format"),  QStringLiteral("-show_streams"),
            absolutePath};
}

namespace {

// The checks every report source shares, before and after the report.
QString checkedPath(const QUrl &url)
{
    const std::optional<QString> path = absoluteLocalPath(url);
    if (!path)
        throw TranscodeError::ffmpegFailed({});
    if (const std::optional<LocalizedMessage> refused = OutsideMedia::refusal(*path))
        throw TranscodeError::unsupported(*refused);
    return *path;
}

MediaMetadata metadataOfReport(const QByteArray &report, const QUrl &url)
{
    const FFprobeOutput output = FFprobeOutput::decode(report);
    if (output.format.format_name && OutsideMedia::readsOtherFiles(*output.format.format_name))
        throw TranscodeError::unsupported(OutsideMedia::listFileMessage());
    return metadata(output, url);
}

} // namespace

MediaMetadata probe(const QUrl &url)
{
    if (ProbeHelperPool *pool = ProbeHelperPool::shared()) {
        try {
            return probeWithHelper(*pool, url);
        } catch (const ProcessLaunchError &error) {
            // A helper that cannot start leaves the probe to ffprobe.
            KlemvoLogger::process().log(KlemvoLogger::Level::warn,
                                        QStringLiteral("探测助手无法启动，改用 ffprobe：%1").arg(QString::fromUtf8(error.what())));
        }
    }
    return probeWithFFprobe(url);
}

MediaMetadata probeWithHelper(ProbeHelperPool &pool, const QUrl &url)
{
    const QString path = checkedPath(url);
    return metadataOfReport(pool.report(path), url);
}

MediaMetadata probeWithFFprobe(const QUrl &url)
{
    const std::optional<QString> ffprobe = ProcessRunner::ffprobePath();
    if (!ffprobe)
        throw TranscodeError::binaryMissing();
    const QString path = checkedPath(url);
    const ProcessResult result = ProcessRunner::run(*ffprobe, probeArguments(path), ProcessRunner::probeTimeLimit);
    if (result.exitCode != 0 || result.standardOutput.isEmpty())
        throw TranscodeError::ffmpegFailed(verbatimMessage(strictUtf8(result.standardError)));
    MediaMetadata metadata = metadataOfReport(result.standardOutput, url);
    // ffprobe leaves out a length the container does not state; the helper
    // measures it from the packets, and so does this path.
    if (!(metadata.duration > 0))
        metadata.duration = measuredDuration(url);
    return metadata;
}

double measuredDuration(const QUrl &url)
{
    const std::optional<QString> path = absoluteLocalPath(url);
    if (!path || OutsideMedia::refusal(*path))
        return 0;
    return libav::measuredLength(*path);
}

std::optional<FFprobeOutput::Stream> primaryVideoStream(const FFprobeOutput &output)
{
    for (const FFprobeOutput::Stream &stream : output.streams) {
        if (isStreamOfType(stream, QLatin1String("video")) && !stream.isCoverArt())
            return stream;
    }
    return std::nullopt;
}

MediaMetadata metadata(const FFprobeOutput &output, const QUrl &url)
{
    MediaMetadata m;
    const std::optional<FFprobeOutput::Stream> video = primaryVideoStream(output);

    std::optional<FFprobeOutput::Stream> firstAudio;
    for (const FFprobeOutput::Stream &stream : output.streams) {
        if (isStreamOfType(stream, QLatin1String("audio"))) {
            if (!firstAudio)
                firstAudio = stream;
            m.audioTracks << audioTrack(stream);
        } else if (isStreamOfType(stream, QLatin1String("subtitle"))) {
            m.subtitleTracks << subtitleTrack(stream);
        }
    }

    if (video) {
        m.width = video->width.value_or(0);
        m.height = video->height.value_or(0);
        if (std::fabs(std::fmod(video->rotation(), 180.0)) == 90.0)
            std::swap(m.width, m.height);
        if (video->codec_name)
            m.videoCodec = codecDisplayName(*video->codec_name);
        m.videoStreamIndex = video->index;
        if (video->r_frame_rate)
            m.frameRate = parseFrameRate(*video->r_frame_rate);
        if (const std::optional<qint64> bitsPerSecond = video->statedBitRate())
            m.videoBitrateKbps = *bitsPerSecond / 1000;
    }
    if (firstAudio && firstAudio->codec_name)
        m.audioCodec = codecDisplayName(*firstAudio->codec_name);

    m.duration = output.format.seconds().value_or(0);
    if (const std::optional<qint64> size = output.format.bytes())
        m.fileSize = *size;
    else
        m.fileSize = fileSize(url);

    m.containerFormat = output.format.format_name;
    const QString extension = lowerExtension(url.fileName());
    m.sourceFileExtension = extension;

    m.isPlayable = isDirectlyPlayable(video.has_value(), firstAudio.has_value(), extension, m.videoCodec);
    return m;
}

std::optional<double> parseFrameRate(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.size() == 2) {
        const std::optional<double> numerator = parseDecimalText(pieces[0]);
        const std::optional<double> denominator = parseDecimalText(pieces[1]);
        if (numerator && denominator && *denominator > 0)
            return *numerator / *denominator;
    }
    return parseDecimalText(text);
}

qint64 fileSize(const QUrl &url)
{
    const std::optional<QString> path = absoluteLocalPath(url);
    if (!path)
        return 0;
    const QFileInfo info(*path);
    return info.isFile() ? info.size() : 0;
}

AudioTrackInfo audioTrack(const FFprobeOutput::Stream &stream)
{
    AudioTrackInfo track;
    track.id = stream.index;
    track.language = languageTag(stream);
    track.codec = stream.codec_name ? codecDisplayName(*stream.codec_name) : localized("未知");
    if (stream.channel_layout)
        track.channelLayout = stream.channel_layout;
    else if (stream.channels)
        track.channelLayout = QString::number(*stream.channels) + QStringLiteral("ch");
    track.bitrate = stream.statedBitRate();
    track.isDefault = dispositionFlag(stream, QStringLiteral("default"));
    return track;
}

SubtitleTrackInfo subtitleTrack(const FFprobeOutput::Stream &stream)
{
    SubtitleTrackInfo track;
    track.id = stream.index;
    track.language = languageTag(stream);
    track.codec = stream.codec_name ? codecDisplayName(*stream.codec_name) : localized("未知");
    if (stream.codec_name)
        track.rawCodec = stream.codec_name->toLower();
    track.isDefault = dispositionFlag(stream, QStringLiteral("default"));
    track.isForced = dispositionFlag(stream, QStringLiteral("forced"));
    return track;
}

} // namespace MediaProbe
