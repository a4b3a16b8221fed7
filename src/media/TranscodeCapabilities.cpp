/*
 * Answers which containers can hold a file's streams without re-encoding, from fixed tables of
 * codec labels per container. remuxCapability() checks the container, then video, then audio;
 * subtitleWriting() settles subtitles separately. holds() joins both for the streams gathered by
 * streamCodecs(), and the two functions after it use holds() to choose a container or filter a
 * list. The tables are built on first use and keyed by lower-case container names, while codec
 * labels must match exactly, case included.
 */
#include "media/TranscodeCapabilities.h"

#include "media/CodecDisplayName.h"
#include "media/MediaMetadata.h"
#include "services/FileExtension.h"
#include "services/Localization.h"

namespace {

QSet<QString> setOf(std::initializer_list<const char *> names)
{
    QSet<QString> set;
    for (const char *name : names)
        set.insert(QString::fromUtf8(name));
    return set;
}

} // namespace

namespace TranscodeCapabilities {

const QSet<QString> &readableExtensions()
{
    static const QSet<QString> extensions = setOf(
        {"mp4", "mov", "m4v", "mkv", "avi", "flv", "ts", "m2ts", "webm", "wmv",
         "mpg", "mpeg", "3gp", "mp3", "m4a", "aac", "wav", "flac", "ogg", "opus"});
    return extensions;
}

const QSet<QString> &writableContainers()
{
    static const QSet<QString> containers = setOf({"mp4", "mov", "mkv"});
    return containers;
}

const QHash<QString, QSet<QString>> &remuxVideoCodecs()
{
    static const QHash<QString, QSet<QString>> table{
        {QStringLiteral("mp4"), setOf({"H.264", "HEVC", "MPEG-2", "MPEG-4", "VP9", "AV1"})},
        {QStringLiteral("mov"), setOf({"H.264", "HEVC", "MPEG-2", "MPEG-4", "ProRes", "Theora"})},
        {QStringLiteral("mkv"),
         setOf({"H.264", "HEVC", "MPEG-2", "MPEG-4", "ProRes", "VP8", "VP9", "AV1", "Theora"})},
    };
    return table;
}

const QHash<QString, QSet<QString>> &remuxAudioCodecs()
{
    static const QHash<QString, QSet<QString>> table{
        // As this ffmpeg's muxers take a stream copy: MP4 has no tag for raw
        // PCM and takes FLAC only as experimental; MOV has no tag for Opus.
        {QStringLiteral("mp4"), setOf({"AAC", "MP3", "AC-3", "E-AC-3", "ALAC", "Vorbis", "Opus"})},
        {QStringLiteral("mov"), setOf({"AAC", "MP3", "AC-3", "E-AC-3", "ALAC", "Vorbis", "PCM"})},
        {QStringLiteral("mkv"),
         setOf({"AAC", "MP3", "AC-3", "E-AC-3", "ALAC", "FLAC", "Vorbis", "PCM", "Opus", "DTS", "TrueHD"})},
    };
    return table;
}

const QHash<QString, QSet<QString>> &remuxSubtitleCodecs()
{
    static const QHash<QString, QSet<QString>> table{
        {QStringLiteral("mkv"), setOf({"SRT", "ASS", "PGS"})},
    };
    return table;
}

const QSet<QString> &mp4FamilyExtensions()
{
    static const QSet<QString> extensions = setOf({"mp4", "mov", "m4v"});
    return extensions;
}

// Goes by the name alone; the file is not opened.
bool canRead(const QSet<QString> &readable, const QUrl &url)
{
    return readable.contains(lowerExtension(url.fileName()));
}

RemuxCapability remuxCapability(const QSet<QString> &writable,
                                const std::optional<QString> &videoCodec,
                                const QStringList &audioCodecs, const QString &container)
{
    const QString lower = container.toLower();
    if (!writable.contains(lower))
        return RemuxCapability::incompatible(localizedMessageFormat("不支持写出 .%1$@ 封装", {verbatimMessage(lower)}));

    const QString upper = lower.toUpper();
    const auto videoEntry = remuxVideoCodecs().constFind(lower);
    // A file without video passes, and so does a container that has no entry in the video table.
    if (videoCodec && videoEntry != remuxVideoCodecs().constEnd()
        && !videoEntry->contains(*videoCodec)) {
        return RemuxCapability::incompatible(localizedMessageFormat(
            "视频编码 %1$@ 与 %2$@ 封装不兼容，需要重新编码", {verbatimMessage(*videoCodec), verbatimMessage(upper)}));
    }

    // Here a container missing from the table gives an empty set, so any audio track is refused. A
    // new writable container therefore needs an audio entry.
    const QSet<QString> audio = remuxAudioCodecs().value(lower);
    for (const QString &codec : audioCodecs) {
        // The first codec that does not fit decides the message; later ones are not reported.
        if (!audio.contains(codec)) {
            return RemuxCapability::incompatible(localizedMessageFormat(
                "音频编码 %1$@ 与 %2$@ 封装不兼容，需要重新编码音频", {verbatimMessage(codec), verbatimMessage(upper)}));
        }
    }
    return RemuxCapability::compatible();
}

// Tells how a subtitle is to be written, or nothing if the container cannot take it: SRT gives
// "copy" for mkv and "mov_text" for mp4, while PGS in mp4 gives nothing.
std::optional<QString> subtitleWriting(const QString &codec, const QString &container)
{
    const QString lower = container.toLower();
    if (remuxSubtitleCodecs().value(lower).contains(codec))
        return QStringLiteral("copy");
    // MP4 and MOV carry text subtitles in their own text format; the label
    // of that format is the interface language's.
    const bool text = codec == QLatin1String("SRT") || codec == QLatin1String("ASS")
                      || codec == codecDisplayName(QStringLiteral("mov_text"));
    // Includes m4v, which writableContainers() does not, so an answer here does not mean that
    // holds() accepts the container.
    if (text && mp4FamilyExtensions().contains(lower))
        return QStringLiteral("mov_text");
    return std::nullopt;
}

bool supportsSubtitleCodec(const QString &codec, const QString &container)
{
    return subtitleWriting(codec, container).has_value();
}

StreamCodecs streamCodecs(const MediaMetadata &metadata)
{
    StreamCodecs codecs;
    codecs.video = metadata.videoCodec;
    // The single audioCodec counts only when no tracks are listed, so a codec is not entered twice
    // for one stream. Two AAC tracks do give two entries.
    if (!metadata.audioTracks.isEmpty()) {
        for (const AudioTrackInfo &track : metadata.audioTracks)
            codecs.audio << track.codec;
    } else if (metadata.audioCodec) {
        codecs.audio << *metadata.audioCodec;
    }
    for (const SubtitleTrackInfo &track : metadata.subtitleTracks)
        codecs.subtitles << track.codec;
    return codecs;
}

// Every stream has to fit, and one unsuitable subtitle is enough for a no: H.264 with AAC fits
// mp4, but not with a PGS track added.
bool holds(const QString &container, const StreamCodecs &streams)
{
    if (!remuxCapability(writableContainers(), streams.video, streams.audio, container).isCompatible())
        return false;
    for (const QString &codec : streams.subtitles)
        if (!supportsSubtitleCodec(codec, container))
            return false;
    return true;
}

QString containerHolding(const QString &preferred, const StreamCodecs &streams)
{
    // The fallback is not itself put through holds(), so getting mkv back does not prove that the
    // streams fit it. The result is lower case in either case.
    return holds(preferred, streams) ? preferred.toLower() : QStringLiteral("mkv");
}

QStringList containersHolding(const QStringList &offered, const StreamCodecs &streams)
{
    QStringList held;
    // Keeps the order and spelling of the offered names, and may end up empty since no fallback is
    // added.
    for (const QString &container : offered)
        if (holds(container, streams))
            held << container;
    return held;
}

} // namespace TranscodeCapabilities
