// How long a new player takes to show the first frame of a 1080p clip,
// against `mpv --vo=null --frames=1` on the same clip (Debian's mpv). Both
// sides start from nothing: a new core, opening the file, decoding and
// handing out one frame. Ours also converts that frame to RGB in software
// for the surfaces, which the null video output skips.
//
// The clip has no audio: with an audio track the command line would play
// it to the end after its one frame, which says nothing about the picture.
// Compare the two means; the ratio should stay at or below 1.2.
#include "playback/MpvPlayer.h"
#include "services/ProcessRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir *folder = nullptr;
QString clip;

void makeClip()
{
    folder = new QTemporaryDir;
    clip = folder->filePath(QStringLiteral("clip.mkv"));
    const std::optional<QString> ffmpeg = ProcessRunner::ffmpegPath();
    if (!ffmpeg) {
        std::fputs("ffmpeg is missing\n", stderr);
        std::exit(1);
    }
    const ProcessResult made = ProcessRunner::run(
        *ffmpeg, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=10"),
                  QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
                  clip});
    if (made.exitCode != 0) {
        std::fputs("could not make the clip\n", stderr);
        std::exit(1);
    }
}

void ourPlayer(benchmark::State &state)
{
    for (auto _ : state) {
        MpvPlayer player(MpvPlayer::Options{false, {1920, 1920}});
        player.setItem(PlayerItem{QUrl::fromLocalFile(clip), {}});
        // The loop sleeps until the player reports; the tick bounds how
        // late a frame that arrives without an event is seen.
        QEventLoop loop;
        QTimer tick;
        tick.start(2);
        while (player.currentFrame().isNull())
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        benchmark::DoNotOptimize(player.currentFrame().constBits());
    }
}
BENCHMARK(ourPlayer)->Unit(benchmark::kMillisecond)->UseRealTime();

void mpvCommandLine(benchmark::State &state)
{
    const std::optional<QString> mpv = ProcessRunner::toolPath(QStringLiteral("mpv"));
    if (!mpv) {
        state.SkipWithError("mpv is missing (scripts/setup installs it)");
        return;
    }
    for (auto _ : state) {
        const ProcessResult result =
            ProcessRunner::run(*mpv, {QStringLiteral("--no-config"), QStringLiteral("--vo=null"), QStringLiteral("--ao=null"),
                                      QStringLiteral("--frames=1"), QStringLiteral("--really-quiet"), clip});
        if (result.exitCode != 0)
            state.SkipWithError("mpv failed");
    }
}
BENCHMARK(mpvCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    makeClip();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete folder;
    return 0;
}
