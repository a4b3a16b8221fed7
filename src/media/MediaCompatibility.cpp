/*
 * Decides from a file's metadata alone whether the system decoders can take it directly, need a
 * remuxed copy or cannot use it, and builds the localized error for the last case. No file is
 * opened here.
 */
#include "media/MediaCompatibility.h"

#include "services/Localization.h"
#include "media/FFmpegDecoders.h"

namespace MediaCompatibility {

CompatibilityError::CompatibilityError(std::optional<QString> videoCodec)
    : videoCodec_(std::move(videoCodec))
{
    // The text is kept as bytes in the object because what() returns a pointer into it.
    what_ = errorDescription().toUtf8();
}

CompatibilityError CompatibilityError::unsupported(const std::optional<QString> &videoCodec)
{
    return CompatibilityError(videoCodec);
}

LocalizedMessage CompatibilityError::description() const
{
    if (videoCodec_) {
        return localizedMessageFormat(
            "视频编码 %1$@ 系统无法解码，暂不支持字幕预览与烧录（转换 Tab 仍可正常转换该文件）",
            {verbatimMessage(*videoCodec_)});
    }
    return localizedMessage("该文件系统无法读取，暂不支持字幕预览与烧录（转换 Tab 仍可正常转换该文件）");
}

DecoderAccess access(const MediaMetadata &metadata)
{
    if (metadata.isPlayable)
        return DecoderAccess::direct;
    if (!metadata.containerFormat)
        return DecoderAccess::unsupported;
    // When there is a video codec it decides alone: usable audio does not rescue a file whose
    // video cannot be decoded. Audio counts only in a file without video.
    if (metadata.videoCodec) {
        return FFmpegDecoders::decodableVideoCodecs().contains(*metadata.videoCodec)
            ? DecoderAccess::remux
            : DecoderAccess::unsupported;
    }
    if (metadata.audioCodec || !metadata.audioTracks.isEmpty())
        return DecoderAccess::remux;
    return DecoderAccess::unsupported;
}

} // namespace MediaCompatibility
