#pragma once

#include <QImage>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdlib>

namespace testsupport {

// One frame of `video` at `seconds`, decoded by ffmpeg through the PNG file
// `png`, scaled to `size` when one is given; a null image when ffmpeg fails.
inline QImage decodedFrame(const QString &video, double seconds, const QString &png, QSize size = {})
{
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-ss"),
                          QString::number(seconds), QStringLiteral("-i"), video, QStringLiteral("-frames:v"),
                          QStringLiteral("1")};
    if (size.isValid())
        arguments << QStringLiteral("-vf") << QStringLiteral("scale=%1:%2").arg(size.width()).arg(size.height());
    arguments << png;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    ffmpeg.waitForFinished(120000);
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

// Pixels of the rows [top, bottom) that differ clearly between two frames.
inline int differingPixels(const QImage &a, const QImage &b, int top, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 150)
                ++count;
        }
    return count;
}

} // namespace testsupport
