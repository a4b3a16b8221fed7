// Our engine's remux and compression against the same ffmpeg command run
// directly, on a 60 s 1080p H.264/AAC clip made at start-up (remux: the
// same clip looped to ten minutes, into MKV and MP4 with and without
// faststart). The engine's
// extra work (the HEVC stream probe, progress reading, the partial file and
// its rename) should cost no more than a few per cent.
//
// Compare the mean real times of a pair, and on a busy machine also the
// "cpu_ms" counter: the processor time of this process and its children
// per iteration, which other programs' load does not inflate. Run with
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=9 so
// drift in the machine's speed hits both sides of a pair alike.
#include "BenchSupport.h"
#include "services/AllocatorTuning.h"
#include "services/ProcessRunner.h"
#include "transcode/FFmpegTranscodeEngine.h"
#include "transcode/VideoEncoderSelector.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// In memory where the system offers it: copying 600 MB is the same work
// there, but without the disk flushing earlier files now and then, which
// swung single runs by a fifth.
QString scratchTemplate()
{
    const QDir memory(QStringLiteral("/dev/shm"));
    if (memory.exists() && QFileInfo(memory.path()).isWritable())
        return memory.filePath(QStringLiteral("klemvo-bench-XXXXXX"));
    return QDir::temp().filePath(QStringLiteral("klemvo-bench-XXXXXX"));
}

struct Workspace {
    QTemporaryDir folder{scratchTemplate()};
    QString source;
    QString longSource;
    std::shared_ptr<VideoEncoderSelector> encoders;
    std::unique_ptr<FFmpegTranscodeEngine> engine;
    QString ffmpeg;
};

Workspace *workspace = nullptr;

// Runs `body` once per iteration and reports the processor time it took.
template <typename Body>
void measure(benchmark::State &state, Body body)
{
    double total = 0;
    for (auto _ : state) {
        const double before = benchsupport::processorSeconds();
        body();
        total += benchsupport::processorSeconds() - before;
    }
    state.counters["cpu_ms"] = benchmark::Counter(total * 1000.0, benchmark::Counter::kAvgIterations);
}

QString output(const QString &name)
{
    return workspace->folder.filePath(name);
}

void runPlain(benchmark::State &state, const QStringList &arguments)
{
    const ProcessResult result = ProcessRunner::run(workspace->ffmpeg, arguments);
    if (result.exitCode != 0)
        state.SkipWithError("plain ffmpeg failed");
}

