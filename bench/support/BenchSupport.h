#pragma once

#include "services/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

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

// The machine's load as /proc/loadavg gives it ("3.10 2.95 2.80 …"): a
// ratio is only comparable beside the load it was taken under.
inline QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Where outputs go: the ordinary temporary folder, on disk, as a user's
// export meets it (not a memory file system, which hides the writing).
inline QString diskScratchTemplate()
{
    return QDir::temp().filePath(QStringLiteral("klemvo-bench-XXXXXX"));
}

inline double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Ours against its peer, one of each per round, the order alternating so
// drift in the machine's speed hits both alike. Each side is timed from
// the call to the finished file on disk.
struct PairedRounds {
    std::vector<double> ours;  // seconds, wall
    std::vector<double> peer;
    std::vector<double> oursProcessor; // seconds of this process and its children
    std::vector<double> peerProcessor;
    QString loadBefore = loadAverage();

    template <typename Ours, typename Peer>
    void runRound(Ours runOurs, Peer runPeer)
    {
        const auto timed = [](auto body, std::vector<double> &wall, std::vector<double> &processor) {
            const double wallBefore = wallSeconds();
            const double processorBefore = processorSeconds();
            body();
            wall.push_back(wallSeconds() - wallBefore);
            processor.push_back(processorSeconds() - processorBefore);
        };
        if (ours.size() % 2 == 0) {
            timed(runOurs, ours, oursProcessor);
            timed(runPeer, peer, peerProcessor);
        } else {
            timed(runPeer, peer, peerProcessor);
            timed(runOurs, ours, oursProcessor);
        }
    }

    // The ratio of each round, ours over the peer's.
    std::vector<double> ratios(const std::vector<double> &a, const std::vector<double> &b) const
    {
        std::vector<double> result;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            result.push_back(b[i] > 0 ? a[i] / b[i] : 0);
        return result;
    }

    // Medians of both sides, the median of the rounds' ratios with their
    // spread (lowest to highest), the same for processor time, and the
    // load at the start and the end.
    void report(const char *name, const char *peerName) const
    {
        const std::vector<double> wallRatios = ratios(ours, peer);
        const std::vector<double> processorRatios = ratios(oursProcessor, peerProcessor);
        const auto low = [](const std::vector<double> &v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); };
        const auto high = [](const std::vector<double> &v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); };
        std::fprintf(stderr,
                     "%s, %zu interleaved rounds: ours median %.2f s (%.2f–%.2f), %s median %.2f s (%.2f–%.2f); "
                     "wall ratio median %.3f× (rounds %.3f–%.3f), processor ratio median %.3f× (%.3f–%.3f); "
                     "load %s → %s\n",
                     name, ours.size(), medianOf(ours), low(ours), high(ours), peerName, medianOf(peer), low(peer),
                     high(peer), medianOf(wallRatios), low(wallRatios), high(wallRatios), medianOf(processorRatios),
                     low(processorRatios), high(processorRatios), qPrintable(loadBefore), qPrintable(loadAverage()));
    }
};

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
