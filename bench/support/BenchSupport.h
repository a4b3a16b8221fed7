#pragma once

#include "services/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

// What the comparative benchmarks share: their two clocks and the clip they
// encode, so every pair they print is measured the same way.
namespace benchsupport {

// Processor time so far, in seconds, user and system: what other programs'
// load inflates far less than wall time.
struct ProcessorTime {
    double own = 0;      // this process, every thread
    double children = 0; // its children: those ended and waited for, and those still running
    double total() const { return own + children; }
};

// User and system time of the children still running (a helper that
// outlives one export and answers the next): their time only reaches
// RUSAGE_CHILDREN once they end. The kernel lists each thread's children
// in /proc/self/task/<thread>/children; reading only those keeps the
// measuring out of what it measures.
inline double liveChildrenSeconds()
{
    const double ticks = double(sysconf(_SC_CLK_TCK));
    double seconds = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile list(tasks.filePath(task + QStringLiteral("/children")));
        if (!list.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &pid : list.readAll().split(' ')) {
            if (pid.trimmed().isEmpty())
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid.trimmed())));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            // "pid (name) state ppid … utime stime …": the name may hold
            // spaces and parentheses, so count from the last ')'.
            const qsizetype close = line.lastIndexOf(')');
            const QList<QByteArray> fields = close < 0 ? QList<QByteArray>() : line.mid(close + 2).split(' ');
            // fields[0] is the state, [11] utime, [12] stime.
            if (fields.size() >= 13)
                seconds += double(fields[11].toLongLong() + fields[12].toLongLong()) / ticks;
        }
    }
    return seconds;
}

inline ProcessorTime processorTime()
{
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    rusage self{};
    rusage children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return {seconds(self.ru_utime) + seconds(self.ru_stime),
            seconds(children.ru_utime) + seconds(children.ru_stime) + liveChildrenSeconds()};
}

// This process and its children together.
inline double processorSeconds()
{
    return processorTime().total();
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
// the call to the finished file on disk, on the wall clock and in
// processor time; ours is also split into this process's own share (what
// we do around ffmpeg) and its children's (ffmpeg, helpers).
struct PairedRounds {
    std::vector<double> ours;  // seconds, wall
    std::vector<double> peer;
    std::vector<double> oursProcessor; // seconds of this process and its children
    std::vector<double> peerProcessor;
    std::vector<double> oursOwnProcessor; // seconds of this process alone during ours
    std::vector<double> oursChildrenProcessor;
    std::vector<double> peerChildrenProcessor;
    QString loadBefore = loadAverage();

    template <typename Ours, typename Peer>
    void runRound(Ours runOurs, Peer runPeer)
    {
        const auto timed = [](auto body, std::vector<double> &wall, std::vector<double> &processor,
                              std::vector<double> &children, std::vector<double> *own) {
            const double wallBefore = wallSeconds();
            const ProcessorTime before = processorTime();
            body();
            const ProcessorTime after = processorTime();
            wall.push_back(wallSeconds() - wallBefore);
            processor.push_back(after.total() - before.total());
            children.push_back(after.children - before.children);
            if (own)
                own->push_back(after.own - before.own);
        };
        const auto oursTimed = [&] { timed(runOurs, ours, oursProcessor, oursChildrenProcessor, &oursOwnProcessor); };
        const auto peerTimed = [&] { timed(runPeer, peer, peerProcessor, peerChildrenProcessor, nullptr); };
        if (ours.size() % 2 == 0) {
            oursTimed();
            peerTimed();
        } else {
            peerTimed();
            oursTimed();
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
    // spread (lowest to highest), the same for processor time (all of it,
    // and the children's alone), this process's own processor time, and
    // the load at the start and the end.
    void report(const char *name, const char *peerName) const
    {
        const std::vector<double> wallRatios = ratios(ours, peer);
        const std::vector<double> processorRatios = ratios(oursProcessor, peerProcessor);
        const std::vector<double> childrenRatios = ratios(oursChildrenProcessor, peerChildrenProcessor);
        const std::vector<double> ownShares = ratios(oursOwnProcessor, peerProcessor);
        const auto low = [](const std::vector<double> &v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); };
        const auto high = [](const std::vector<double> &v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); };
        std::fprintf(stderr,
                     "%s, %zu interleaved rounds: ours median %.2f s (%.2f–%.2f), %s median %.2f s (%.2f–%.2f); "
                     "wall ratio median %.3f× (rounds %.3f–%.3f), processor ratio median %.3f× (%.3f–%.3f), "
                     "children's processor ratio median %.3f× (%.3f–%.3f), our own process median %.0f ms "
                     "(%.2f %% of the peer's processor time, %.2f–%.2f %%); load %s → %s\n",
                     name, ours.size(), medianOf(ours), low(ours), high(ours), peerName, medianOf(peer), low(peer),
                     high(peer), medianOf(wallRatios), low(wallRatios), high(wallRatios), medianOf(processorRatios),
                     low(processorRatios), high(processorRatios), medianOf(childrenRatios), low(childrenRatios),
                     high(childrenRatios), medianOf(oursOwnProcessor) * 1000, medianOf(ownShares) * 100,
                     low(ownShares) * 100, high(ownShares) * 100, qPrintable(loadBefore), qPrintable(loadAverage()));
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

// Runs the benchmarks the command line names.
inline int runBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A benchmark program's main for work that allocates large blocks. The
// allocator keeps what it frees and serves large blocks from its heap:
// otherwise blocks past its thresholds go back to the system and are
// faulted in again on every run, which the larger input alone crosses, and
// a ratio measures the allocator instead of the work. The thresholds stand
// far above the application's own (AllocatorTuning), so that no size of
// the input measured reaches them.
inline int runKeepingTheHeap(int argc, char **argv)
{
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return runBenchmarks(argc, argv);
}

} // namespace benchsupport
