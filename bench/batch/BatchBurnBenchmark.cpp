// What a batch run adds to the encode itself: one item taken through the
// burn phase (subtitle file read, plan built, cues drawn and overlaid, the
// result put in place) against ffmpeg encoding the same 60 s 1080p clip with
// the same encoder settings and no subtitles. The budget is 1.10 times the
// plain encode. The two take turns (one of each per round, the order
// alternating), each timed until its file is on disk in the ordinary
// temporary folder; the medians, the spread of the rounds' ratios and the
// load are printed. Run on demand:
//   bench_batch_burn
#include "BenchSupport.h"
#include "batch/list/BatchSubtitleManager.h"
#include "batch/list/BatchSubtitleServices.h"
#include "batch/outputs/BatchOutputNaming.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/run/BatchRunControl.h"
#include "services/AllocatorTuning.h"
#include "services/ProcessRunner.h"
#include "services/SleepInhibitor.h"
#include "subtitles/text/SRTCodec.h"
#include "transcode/engine/VideoEncoderSelector.h"
#include "transcode/export/EditExportEnvironment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct Workspace {
    QTemporaryDir folder{benchsupport::diskScratchTemplate()};
    QString videos;
    QString source;
    QString ffmpeg;
};

Workspace *workspace = nullptr;

TimedTexts twoHundredCues()
{
    static const QStringList lines{
        QStringLiteral("我们明天早上八点在车站见面"), QStringLiteral("The weather turned cold overnight"),
        QStringLiteral("这个问题其实没有那么简单"), QStringLiteral("请把门关上，谢谢"),
        QStringLiteral("Nobody expected the results to come back so soon")};
    TimedTexts cues;
    for (int i = 0; i < 200; ++i) {
        const double start = i * 0.3;
        cues.append({start, start + 0.28, lines.at(i % lines.size()) + QStringLiteral(" #%1").arg(i)});
    }
    return cues;
}

QStringList plainEncodeArguments()
{
    const VideoEncoderProfile profile = EditExportEnvironment::application().encoders->profile(VideoEncoder::h264);
    QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")};
    arguments << profile.inputOptions << QStringLiteral("-i") << workspace->source << QStringLiteral("-map")
              << QStringLiteral("0:v:0") << QStringLiteral("-map") << QStringLiteral("0:a:0");
    if (!profile.uploadFilter.isEmpty())
        arguments << QStringLiteral("-vf") << QStringLiteral("format=yuv420p,") + profile.uploadFilter;
    arguments << QStringLiteral("-c:v") << profile.encoderName << profile.encoderOptions;
    if (profile.uploadFilter.isEmpty())
        arguments << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    arguments << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a") << QStringLiteral("192000")
              << QStringLiteral("-ar") << QStringLiteral("44100") << QStringLiteral("-ac") << QStringLiteral("1")
              << QStringLiteral("-movflags") << QStringLiteral("+faststart") << QStringLiteral("-f")
              << QStringLiteral("mp4") << workspace->folder.filePath(QStringLiteral("plain.mp4"));
    return arguments;
}

