/*
 * Takes one still picture from a video by running ffmpeg as a child process and decoding the JPEG
 * it writes to standard output. The runner checks that the file may be opened, asks the probe for
 * a duration, turns the relative position into seconds and passes these to the argument builder.
 * When the first run yields nothing, a second one differs only in its seek time, which is 0.
 * Failures reach the caller as an empty optional.
 */
#include "media/MediaProbe.h"
#include "media/OutsideMedia.h"

#include "services/ProcessRunner.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <exception>

namespace MediaProbe {

QStringList ffmpegThumbnailArguments(const QUrl &url, double seconds, double maxPixelSize)
{
    // A negative or NaN time becomes 0, as NaN fails the comparison too; 0.1 is written as
    // "0.100".
    const QString seek = QString::asprintf("%.3f", seconds > 0 ? seconds : 0.0);
    // Truncated toward zero, at least 16; a limit too large for an integer
    // is as good as none.
    qint64 limit = 16;
    // NaN fails this test and keeps 16. The cap comes before the cast because converting a double
    // beyond the integer's range is undefined: 320.9 gives 320, infinity gives 1000000000.
    if (maxPixelSize >= 16)
        limit = qint64(std::min(maxPixelSize, 1e9));
    const QString side = QString::number(limit);
    const QString path = absoluteLocalPath(url).value_or(url.toLocalFile());
    // Order matters to ffmpeg: "-ss" ahead of "-i" seeks in the input instead of decoding up to
    // that time. The capital V in "0:V:0" passes over attached pictures. The scale box keeps the
    // proportions, so 1920x1080 with a side of 320 becomes 320x180.
    return {QStringLiteral("-nostdin"),
            QStringLiteral("-v"),
            QStringLiteral("error"),
            QStringLiteral("-ss"),
            seek,
            QStringLiteral("-i"),
            path,
            QStringLiteral("-map"),
            QStringLiteral("0:V:0"),
            QStringLiteral("-frames:v"),
            QStringLiteral("1"),
            QStringLiteral("-vf"),
            QStringLiteral("scale=w=") + side + QStringLiteral(":h=") + side
                + QStringLiteral(":force_original_aspect_ratio=decrease"),
            QStringLiteral("-pix_fmt"),
            QStringLiteral("yuvj420p"),
            QStringLiteral("-f"),
            QStringLiteral("image2pipe"),
            QStringLiteral("-c:v"),
            QStringLiteral("mjpeg"),
            QStringLiteral("-q:v"),
            QStringLiteral("3"),
            QStringLiteral("pipe:1")};
}

std::optional<QImage> ffmpegThumbnail(const QUrl &url, double position, double maxPixelSize)
{
    const std::optional<QString> ffmpeg = ProcessRunner::ffmpegPath();
    const std::optional<QString> path = absoluteLocalPath(url);
    if (!ffmpeg || !path || OutsideMedia::refusal(*path))
        return std::nullopt;

    double seconds = 0;
    try {
        const MediaMetadata metadata = probe(url);
        // A sound file has no picture to take: no ffmpeg run that must fail.
        if (!metadata.videoStreamIndex)
            return std::nullopt;
        const double duration = metadata.duration;
        // The position is a fraction of the duration: 0.25 of 60 s seeks to 15 s, and position 0
        // still seeks to 0.1 s.
        if (std::isfinite(duration) && duration > 0)
            seconds = std::max(duration * position, 0.1);
    } catch (const std::exception &) {
        // Without a duration the frame comes from the start.
    }

    const auto grab = [&](double at) -> std::optional<QByteArray> {
        try {
            const ProcessResult result = ProcessRunner::run(*ffmpeg, ffmpegThumbnailArguments(url, at, maxPixelSize),
                                                            ProcessRunner::probeTimeLimit);
            // ffmpeg can exit with 0 and still have written no frame, so empty output counts as a
            // failure as well.
            if (result.exitCode != 0 || result.endedBySignal || result.standardOutput.isEmpty())
                return std::nullopt;
            return result.standardOutput;
        } catch (const std::exception &) {
            return std::nullopt;
        }
    };
    std::optional<QByteArray> encoded = grab(seconds);
    // A seek past the only keyframe gives no frame; the start always has one.
    if (!encoded && seconds > 0)
        encoded = grab(0);
    if (!encoded)
        return std::nullopt;
    const ProcessResult result{0, false, *encoded, {}};
    QImage image = QImage::fromData(result.standardOutput);
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace MediaProbe