void checked(benchmark::State &state, const TranscodeResult &result)
{
    if (!result.succeeded())
        state.SkipWithError(result.failure->debugDescription().toUtf8().constData());
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Ours and plain `ffmpeg -c copy` on the 10-minute clip into the same
// container, taking turns which goes first; the counters give both times
// and the ratio ours / plain, wall and processor (this process and its
// children, which other programs' load does not inflate).
void BM_RemuxAgainstPlainFFmpeg(benchmark::State &state)
{
    static const char *const extensions[] = {"mkv", "mp4", "mp4"};
    const bool fastStart = state.range(0) == 2;
    const QString extension = QString::fromLatin1(extensions[state.range(0)]);
    state.SetLabel(fastStart ? "mp4 +faststart" : extensions[state.range(0)]);
    const QString ours = output(QStringLiteral("engine-remux.") + extension);
    const QString plain = output(QStringLiteral("plain-remux.") + extension);
    QStringList plainArguments{QStringLiteral("-y"),   QStringLiteral("-nostdin"), QStringLiteral("-i"),
                               workspace->longSource, QStringLiteral("-map"),     QStringLiteral("0"),
                               QStringLiteral("-c"),  QStringLiteral("copy")};
    if (fastStart)
        plainArguments << QStringLiteral("-movflags") << QStringLiteral("+faststart");
    plainArguments << plain;

    double oursWall = 0, oursCpu = 0, plainWall = 0, plainCpu = 0;
    bool oursFirst = true;
    auto timed = [](double &wall, double &cpu, auto body) {
        const double wallBefore = benchsupport::wallSeconds();
        const double cpuBefore = benchsupport::processorSeconds();
        body();
        wall += benchsupport::wallSeconds() - wallBefore;
        cpu += benchsupport::processorSeconds() - cpuBefore;
    };
    // Neither side replaces the other iteration's file: freeing a
    // 600 MB file is the file system's work, not the remux's, and lands
    // in ffmpeg's open for one side but in our rename for the other.
    auto removeOutputs = [&] {
        QFile::remove(ours);
        QFile::remove(plain);
    };
    auto runOurs = [&] {
        checked(state, workspace->engine->runRemux(QUrl::fromLocalFile(workspace->longSource), QUrl::fromLocalFile(ours),
                                                   {}, std::nullopt, fastStart, {}, {}));
    };
    auto runTheirs = [&] { runPlain(state, plainArguments); };
    // Now and then a run is slowed by a fifth by something else on the
    // machine. Such delays only ever add: each side's fastest run is what
    // its remux costs, the medians and means show what the spikes did.
    std::vector<double> oursWalls, plainWalls, oursCpus, plainCpus;
    for (auto _ : state) {
        removeOutputs();
        double pairOursWall = 0, pairOursCpu = 0, pairPlainWall = 0, pairPlainCpu = 0;
        if (oursFirst) {
            timed(pairOursWall, pairOursCpu, runOurs);
            timed(pairPlainWall, pairPlainCpu, runTheirs);
        } else {
            timed(pairPlainWall, pairPlainCpu, runTheirs);
            timed(pairOursWall, pairOursCpu, runOurs);
        }
        removeOutputs();
        oursFirst = !oursFirst;
        oursWall += pairOursWall;
        oursCpu += pairOursCpu;
        plainWall += pairPlainWall;
        plainCpu += pairPlainCpu;
        oursWalls.push_back(pairOursWall);
        plainWalls.push_back(pairPlainWall);
        oursCpus.push_back(pairOursCpu);
        plainCpus.push_back(pairPlainCpu);
    }
    const double n = double(state.iterations());
    const auto ratio = [](double ours, double plain) { return plain > 0 ? ours / plain : 0; };
    const auto fastest = [](const std::vector<double> &values) {
        return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
    };
    const double wallBest = ratio(fastest(oursWalls), fastest(plainWalls));
    const double cpuBest = ratio(fastest(oursCpus), fastest(plainCpus));
    const double wallMedian = ratio(median(oursWalls), median(plainWalls));
    state.counters["ours_ms"] = oursWall * 1000.0 / n;
    state.counters["plain_ms"] = plainWall * 1000.0 / n;
    state.counters["wall_ratio"] = wallBest;
    state.counters["cpu_ratio"] = cpuBest;
    state.counters["median_wall_ratio"] = wallMedian;
    std::fprintf(stderr,
                 "remux %s, %zu runs each: fastest ours %.0f ms, plain ffmpeg %.0f ms: wall %.3f×, cpu %.3f×; "
                 "medians %.0f and %.0f ms (%.3f×), means %.0f and %.0f ms\n",
                 fastStart ? "mp4 +faststart" : extensions[state.range(0)], oursWalls.size(),
                 fastest(oursWalls) * 1000.0, fastest(plainWalls) * 1000.0, wallBest, cpuBest,
                 median(oursWalls) * 1000.0, median(plainWalls) * 1000.0, wallMedian, oursWall * 1000.0 / n,
                 plainWall * 1000.0 / n);
}

void BM_CompressEngine(benchmark::State &state)
{
    measure(state, [&] {
        checked(state, workspace->engine->runCompress(QUrl::fromLocalFile(workspace->source),
                                                      QUrl::fromLocalFile(output(QStringLiteral("engine-compress.mp4"))),
                                                      2500, std::nullopt, VideoEncoder::h264, false, {}, {}));
    });
}

void BM_CompressPlainFFmpeg(benchmark::State &state)
{
    const VideoEncoderProfile profile = workspace->encoders->profile(VideoEncoder::h264);
    QStringList arguments{QStringLiteral("-y"), QStringLiteral("-nostdin")};
    arguments += profile.inputOptions;
    arguments << QStringLiteral("-i") << workspace->source << QStringLiteral("-map") << QStringLiteral("0:V:0?")
              << QStringLiteral("-map") << QStringLiteral("0:a?") << QStringLiteral("-c:v") << profile.encoderName;
    arguments += profile.encoderOptions;
    arguments << QStringLiteral("-b:v") << QStringLiteral("2500k") << QStringLiteral("-maxrate") << QStringLiteral("3750k")
              << QStringLiteral("-bufsize") << QStringLiteral("5000k");
    if (!profile.uploadFilter.isEmpty())
        arguments << QStringLiteral("-vf") << profile.uploadFilter;
    arguments << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a") << QStringLiteral("128k")
              << output(QStringLiteral("plain-compress.mp4"));
    measure(state, [&] { runPlain(state, arguments); });
}

BENCHMARK(BM_RemuxAgainstPlainFFmpeg)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(25);
BENCHMARK(BM_CompressEngine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_CompressPlainFFmpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

bool makeSource()
{
    workspace->source = workspace->folder.filePath(QStringLiteral("source-1080p-60s.mp4"));
    if (!benchsupport::makeMinuteClip(workspace->ffmpeg, workspace->source, 8000))
        return false;
    // Ten minutes for the remux: the minute again and again, copied.
    workspace->longSource = workspace->folder.filePath(QStringLiteral("source-1080p-10min.mp4"));
    const ProcessResult looped = ProcessRunner::run(
        workspace->ffmpeg, {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                            QStringLiteral("-y"), QStringLiteral("-stream_loop"), QStringLiteral("9"),
                            QStringLiteral("-i"), workspace->source, QStringLiteral("-map"), QStringLiteral("0"),
                            QStringLiteral("-c"), QStringLiteral("copy"), workspace->longSource});
    return looped.exitCode == 0;
}

} // namespace

int main(int argc, char **argv)
{
    // As the application does: the engine's own work runs under its settings.
    AllocatorTuning::keepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    Workspace space;
    workspace = &space;
    const std::optional<QString> ffmpeg = ProcessRunner::ffmpegPath();
    if (!ffmpeg || !space.folder.isValid()) {
        std::fprintf(stderr, "ffmpeg or a scratch folder is missing\n");
        return 1;
    }
    space.ffmpeg = *ffmpeg;
    space.encoders = std::make_shared<ProbingVideoEncoderSelector>();
    space.engine = std::make_unique<FFmpegTranscodeEngine>(FFmpegTranscodeEngine::Tools::application(), space.encoders);
    if (!makeSource()) {
        std::fprintf(stderr, "could not make the source clip\n");
        return 1;
    }
    std::fprintf(stderr, "h264 encoder: %s\n", qPrintable(space.encoders->profile(VideoEncoder::h264).encoderName));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
