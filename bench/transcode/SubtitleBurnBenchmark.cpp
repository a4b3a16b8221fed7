// Burning 200 cues into a 60 s 1080p H.264 clip (2 Mb/s) against the same
// export without cues, and the same pair for ffmpeg's own subtitles filter
// (libass) over a plain ffmpeg encode with the same encoder settings: the
// cue layer should cost no more than 5 % over the encode without it.
//
// Every iteration runs the four in turn (the order rotating), so drift in
// the machine's load hits all of them alike; the counters give each one's
// wall time and the ratios, wall and processor (this process and its
// children). The export without cues is also paired on its own with the
// plain encode of the same clip at the same settings: rounds interleaved,
// each side timed from the call to the finished file on disk in the
// ordinary temporary folder, medians, spread and load printed. Run on
// demand:
//   bench_subtitle_burn --benchmark_filter=BurnAgainst
//   bench_subtitle_burn --benchmark_filter=WithoutCues
#include "BenchSupport.h"
#include "services/AllocatorTuning.h"
#include "services/ProcessRunner.h"
#include "transcode/burn/CueImageStream.h"
#include "transcode/export/EditExportSession.h"
#include "transcode/burn/SubtitleBurnRenderer.h"
#include "transcode/engine/VideoEncoderSelector.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

struct Workspace {
    QTemporaryDir folder{benchsupport::diskScratchTemplate()};
    QString source;
    QString subtitles; // the same 200 cues as SRT, for ffmpeg's filter
    QString ffmpeg;
    EditExportEnvironment environment;
};

Workspace *workspace = nullptr;

TimedTexts twoHundredCues()
{
    static const QStringList lines{
        QStringLiteral("我们明天早上八点在车站见面"), QStringLiteral("The weather turned cold overnight"),
        QStringLiteral("这个问题其实没有那么简单\nIt is not as simple as it looks"),
        QStringLiteral("请把门关上，谢谢"), QStringLiteral("Nobody expected the results to come back so soon")};
    TimedTexts cues;
    for (int i = 0; i < 200; ++i) {
        const double start = i * 0.3;
        cues.append({start, start + 0.28, lines.at(i % lines.size()) + QStringLiteral(" #%1").arg(i)});
    }
    return cues;
}

QString srtTime(double seconds)
{
    const qint64 ms = qint64(seconds * 1000 + 0.5);
    return QString::asprintf("%02lld:%02lld:%02lld,%03lld", ms / 3'600'000, ms / 60'000 % 60, ms / 1000 % 60,
                             ms % 1000);
}

QByteArray srt(const TimedTexts &cues)
{
    QString text;
    for (qsizetype i = 0; i < cues.size(); ++i)
        text += QStringLiteral("%1\n%2 --> %3\n%4\n\n")
                    .arg(i + 1)
                    .arg(srtTime(cues.at(i).start), srtTime(cues.at(i).end), cues.at(i).text);
    return text.toUtf8();
}

// A path as a value inside a filter graph: escaped for the option and
// again for the graph.
QString filterPath(const QString &path)
{
    QString option;
    for (const QChar c : path) {
        if (c == u'\\' || c == u'\'' || c == u':')
            option += u'\\';
        option += c;
    }
    QString graph;
    for (const QChar c : option) {
        if (c == u'\\' || c == u'\'' || c == u'[' || c == u']' || c == u',' || c == u';')
            graph += u'\\';
        graph += c;
    }
    return graph;
}

EditExportPlan planWith(TimedTexts cues)
{
    EditExportPlan plan;
    plan.keptRanges = {{0, 60}};
    SubtitleBurnPlan burn;
    burn.cues = std::move(cues);
    plan.subtitleBurn = burn;
    return plan;
}

bool runOurs(benchmark::State &state, const EditExportPlan &plan, const QString &name)
{
    // The export never replaces a file it was not given: the last round's
    // output goes first, or every round after the first is refused.
    QFile::remove(workspace->folder.filePath(name));
    try {
        EditExportSession::runExportEditPlan(QUrl::fromLocalFile(workspace->source),
                                             QUrl::fromLocalFile(workspace->folder.filePath(name)), plan, false, {},
                                             {}, workspace->environment);
        return true;
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
        return false;
    }
}

