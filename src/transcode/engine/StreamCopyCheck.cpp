#include "transcode/engine/StreamCopyCheck.h"

#include "services/Localization.h"
#include "transcode/engine/TranscodeEngine.h"

namespace {

QString subtitleLabel(const SubtitleTrackInfo &track)
{
    return track.codec.isEmpty() ? track.rawCodec.value_or(localized("未知编码")) : track.codec;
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
                localizedFormat("字幕格式 %1$@ 无法无损放入 %2$@ 封装，请改选其他封装，或先去掉这条字幕轨",
                                {subtitleLabel(track), container.toUpper()}));
        }
    }
    return capability;
}
