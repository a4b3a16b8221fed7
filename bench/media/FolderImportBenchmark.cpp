// Importing a folder of 1,000 small clips: our probe against the tools a
// user could pick instead, run side by side on the same folder.
//
//   ours              the folder walk, then every file probed four at a time
//                     (as the detail loading does) through a fresh set of
//                     probe helpers, their start-up included
//   xargs -P4 ffprobe one ffprobe per file, four at a time, with the seven
//                     arguments the probe passed before it had helpers
//   mediainfo         one mediainfo run over the folder (when installed)
//
// Each contender reads the whole folder once per iteration; run on demand:
//   bench_folder_import --benchmark_repetitions=3 2>/dev/null
// The ratios printed at the end are ours divided by each peer (below 1 is
// faster), from the fastest repetition of each.

#include "ClipFolderBench.h"

#include "media/MediaFileScanner.h"
#include "media/MediaProbe.h"
#include "media/ProbeHelperPool.h"
#include "services/ProcessRunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>

namespace {

constexpr int clipCount = 1000;
const QSet<QString> extensions{"mp4", "mkv", "mov", "m4a", "mp3"};

QString &clipFolder()
{
    static QString folder;
    return folder;
}

// The fastest run of each contender, in seconds.
std::map<std::string, double> &fastest()
{
    static std::map<std::string, double> times;
    return times;
}

void record(const std::string &name, double seconds)
{
    auto [entry, inserted] = fastest().emplace(name, seconds);
    if (!inserted)
        entry->second = std::min(entry->second, seconds);
}

// Five kinds of short clip, each copied to a fifth of the folder.
bool makeFolder(const QString &root)
{
    const QString video = clipbench::videoSource();
    const QString audio = clipbench::audioSource();
    const std::optional<QString> clips = clipbench::makeClipCopies(root, {
        {"mp4", {"-f", "lavfi", "-i", video, "-f", "lavfi", "-i", audio, "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}},
        {"mkv", {"-f", "lavfi", "-i", video, "-f", "lavfi", "-i", audio, "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-metadata:s:a:0", "language=eng"}},
        {"mov", {"-f", "lavfi", "-i", video, "-c:v", "mpeg4"}},
        {"m4a", {"-f", "lavfi", "-i", audio, "-c:a", "aac"}},
        {"mp3", {"-f", "lavfi", "-i", audio, "-c:a", "libmp3lame"}},
    }, clipCount);
    if (!clips)
        return false;
    clipFolder() = *clips;
    return true;
}

QList<QUrl> walk()
{
    return MediaFileScanner::collectMediaFiles(QUrl::fromLocalFile(clipFolder()), extensions, true).value_or(QList<QUrl>());
}

// Runs a peer with its output thrown away; false when it cannot run.
bool runPeer(const QString &program, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted())
        return false;
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit;
}

void BM_ImportOurs(benchmark::State &state)
{
    const std::optional<QString> helper = ProbeHelperPool::helperPath();
    if (!helper) {
        state.SkipWithError("the probe helper is not built");
        return;
    }
    QThreadPool threads;
    threads.setMaxThreadCount(4);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        ProbeHelperPool::Settings settings;
        settings.executable = *helper;
        settings.maxHelpers = 4;
        ProbeHelperPool pool(settings);
        const QList<QUrl> files = walk();
        const QList<bool> probed = QtConcurrent::blockingMapped(&threads, files, [&pool](const QUrl &url) {
            try {
                return MediaProbe::probeWithHelper(pool, url).duration > 0;
            } catch (...) {
                return false;
            }
        });
        record("ours", timer.nsecsElapsed() / 1e9);
        if (files.size() != clipCount || probed.contains(false))
            state.SkipWithError("a clip was not probed");
    }
    state.counters["files"] = clipCount;
}
BENCHMARK(BM_ImportOurs)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportFFprobeXargs(benchmark::State &state)
{
    const std::optional<QString> ffprobe = ProcessRunner::ffprobePath();
    if (!ffprobe) {
        state.SkipWithError("ffprobe is not installed");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QByteArray names;
        for (const QUrl &url : walk())
            names += QFile::encodeName(url.toLocalFile()) + '\0';
        QStringList arguments{"-0", "-P4", "-n1", *ffprobe};
        arguments += MediaProbe::probeArguments(QString()).mid(0, 6);
        if (!runPeer(QStringLiteral("xargs"), arguments, names))
            state.SkipWithError("xargs did not run");
        record("xargs -P4 ffprobe", timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_ImportFFprobeXargs)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportMediainfo(benchmark::State &state)
{
    const QString mediainfo = QStandardPaths::findExecutable(QStringLiteral("mediainfo"));
    if (mediainfo.isEmpty()) {
        state.SkipWithError("mediainfo is not installed");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!runPeer(mediainfo, {QStringLiteral("--Output=JSON"), clipFolder()}))
            state.SkipWithError("mediainfo did not run");
        record("mediainfo", timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_ImportMediainfo)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    const int status = clipbench::runWithClipFolder(argc, argv, makeFolder);
    const auto ours = fastest().find("ours");
    if (status == EXIT_SUCCESS && ours != fastest().end()) {
        std::printf("\nfolder import of %d clips, fastest run of each:\n", clipCount);
        for (const auto &[name, seconds] : fastest())
            std::printf("  %-18s %8.3f s\n", name.c_str(), seconds);
        for (const auto &[name, seconds] : fastest()) {
            if (name != "ours")
                std::printf("  ours / %-18s %8.3f\n", name.c_str(), ours->second / seconds);
        }
    }
    return status;
}