// ffmpeg with the encoder settings our export uses, optionally through the
// subtitles filter.
bool runPlain(benchmark::State &state, bool withSubtitles, const QString &name)
{
    const VideoEncoderProfile encoder = workspace->environment.encoders->profile(VideoEncoder::h264);
    QStringList arguments{QStringLiteral("-y"), QStringLiteral("-nostdin")};
    arguments += encoder.inputOptions;
    arguments << QStringLiteral("-i") << workspace->source << QStringLiteral("-map") << QStringLiteral("0:v:0")
              << QStringLiteral("-map") << QStringLiteral("0:a:0");
    QStringList filters;
    if (withSubtitles)
        filters << QStringLiteral("subtitles=filename=") + filterPath(workspace->subtitles);
    filters << QStringLiteral("format=yuv420p");
    if (!encoder.uploadFilter.isEmpty())
        filters << encoder.uploadFilter;
    arguments << QStringLiteral("-vf") << filters.join(QLatin1Char(',')) << QStringLiteral("-c:v")
              << encoder.encoderName;
    arguments += encoder.encoderOptions;
    arguments << QStringLiteral("-c:a") << QStringLiteral("aac")
              << QStringLiteral("-b:a") << QStringLiteral("192000") << workspace->folder.filePath(name);
    const ProcessResult result = ProcessRunner::run(workspace->ffmpeg, arguments);
    if (result.exitCode != 0) {
        state.SkipWithError("plain ffmpeg failed");
        return false;
    }
    return true;
}

void BM_BurnAgainstFFmpegSubtitles(benchmark::State &state)
{
    const EditExportPlan withCues = planWith(twoHundredCues());
    const EditExportPlan withoutCues = planWith({});
    enum { ours200, oursNone, ffmpegSubtitles, ffmpegPlain, count };
    static const char *const names[count] = {"ours, 200 cues", "ours, no cues", "ffmpeg subtitles filter",
                                             "ffmpeg, no cues"};
    std::array<double, count> wall{};
    // Something else on the machine only ever adds time: each run's fastest
    // iteration is the other measure.
    std::array<double, count> fastest{};
    fastest.fill(1e300);
    std::array<double, count> cpu{};
    int rotation = 0;
    bool failed = false;
    for (auto _ : state) {
        for (int step = 0; step < count && !failed; ++step) {
            const int which = (step + rotation) % count;
            const double wallBefore = benchsupport::wallSeconds();
            const double cpuBefore = benchsupport::processorSeconds();
            bool ran = false;
            switch (which) {
            case ours200:
                ran = runOurs(state, withCues, QStringLiteral("ours-200.mp4"));
                break;
            case oursNone:
                ran = runOurs(state, withoutCues, QStringLiteral("ours-none.mp4"));
                break;
            case ffmpegSubtitles:
                ran = runPlain(state, true, QStringLiteral("ffmpeg-subtitles.mp4"));
                break;
            case ffmpegPlain:
                ran = runPlain(state, false, QStringLiteral("ffmpeg-plain.mp4"));
                break;
            }
            // A failed run's time is no measure: nothing is reported from
            // a round that did not run all four.
            failed = !ran;
            const double took = benchsupport::wallSeconds() - wallBefore;
            wall[which] += took;
            fastest[which] = std::min(fastest[which], took);
            cpu[which] += benchsupport::processorSeconds() - cpuBefore;
        }
        ++rotation;
        if (failed)
            break;
    }
    if (failed)
        return;
    const double n = double(rotation);
    for (int i = 0; i < count; ++i)
        std::fprintf(stderr, "%-24s wall %7.0f ms  cpu %7.0f ms\n", names[i], wall[i] * 1000 / n, cpu[i] * 1000 / n);
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    std::fprintf(stderr,
                 "cue layer, ours:   wall %.3f× (fastest %.3f×), cpu %.3f×\n"
                 "cue layer, ffmpeg: wall %.3f× (fastest %.3f×), cpu %.3f×\n"
                 "ours with cues / ffmpeg subtitles filter: wall %.3f× (fastest %.3f×), cpu %.3f×\n",
                 ratio(wall[ours200], wall[oursNone]), ratio(fastest[ours200], fastest[oursNone]),
                 ratio(cpu[ours200], cpu[oursNone]), ratio(wall[ffmpegSubtitles], wall[ffmpegPlain]),
                 ratio(fastest[ffmpegSubtitles], fastest[ffmpegPlain]), ratio(cpu[ffmpegSubtitles], cpu[ffmpegPlain]),
                 ratio(wall[ours200], wall[ffmpegSubtitles]), ratio(fastest[ours200], fastest[ffmpegSubtitles]),
                 ratio(cpu[ours200], cpu[ffmpegSubtitles]));
    state.counters["ours_layer_wall"] = ratio(wall[ours200], wall[oursNone]);
    state.counters["ours_layer_cpu"] = ratio(cpu[ours200], cpu[oursNone]);
    state.counters["ffmpeg_layer_wall"] = ratio(wall[ffmpegSubtitles], wall[ffmpegPlain]);
    state.counters["vs_ffmpeg_wall"] = ratio(wall[ours200], wall[ffmpegSubtitles]);
}

