#pragma once

#include "services/ProcessRunner.h"

#include <QString>
#include <QStringList>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>

// What the comparative benchmarks share: their two clocks and the clip they
// encode, so every pair they print is measured the same way.
namespace benchsupport {

// Processor time of this process and its children so far, in seconds: what
// other programs' load does not inflate.
inline double processorSeconds()
{
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    rusage self{};
    rusage children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime) + seconds(children.ru_stime);
}

inline double wallSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A 60 s 1080p H.264/AAC clip (test pattern and a tone) at `videoKbps`.
inline bool makeMinuteClip(const QString &ffmpeg, const QString &path, int videoKbps)
{
    std::fprintf(stderr, "making the 60 s 1080p source clip…\n");
    const ProcessResult result = ProcessRunner::run(
        ffmpeg, {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                 QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=60"), QStringLiteral("-f"),
                 QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=60"),
                 QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
                 QStringLiteral("-b:v"), QStringLiteral("%1k").arg(videoKbps), QStringLiteral("-pix_fmt"),
                 QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"),
                 path});
    return result.exitCode == 0;
}

} // namespace benchsupport
