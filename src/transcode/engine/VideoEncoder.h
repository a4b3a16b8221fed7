#pragma once

#include <QList>
#include <QString>

#include <optional>

// The video codec a compression asks for. Which encoder program produces it
// on this machine is decided by VideoEncoderSelector.
enum class VideoEncoder { h264, hevc };

namespace VideoEncoders {
// Every case, in its fixed order.
const QList<VideoEncoder> &allCases();
QString rawValue(VideoEncoder encoder);
// The codec's name as users read it: "H.264", "HEVC".
QString displayName(VideoEncoder encoder);
// Nothing for any text but "h264" and "hevc".
std::optional<VideoEncoder> fromRawValue(const QString &raw);
} // namespace VideoEncoders