void BM_BatchBurnAgainstPlainEncode(benchmark::State &state)
{
    SleepInhibitor noBus([] { return QDBusConnection(QStringLiteral("klemvo-bench-no-bus")); });
    const QStringList plainArguments = plainEncodeArguments();
    benchsupport::PairedRounds rounds;
    for (auto _ : state) {
        BatchSubtitleManager::Services services;
        services.log = [](KlemvoLogger::Level, const QString &) {};
        services.sleepInhibitor = &noBus;
        BatchSubtitleManager manager(services);
        BatchSubtitleItem item;
        item.url = QUrl::fromLocalFile(workspace->source);
        item.relativePath = QFileInfo(workspace->source).fileName();
        item.durationSeconds = 60;
        item.pixelWidth = 1920;
        item.pixelHeight = 1080;
        item.stage = BatchSubtitleStage::Kind::translated;
        const QString output = QDir(workspace->videos).filePath(BatchOutputNaming::outputFolderName());
        manager.setFolderURL(QUrl::fromLocalFile(workspace->videos));
        manager.outputs().setOutputFolderURL(QUrl::fromLocalFile(output));
        manager.setItems({item});
        manager.setSelectedIDs({item.relativePath});
        const BatchSubtitleStyle &style = manager.style();
        const QString subtitle =
            manager
                .outputs().outputURL(item, QString(),
                           BatchOutputNaming::srtFileName(style.effectiveSubtitleMode(), style.landscape.splitTier,
                                                          style.landscape.maxCharsPerCue, style.splitTiming))
                .toLocalFile();
        QDir().mkpath(QFileInfo(subtitle).path());
        QFile file(subtitle);
        file.open(QIODevice::WriteOnly);
        file.write(SRTCodec::serializeUtf8(twoHundredCues()));
        file.close();
        // An earlier round's output would go to the Trash otherwise.
        for (const QString &name : QDir(output).entryList({QStringLiteral("*.mp4")}, QDir::Files))
            QFile::remove(QDir(output).filePath(name));
        QFile::remove(workspace->folder.filePath(QStringLiteral("plain.mp4")));

        bool batchDone = false;
        rounds.runRound(
            [&] {
                const auto stop = manager.run().generateAndBurn();
                // The loop sleeps until something happens: QCoreApplication's
                // processEvents with a time limit never waits, and a loop
                // around it would take a core from the encoder it is timing.
                // The tick wakes it to look at the run.
                QDeadlineTimer deadline(30 * 60 * 1000);
                QEventLoop loop;
                QTimer tick;
                tick.start(20);
                while (!stop->isFinished() && !deadline.hasExpired())
                    loop.processEvents(QEventLoop::WaitForMoreEvents);
                batchDone = manager.item(item.relativePath)
                            && manager.item(item.relativePath)->stage.kind == BatchSubtitleStage::Kind::done;
            },
            [&] {
                if (ProcessRunner::run(workspace->ffmpeg, plainArguments).exitCode != 0)
                    state.SkipWithError("ffmpeg failed");
            });
        if (!batchDone) {
            state.SkipWithError(manager.item(item.relativePath)
                                    ? qPrintable(manager.item(item.relativePath)->stage.message.text())
                                    : "the batch item is gone");
            break;
        }
    }
    rounds.report("batch burn, 200 cues, 60 s 1080p (budget 1.10×)", "plain ffmpeg encode");
    state.counters["ours_median_ms"] = benchsupport::medianOf(rounds.ours) * 1000.0;
    state.counters["peer_median_ms"] = benchsupport::medianOf(rounds.peer) * 1000.0;
    state.counters["median_ratio"] = benchsupport::medianOf(rounds.ratios(rounds.ours, rounds.peer));
}

BENCHMARK(BM_BatchBurnAgainstPlainEncode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

bool makeSource()
{
    workspace->videos = workspace->folder.filePath(QStringLiteral("videos"));
    QDir().mkpath(workspace->videos);
    workspace->source = QDir(workspace->videos).filePath(QStringLiteral("source-1080p-60s.mp4"));
    return benchsupport::makeMinuteClip(workspace->ffmpeg, workspace->source, 8000);
}

} // namespace

int main(int argc, char **argv)
{
    // As the application does: the engine's own work runs under its settings.
    AllocatorTuning::keepFreedMemoryForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    Workspace space;
    workspace = &space;
    // Nothing of the benchmark reaches the user's own data or Trash.
    qputenv("XDG_DATA_HOME", space.folder.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", space.folder.filePath(QStringLiteral("cache")).toUtf8());
    const std::optional<QString> ffmpeg = ProcessRunner::ffmpegPath();
    if (!ffmpeg || !space.folder.isValid()) {
        std::fprintf(stderr, "ffmpeg or a scratch folder is missing\n");
        return 1;
    }
    space.ffmpeg = *ffmpeg;
    if (!makeSource()) {
        std::fprintf(stderr, "could not make the source clip\n");
        return 1;
    }
    // The hardware-encoder test encodes run once per process; both sides
    // get the answer before the clock starts instead of the first one paying.
    (void)EditExportEnvironment::application().encoders->profile(VideoEncoder::h264);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
