#pragma once

#include "app/DetailProbes.h"
#include "media/MediaMetadata.h"

#include <QImage>

namespace testsupport {

// Detail probes that answer at once without touching any file: every file
// is a 320×240 clip of `duration` seconds with a small grey thumbnail. The
// folder walk stays the real one.
inline DetailProbes instantProbes(double duration = 1)
{
    DetailProbes probes = DetailProbes::standard();
    probes.probe = [duration](const QUrl &) {
        MediaMetadata metadata;
        metadata.width = 320;
        metadata.height = 240;
        metadata.duration = duration;
        return metadata;
    };
    probes.probeFallback = probes.probe;
    probes.thumbnail = [](const QUrl &, double, double) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::gray);
        return image;
    };
    probes.ffmpegThumbnail = [](const QUrl &, double, double) -> std::optional<QImage> { return std::nullopt; };
    return probes;
}

} // namespace testsupport
