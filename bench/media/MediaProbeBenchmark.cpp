// Probing cost over a folder of 200 clips made when the program starts.
//
// The per-file figures to compare: BM_FFprobeRun is the bare ffprobe child
// (the same seven arguments, output discarded); BM_Probe is the whole probe
// (child, JSON decode, mapping). The probe's own share is the difference.
// Times are wall-clock: the work happens in child processes. The runner
// logs each child on stderr; run with 2>/dev/null for a clean table.

#include "ClipFolderBench.h"

#include "media/MediaFileScanner.h"
#include "media/MediaProbe.h"
#include "services/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int clipCount = 200;

QList<QUrl> &clips()
{
    static QList<QUrl> list;
    return list;
}

QString ffprobe()
{
    static const QString path = ProcessRunner::ffprobePath().value_or(QString());
    return path;
}

// Four kinds of clip, each copied to a quarter of the folder.
bool makeFolder(const QString &folder)
{
    if (ffprobe().isEmpty())
        return false;
    const QString video = clipbench::videoSource();
    const QString audio = clipbench::audioSource();
    const std::optional<QString> clipsFolder = clipbench::makeClipCopies(folder, {
        {"mp4", {"-f", "lavfi", "-i", video, "-f", "lavfi", "-i", audio, "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}},
        {"mkv", {"-f", "lavfi", "-i", video, "-f", "lavfi", "-i", audio, "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}},
        {"mov", {"-f", "lavfi", "-i", video, "-c:v", "mpeg4"}},
        {"m4a", {"-f", "lavfi", "-i", audio, "-c:a", "aac"}},
    }, clipCount);
    if (!clipsFolder)
        return false;
    const auto found = MediaFileScanner::collectMediaFiles(
        QUrl::fromLocalFile(*clipsFolder), {"mp4", "mkv", "mov", "m4a"}, true);
    if (!found || found->size() != clipCount)
        return false;
    clips() = *found;
    return true;
}

void BM_FFprobeRun(benchmark::State &state)
{
    qsizetype i = 0;
    for (auto _ : state) {
        const QString path = clips()[i++ % clips().size()].toLocalFile();
        const ProcessResult result = ProcessRunner::run(ffprobe(), MediaProbe::probeArguments(path));
        benchmark::DoNotOptimize(result.standardOutput.size());
    }
}
BENCHMARK(BM_FFprobeRun)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(clipCount)->Repetitions(3);

void BM_Probe(benchmark::State &state)
{
    qsizetype i = 0;
    for (auto _ : state) {
        const MediaMetadata metadata = MediaProbe::probe(clips()[i++ % clips().size()]);
        benchmark::DoNotOptimize(metadata.duration);
    }
}
BENCHMARK(BM_Probe)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(clipCount)->Repetitions(3);

// The probe's own work on top of the child: decoding the report and mapping
// it, on reports captured from the clips.
void BM_DecodeAndMap(benchmark::State &state)
{
    QList<QByteArray> reports;
    for (int i = 0; i < 4; ++i) {
        const QString path = clips()[i].toLocalFile();
        reports << ProcessRunner::run(ffprobe(), MediaProbe::probeArguments(path)).standardOutput;
    }
    qsizetype i = 0;
    for (auto _ : state) {
        const qsizetype k = i++ % reports.size();
        const MediaMetadata metadata = MediaProbe::metadata(FFprobeOutput::decode(reports[k]), clips()[k]);
        benchmark::DoNotOptimize(metadata.duration);
    }
}
BENCHMARK(BM_DecodeAndMap)->Unit(benchmark::kMicrosecond);

void BM_FallbackProbe(benchmark::State &state)
{
    qsizetype i = 0;
    for (auto _ : state) {
        const MediaMetadata metadata = MediaProbe::probeWithLibav(clips()[i++ % clips().size()]);
        benchmark::DoNotOptimize(metadata.duration);
    }
}
BENCHMARK(BM_FallbackProbe)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(clipCount);

// The whole folder as an import sees it: the walk, then every file probed,
// four at a time like the detail loading.
void BM_ScanAndProbeFolder(benchmark::State &state)
{
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(clips().first().toLocalFile()).absolutePath());
    QThreadPool pool;
    pool.setMaxThreadCount(int(state.range(0)));
    for (auto _ : state) {
        const auto found = MediaFileScanner::collectMediaFiles(folder, {"mp4", "mkv", "mov", "m4a"}, true);
        const QList<MediaMetadata> all = QtConcurrent::blockingMapped(
            &pool, *found, [](const QUrl &url) { return MediaProbe::probe(url); });
        benchmark::DoNotOptimize(all.size());
    }
    state.counters["files"] = clipCount;
    state.counters["per_file_ms"] = benchmark::Counter(
        double(clipCount) * 1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScanAndProbeFolder)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return clipbench::runWithClipFolder(argc, argv, makeFolder);
}
