/*
 * Maps each codec choice to its raw text and its display name, and back from raw text.
 * fromRawValue compares against rawValue for each entry of allCases, so a new codec can be read
 * back only once both know it.
 */
#include "transcode/engine/VideoEncoder.h"

namespace VideoEncoders {

const QList<VideoEncoder> &allCases()
{
    static const QList<VideoEncoder> cases{VideoEncoder::h264, VideoEncoder::hevc};
    return cases;
}

QString displayName(VideoEncoder encoder)
{
    return encoder == VideoEncoder::hevc ? QStringLiteral("HEVC") : QStringLiteral("H.264");
}

QString rawValue(VideoEncoder encoder)
{
    switch (encoder) {
    case VideoEncoder::h264:
        return QStringLiteral("h264");
    case VideoEncoder::hevc:
        return QStringLiteral("hevc");
    }
    return {};
}

std::optional<VideoEncoder> fromRawValue(const QString &raw)
{
    for (VideoEncoder encoder : allCases()) {
        if (rawValue(encoder) == raw)
            return encoder;
    }
    return std::nullopt;
}

} // namespace VideoEncoders
