/*
 * Decides from probed metadata, before anything runs, whether a file's streams can go into a
 * container as they are. Both public functions gather the sound codecs the same way and ask the
 * engine's tables about picture and sound first. They part over subtitles: a compression that
 * keeps the streams leaves out a track the container can't hold, while a full stream copy is
 * refused because of it.
 */
#include "transcode/engine/StreamCopyCheck.h"

#include "services/Localization.h"
#include "transcode/engine/TranscodeEngine.h"

namespace {

LocalizedMessage subtitleLabel(const SubtitleTrackInfo &track)
{
    if (!track.codec.isEmpty())
        return verbatimMessage(track.codec);
    return track.rawCodec ? verbatimMessage(*track.rawCodec) : localizedMessage("未知编码");
}

// The single `audioCodec` counts only when no tracks are listed. A codec can therefore be known
// with no stream index to go with it, which `streamsKeptAsTheyAre` must refuse.
QStringList audioCodecsOf(const MediaMetadata &metadata)
{
    QStringList codecs;
    if (!metadata.audioTracks.isEmpty()) {
        for (const AudioTrackInfo &track : metadata.audioTracks)
            codecs.append(track.codec);
    } else if (metadata.audioCodec) {
        codecs.append(*metadata.audioCodec);
    }
    return codecs;
}

} // namespace

std::optional<QList<int>> streamsKeptAsTheyAre(const TranscodeEngine &engine, const MediaMetadata &metadata,
                                               VideoEncoder encoder, std::optional<int> targetHeight,
                                               const QString &container)
{
    // Asking for the height the file already has is no change: 1080 for a 1080-line picture
    // passes.
    if (targetHeight && qint64(*targetHeight) != metadata.height)
        return std::nullopt;
    // A file without a known picture codec passes here, so sound alone can still be kept.
    if (metadata.videoCodec && *metadata.videoCodec != VideoEncoders::displayName(encoder))
        return std::nullopt;
    const QStringList audioCodecs = audioCodecsOf(metadata);
    for (const QString &codec : audioCodecs) {
        if (codec != QLatin1String("AAC"))
            return std::nullopt;
    }
    if (!engine.remuxCapability(metadata.videoCodec, audioCodecs, container).isCompatible())
        return std::nullopt;
    QList<int> streams;
    if (metadata.videoCodec && metadata.videoStreamIndex)
        streams << int(*metadata.videoStreamIndex);
    for (const AudioTrackInfo &track : metadata.audioTracks)
        streams << int(track.id);
    // Nothing known to copy (a libav probe names no stream): re-encoded.
    if (streams.isEmpty() || (metadata.videoCodec && !metadata.videoStreamIndex)
        || (!audioCodecs.isEmpty() && metadata.audioTracks.isEmpty()))
        return std::nullopt;
    // The subtitles go along wherever the container holds them.
    for (const SubtitleTrackInfo &track : metadata.subtitleTracks)
        if (engine.supportsSubtitleCodec(track.codec, container))
            streams << int(track.id);
    return streams;
}

RemuxCapability streamCopyCapability(const TranscodeEngine &engine, const MediaMetadata &metadata,
                                     const QString &container)
{
    const QStringList audioCodecs = audioCodecsOf(metadata);
    const RemuxCapability capability = engine.remuxCapability(metadata.videoCodec, audioCodecs, container);
    if (!capability.isCompatible())
        return capability;
    // The first track that doesn't fit decides, and the message names its codec.
    for (const SubtitleTrackInfo &track : metadata.subtitleTracks) {
        if (!engine.supportsSubtitleCodec(track.codec, container)) {
            return RemuxCapability::incompatible(
                localizedMessageFormat("字幕格式 %1$@ 无法无损放入 %2$@ 封装，请改选其他封装，或先去掉这条字幕轨",
                                       {subtitleLabel(track), verbatimMessage(container.toUpper())}));
        }
    }
    return capability;
}
