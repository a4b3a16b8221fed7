// Our engine's remux and compression against the same ffmpeg command run
// directly, on a 60 s 1080p H.264/AAC clip made at start-up (remux: the
// same clip looped to ten minutes, into MKV and MP4 with and without
// faststart). Each side is timed as a user waits: from the call to the
// finished file on disk in the ordinary temporary folder, ours with its
// source reading, progress, partial file, output check and rename.
//
// Every benchmark runs its rounds interleaved (one of each per round, the
// order alternating) and prints the medians, the spread of the rounds'
// ratios and the load; the compress command run against itself gives the
// noise floor of such a pair on the machine at hand. Run on demand:
//   bench_transcode
#include "BenchSupport.h"
#include "services/AllocatorTuning.h"
#include "services/ProcessRunner.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"
#include "transcode/engine/VideoEncoderSelector.h"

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

struct Workspace {
    QTemporaryDir folder{benchsupport::diskScratchTemplate()};
    QString source;
    QString longSource;
    std::shared_ptr<VideoEncoderSelector> encoders;
    std::unique_ptr<FFmpegTranscodeEngine> engine;
    QString ffmpeg;
};

Workspace *workspace = nullptr;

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

void setCounters(benchmark::State &state, const benchsupport::PairedRounds &rounds)
{
    state.counters["ours_median_ms"] = benchsupport::medianOf(rounds.ours) * 1000.0;
    state.counters["peer_median_ms"] = benchsupport::medianOf(rounds.peer) * 1000.0;
    state.counters["median_ratio"] = benchsupport::medianOf(rounds.ratios(rounds.ours, rounds.peer));
    state.counters["processor_ratio"] =
        benchsupport::medianOf(rounds.ratios(rounds.oursProcessor, rounds.peerProcessor));
}

// Ours and plain `ffmpeg -c copy` on the 10-minute clip into the same
// container.
void BM_RemuxAgainstPlainFFmpeg(benchmark::State &state)
{
    static const char *const extensions[] = {"mkv", "mp4", "mp4"};
    const bool fastStart = state.range(0) == 2;
    const QString extension = QString::fromLatin1(extensions[state.range(0)]);
    const char *label = fastStart ? "mp4 +faststart" : extensions[state.range(0)];
    state.SetLabel(label);
    const QString ours = output(QStringLiteral("engine-remux.") + extension);
    const QString plain = output(QStringLiteral("plain-remux.") + extension);
    QStringList plainArguments{QStringLiteral("-y"),   QStringLiteral("-nostdin"), QStringLiteral("-i"),
                               workspace->longSource, QStringLiteral("-map"),     QStringLiteral("0"),
                               QStringLiteral("-c"),  QStringLiteral("copy")};
    if (fastStart)
        plainArguments << QStringLiteral("-movflags") << QStringLiteral("+faststart");
    plainArguments << plain;

    // Neither side replaces the other round's file: freeing a 600 MB file
    // is the file system's work, not the remux's, and lands in ffmpeg's
    // open for one side but in our rename for the other.
    auto removeOutputs = [&] {
        QFile::remove(ours);
        QFile::remove(plain);
    };
    benchsupport::PairedRounds rounds;
    for (auto _ : state) {
        removeOutputs();
        rounds.runRound(
            [&] {
                checked(state, workspace->engine->runRemux(QUrl::fromLocalFile(workspace->longSource),
                                                           QUrl::fromLocalFile(ours), {}, std::nullopt, fastStart,
                                                           {}, {}));
            },
            [&] { runPlain(state, plainArguments); });
        removeOutputs();
    }
    rounds.report(qPrintable(QStringLiteral("remux %1").arg(QLatin1String(label))), "ffmpeg -c copy");
    setCounters(state, rounds);
}

// Our compression at 2 Mb/s against the very command line it runs (the
// same arguments, the output straight at its name): what the ratio shows is
// our own work around ffmpeg.
void BM_CompressAgainstSameFFmpegCommand(benchmark::State &state)
{
    const VideoEncoderProfile profile = workspace->encoders->profile(VideoEncoder::h264);
    const QString ours = output(QStringLiteral("engine-compress.mp4"));
    const QString plain = output(QStringLiteral("plain-compress.mp4"));
    const QStringList plainArguments = FFmpegTranscodeEngine::compressArguments(
        workspace->source, {QStringLiteral("-f"), QStringLiteral("mp4"), plain}, 2000, std::nullopt, profile, false,
        false);
    benchsupport::PairedRounds rounds;
    for (auto _ : state) {
        QFile::remove(ours);
        QFile::remove(plain);
        rounds.runRound(
            [&] {
                checked(state, workspace->engine->runCompress(QUrl::fromLocalFile(workspace->source),
                                                              QUrl::fromLocalFile(ours), 2000, std::nullopt,
                                                              VideoEncoder::h264, false, {}, {}));
            },
            [&] { runPlain(state, plainArguments); });
    }
    rounds.report("compress 60 s 1080p at 2 Mb/s", "the same ffmpeg command");
    setCounters(state, rounds);
}

// The same ffmpeg command on both sides: nothing differs, so the spread of
// its ratios is what the machine alone does to the pairs above (on a
// loaded machine, several per cent either way).
void BM_SameFFmpegCommandTwice(benchmark::State &state)
{
    const VideoEncoderProfile profile = workspace->encoders->profile(VideoEncoder::h264);
    const QString first = output(QStringLiteral("first-compress.mp4"));
    const QString second = output(QStringLiteral("second-compress.mp4"));
    const auto argumentsFor = [&](const QString &path) {
        return FFmpegTranscodeEngine::compressArguments(workspace->source, {QStringLiteral("-f"), QStringLiteral("mp4"), path},
                                                        2000, std::nullopt, profile, false, false);
    };
    const QStringList firstArguments = argumentsFor(first);
    const QStringList secondArguments = argumentsFor(second);
    benchsupport::PairedRounds rounds;
    for (auto _ : state) {
        QFile::remove(first);
        QFile::remove(second);
        rounds.runRound([&] { runPlain(state, firstArguments); }, [&] { runPlain(state, secondArguments); });
    }
    rounds.report("the compress command against itself (the machine's noise)", "the same command");
    setCounters(state, rounds);
}

BENCHMARK(BM_RemuxAgainstPlainFFmpeg)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
BENCHMARK(BM_CompressAgainstSameFFmpegCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SameFFmpegCommandTwice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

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