// The export of the whole clip with an empty cue list against ffmpeg
// encoding it with the same settings: what our route around the encode
// costs.
void BM_ExportWithoutCuesAgainstPlainEncode(benchmark::State &state)
{
    const EditExportPlan withoutCues = planWith({});
    const QString ours = workspace->folder.filePath(QStringLiteral("ours-pair.mp4"));
    const QString plain = workspace->folder.filePath(QStringLiteral("ffmpeg-pair.mp4"));
    benchsupport::PairedRounds rounds;
    for (auto _ : state) {
        QFile::remove(ours);
        QFile::remove(plain);
        rounds.runRound([&] { runOurs(state, withoutCues, QStringLiteral("ours-pair.mp4")); },
                        [&] { runPlain(state, false, QStringLiteral("ffmpeg-pair.mp4")); });
    }
    rounds.report("export without cues, 60 s 1080p", "plain ffmpeg encode");
    state.counters["ours_median_ms"] = benchsupport::medianOf(rounds.ours) * 1000.0;
    state.counters["peer_median_ms"] = benchsupport::medianOf(rounds.peer) * 1000.0;
    state.counters["median_ratio"] = benchsupport::medianOf(rounds.ratios(rounds.ours, rounds.peer));
}

// The cue pictures alone: drawing, converting and muxing all 200 into a
// stream nobody reads. This work overlaps the encode during an export.
void BM_Make200CuePictures(benchmark::State &state)
{
    EditComposition composition;
    composition.video = SourceVideoTrack{0, QSize(1920, 1080), 0, FrameRate{30, 1}, {}};
    composition.segments = {{0, 60 * EditComposition::timescale}};
    const TimedTexts cues = twoHundredCues();
    const std::atomic<bool> stop{false};
    double processor = 0;
    for (auto _ : state) {
        const double before = benchsupport::processorSeconds();
        SubtitleVideoComposition rendering = SubtitleBurnRenderer::makeVideoComposition(
            composition, cues, std::nullopt, SubtitleFontChoice::bundled, SubtitleEmphasisStyle::whiteShadow, 28, 0.04);
        CueOverlaySequence sequence = CueOverlaySequence::plan(rendering, composition.duration());
        const CueImageStream stream(std::move(rendering), std::move(sequence));
        qint64 bytes = 0;
        stream.writeTo(
            [&](const uint8_t *, int size) {
                bytes += size;
                return true;
            },
            stop);
        processor += benchsupport::processorSeconds() - before;
        state.counters["stream_MB"] = double(bytes) / 1e6;
    }
    state.counters["cpu_ms"] = benchmark::Counter(processor * 1000, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_Make200CuePictures)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BurnAgainstFFmpegSubtitles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ExportWithoutCuesAgainstPlainEncode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

bool makeSource()
{
    workspace->source = workspace->folder.filePath(QStringLiteral("source-1080p-60s-2mbps.mp4"));
    if (!benchsupport::makeMinuteClip(workspace->ffmpeg, workspace->source, 2000))
        return false;
    workspace->subtitles = workspace->folder.filePath(QStringLiteral("cues.srt"));
    QFile file(workspace->subtitles);
    return file.open(QIODevice::WriteOnly) && file.write(srt(twoHundredCues())) > 0;
}

} // namespace

int main(int argc, char **argv)
{
    // As the application does: the engine's own work runs under its settings.
    AllocatorTuning::keepFreedMemoryForReuse();
    // Cue drawing needs the GUI side of Qt, without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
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
    space.environment = EditExportEnvironment::application();
    if (!makeSource()) {
        std::fprintf(stderr, "could not make the source clip\n");
        return 1;
    }
    std::fprintf(stderr, "h264 encoder: %s\n",
                 qPrintable(space.environment.encoders->profile(VideoEncoder::h264).encoderName));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
