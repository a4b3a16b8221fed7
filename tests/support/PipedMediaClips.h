#pragma once

#include "TestSupport.h"
#include "services/ProcessRunner.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Clips written the way recorders and stream captures write them: ffmpeg's
// output goes to a pipe, so the muxer cannot go back to note the length in
// the header (Matroska and WebM then state none), and the same clips
// written to a file, which state it. Made at test time from lavfi sources.
namespace pipedclips {

enum class Shape {
    matroska, // H.264 and AAC in Matroska
    webm,     // VP9 and Opus in WebM
    mp4,      // H.264 and AAC in MP4 (from a pipe: fragmented)
};

inline QString extension(Shape shape)
{
    switch (shape) {
    case Shape::matroska:
        return QStringLiteral("mkv");
    case Shape::webm:
        return QStringLiteral("webm");
    case Shape::mp4:
        break;
    }
    return QStringLiteral("mp4");
}

// The clip's ffmpeg arguments without "-y" and the output. The length is
// the sources' own (no "-t", which would let the muxer write it first).
inline QStringList clipArguments(Shape shape, double seconds, int videoKbps)
{
    const QString length = QString::number(seconds);
    QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                          QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("testsrc2=size=640x360:rate=25:duration=") + length,
                          QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("sine=frequency=440:duration=") + length};
    const QString bitrate = QString::number(videoKbps) + QLatin1Char('k');
    if (shape == Shape::webm)
        arguments << QStringLiteral("-c:v") << QStringLiteral("libvpx-vp9") << QStringLiteral("-deadline")
                  << QStringLiteral("realtime") << QStringLiteral("-cpu-used") << QStringLiteral("8")
                  << QStringLiteral("-b:v") << bitrate << QStringLiteral("-c:a") << QStringLiteral("libopus");
    else
        arguments << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
                  << QStringLiteral("ultrafast") << QStringLiteral("-b:v") << bitrate << QStringLiteral("-c:a")
                  << QStringLiteral("aac");
    return arguments;
}

// Written to a pipe (ffmpeg's standard output, saved by the test).
inline void makePiped(const QString &path, Shape shape, double seconds, int videoKbps = 2000)
{
    const std::optional<QString> ffmpeg = ProcessRunner::ffmpegPath();
    ASSERT_TRUE(ffmpeg.has_value()) << "ffmpeg not found";
    QStringList arguments = clipArguments(shape, seconds, videoKbps);
    if (shape == Shape::mp4)
        arguments << QStringLiteral("-movflags") << QStringLiteral("frag_keyframe+empty_moov");
    const QString muxer = shape == Shape::matroska ? QStringLiteral("matroska") : extension(shape);
    arguments << QStringLiteral("-f") << muxer << QStringLiteral("pipe:1");
    const ProcessResult result = ProcessRunner::run(*ffmpeg, arguments);
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    ASSERT_FALSE(result.standardOutput.isEmpty());
    testsupport::writeFile(path, result.standardOutput);
}

// Written to the file itself.
inline void makeStated(const QString &path, Shape shape, double seconds, int videoKbps = 2000)
{
    QStringList arguments = clipArguments(shape, seconds, videoKbps);
    arguments.removeFirst(); // makeMediaFixture adds its own options
    arguments << QStringLiteral("file:") + path;
    testsupport::makeMediaFixture(arguments);
}

} // namespace pipedclips
