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

} // namespace

RemuxCapability streamCopyCapability(const TranscodeEngine &engine, const MediaMetadata &metadata,
                                     const QString &container)
{
    QStringList audioCodecs;
    if (!metadata.audioTracks.isEmpty()) {
        for (const AudioTrackInfo &track : metadata.audioTracks)
            audioCodecs.append(track.codec);
    } else if (metadata.audioCodec) {
        audioCodecs.append(*metadata.audioCodec);
    }
    const RemuxCapability capability = engine.remuxCapability(metadata.videoCodec, audioCodecs, container);
    if (!capability.isCompatible())
        return capability;
    for (const SubtitleTrackInfo &track : metadata.subtitleTracks) {
        if (!engine.supportsSubtitleCodec(track.codec, container)) {
            return RemuxCapability::incompatible(
                localizedMessageFormat("字幕格式 %1$@ 无法无损放入 %2$@ 封装，请改选其他封装，或先去掉这条字幕轨",
                                       {subtitleLabel(track), verbatimMessage(container.toUpper())}));
        }
    }
    return capability;
}
