// Burning 200 cues into a 60 s 1080p clip against the same export with no
// cues: the cue images are drawn, written and overlaid in one ffmpeg pass,
// so the subtitles should cost little next to the encode itself (the
// budget is 1.3 times the time without them).
//
// Run on demand:
//   bench_subtitle_burn --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
// and compare the mean real times of the two.
#include "services/ProcessRunner.h"
#include "transcode/CueOverlaySequence.h"
#include "transcode/EditExportSession.h"
#include "transcode/SubtitleBurnRenderer.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct Workspace {
    QTemporaryDir folder;
    QString source;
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

EditExportPlan planWith(TimedTexts cues)
{
    EditExportPlan plan;
    plan.keptRanges = {{0, 60}};
    SubtitleBurnPlan burn;
    burn.cues = std::move(cues);
    plan.subtitleBurn = burn;
    return plan;
}

void runExport(benchmark::State &state, const EditExportPlan &plan, const QString &name)
{
    for (auto _ : state) {
        try {
            EditExportSession::runExportEditPlan(QUrl::fromLocalFile(workspace->source),
                                                 QUrl::fromLocalFile(workspace->folder.filePath(name)), plan, false,
                                                 {}, {}, workspace->environment);
        } catch (const std::exception &error) {
            state.SkipWithError(error.what());
        }
    }
}

void BM_Burn200Cues(benchmark::State &state)
{
    runExport(state, planWith(twoHundredCues()), QStringLiteral("burn-200.mp4"));
}

void BM_BurnNoCues(benchmark::State &state)
{
    runExport(state, planWith({}), QStringLiteral("burn-none.mp4"));
}

// The part of a burn before ffmpeg starts: laying out, drawing and writing
// the cue images of the same 200 cues on a 1080p picture.
void BM_DrawAndWrite200CueImages(benchmark::State &state)
{
    EditComposition composition;
    composition.video = SourceVideoTrack{0, QSize(1920, 1080), 0, FrameRate{30, 1}, {}};
    composition.segments = {{0, 60 * EditComposition::timescale}};
    const TimedTexts cues = twoHundredCues();
    for (auto _ : state) {
        QTemporaryDir folder(workspace->folder.filePath(QStringLiteral("cues-XXXXXX")));
        const SubtitleVideoComposition rendering = SubtitleBurnRenderer::makeVideoComposition(
            composition, cues, std::nullopt, SubtitleFontChoice::bundled, SubtitleEmphasisStyle::whiteShadow, 28, 0.04);
        const CueOverlaySequence sequence = CueOverlaySequence::plan(rendering, composition.duration());
        sequence.write(rendering, folder.path());
    }
}

BENCHMARK(BM_DrawAndWrite200CueImages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Burn200Cues)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_BurnNoCues)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

bool makeSource(const QString &ffmpeg)
{
    workspace->source = workspace->folder.filePath(QStringLiteral("source-1080p-60s.mp4"));
    std::fprintf(stderr, "making the 60 s 1080p source clip…\n");
    const ProcessResult result = ProcessRunner::run(
        ffmpeg, {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                 QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=60"), QStringLiteral("-f"),
                 QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=60"),
                 QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                 QStringLiteral("veryfast"), QStringLiteral("-b:v"), QStringLiteral("8000k"), QStringLiteral("-pix_fmt"),
                 QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"),
                 workspace->source});
    return result.exitCode == 0;
}

} // namespace

int main(int argc, char **argv)
{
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
    space.environment = EditExportEnvironment::application();
    if (!makeSource(*ffmpeg)) {
        std::fprintf(stderr, "could not make the source clip\n");
        return 1;
    }
    std::fprintf(stderr, "h264 encoder: %s\n",
                 qPrintable(space.environment.encoders->profile(VideoEncoder::h264).encoderName));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
