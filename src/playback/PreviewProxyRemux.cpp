/*
 * Builds the ffmpeg command line for a proxy and turns its output times into progress. The codec
 * labels in the metadata decide whether the sound is copied or re-encoded, and container() and
 * ffmpegArguments() share that decision so the muxer fits the streams written.
 */
#include "playback/PreviewProxyRemux.h"

#include "media/TranscodeCapabilities.h"
#include "transcode/common/OutputLocations.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace PreviewProxyRemux {

const QStringList &copyableAudioCodecs()
{
    static const QStringList codecs{QStringLiteral("AAC"),  QStringLiteral("MP3"),  QStringLiteral("AC-3"),
                                    QStringLiteral("E-AC-3"), QStringLiteral("FLAC"), QStringLiteral("ALAC")};
    return codecs;
}

namespace {

QStringList audioCodecsOf(const MediaMetadata &metadata)
{
    QStringList audioCodecs;
    // The per-track list wins; the single codec field counts only when no tracks are listed.
    if (!metadata.audioTracks.isEmpty()) {
        for (const AudioTrackInfo &track : metadata.audioTracks)
            audioCodecs << track.codec;
    } else if (metadata.audioCodec) {
        audioCodecs << *metadata.audioCodec;
    }
    return audioCodecs;
}

bool copiesAudio(const QStringList &audioCodecs)
{
    // One codec outside the list makes the answer false for the whole file. With no audio codecs
    // it is true, so a silent file takes the copy branch.
    return std::all_of(audioCodecs.cbegin(), audioCodecs.cend(),
                       [](const QString &codec) { return copyableAudioCodecs().contains(codec); });
}

} // namespace

QString container(const MediaMetadata &metadata)
{
    TranscodeCapabilities::StreamCodecs streams;
    streams.video = metadata.videoCodec;
    const QStringList audioCodecs = audioCodecsOf(metadata);
    // Re-encoded sound is described as AAC, because that is what the output will hold, not the
    // source codec.
    streams.audio = copiesAudio(audioCodecs) ? audioCodecs : QStringList{QStringLiteral("AAC")};
    return TranscodeCapabilities::containerHolding(QStringLiteral("mp4"), streams);
}

QStringList ffmpegArguments(const QString &sourcePath, const MediaMetadata &metadata, const QString &outputPath)
{
    QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-v"),      QStringLiteral("error"),
                          QStringLiteral("-progress"), QStringLiteral("pipe:1"), QStringLiteral("-nostats"),
                          QStringLiteral("-y"),        QStringLiteral("-i"),     OutputLocations::ffmpegFileArgument(sourcePath)};
    if (metadata.videoStreamIndex)
        arguments << QStringLiteral("-map") << QStringLiteral("0:%1").arg(*metadata.videoStreamIndex);
    else if (metadata.videoCodec)
        arguments << QStringLiteral("-map") << QStringLiteral("0:V:0");
    // The question mark makes the audio map optional; without it ffmpeg would fail on a file that
    // has no sound.
    arguments << QStringLiteral("-map") << QStringLiteral("0:a?");
    arguments << QStringLiteral("-c:v") << QStringLiteral("copy");
    if (metadata.videoCodec == QStringLiteral("HEVC"))
        arguments << QStringLiteral("-tag:v") << QStringLiteral("hvc1");

    const bool copyAudio = copiesAudio(audioCodecsOf(metadata));
    if (copyAudio)
        arguments << QStringLiteral("-c:a") << QStringLiteral("copy");
    else
        arguments << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a") << QStringLiteral("192k");

    const bool matroska = container(metadata) == QLatin1String("mkv");
    arguments << QStringLiteral("-sn") << QStringLiteral("-dn") << QStringLiteral("-f")
              << (matroska ? QStringLiteral("matroska") : QStringLiteral("mp4"))
              << OutputLocations::ffmpegFileArgument(outputPath);
    return arguments;
}

QString partialPath(const QString &outputPath)
{
    // Keeps the real extension last and inserts ".part" before it, the ending isPartialName()
    // looks for.
    const QFileInfo info(outputPath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".part.") + info.suffix());
}

bool isPartialName(const QString &fileName)
{
    return fileName.endsWith(QStringLiteral(".part.mp4")) || fileName.endsWith(QStringLiteral(".part.mkv"));
}

ProgressReporter::ProgressReporter(double duration, QString sourceName, std::function<void(double)> onProgress, Log log)
    : duration_(duration), sourceName_(std::move(sourceName)), onProgress_(std::move(onProgress)), log_(std::move(log))
{
}

void ProgressReporter::report(double seconds)
{
    // An unknown or zero duration gives no fraction, so such a run reports nothing.
    if (!std::isfinite(seconds) || !std::isfinite(duration_) || duration_ <= 0)
        return;
    double fraction = seconds / duration_;
    if (std::isnan(fraction))
        fraction = 0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    // For a 200 s file, 51 s gives the fraction 0.255 and percent 25. Coming from 24, that calls
    // onProgress_ with 0.255 but logs nothing, since both lie in the twenties band; going from 29
    // to 30 logs too.
    const int percent = std::clamp(static_cast<int>(fraction * 100), 0, 100);
    if (percent == lastPercent_)
        return;
    if ((lastPercent_ < 0 || percent / 10 != lastPercent_ / 10) && log_)
        log_(QStringLiteral("remux progress %1 %2%").arg(sourceName_).arg(percent));
    lastPercent_ = percent;
    if (onProgress_)
        onProgress_(fraction);
}

} // namespace PreviewProxyRemux
