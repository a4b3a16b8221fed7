/*
 * Encodes one short clip per kind with ffmpeg, multiplies them by plain file copies, and runs the
 * registered benchmarks afterwards. The runner owns the temporary folder and hands its path to a
 * callback, which can fill it through makeClipCopies. When the callback reports failure, no
 * benchmark runs.
 */
#include "ClipFolderBench.h"

#include "services/ProcessRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace clipbench {

bool makeClip(const QString &ffmpeg, const QStringList &arguments)
{
    QStringList all{"-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
    all += arguments;
    const ProcessResult result = ProcessRunner::run(ffmpeg, all);
    if (result.exitCode != 0)
        std::fprintf(stderr, "ffmpeg failed: %s\n", result.standardError.constData());
    return result.exitCode == 0;
}

QString videoSource()
{
    return QStringLiteral("testsrc2=size=320x240:rate=25:duration=2");
}

QString audioSource()
{
    return QStringLiteral("sine=frequency=440:duration=2");
}

std::optional<QString> makeClipCopies(const QString &root, const QList<ClipKind> &kinds, int count)
{
    const std::optional<QString> ffmpeg = ProcessRunner::ffmpegPath();
    if (!ffmpeg)
        return std::nullopt;
    const QString base = root + QStringLiteral("/base");
    QDir().mkpath(base);
    QStringList made;
    for (const ClipKind &kind : kinds) {
        // Kinds need distinct extensions: with -y, a second clip of the same extension would
        // overwrite the first.
        const QString path = base + QStringLiteral("/clip.") + kind.extension;
        if (!makeClip(*ffmpeg, kind.arguments + QStringList{path}))
            return std::nullopt;
        made << path;
    }
    const QString clips = root + QStringLiteral("/clips");
    QDir().mkpath(clips);
    for (int i = 0; i < count; ++i) {
        // kinds and made share the same order and length, so one index picks the matching pair:
        // with five kinds, i = 7 takes entry 2 and names it clip-0007. An empty kinds with a
        // positive count would divide by zero.
        const ClipKind &kind = kinds[i % kinds.size()];
        const QString target = clips + QStringLiteral("/clip-%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(kind.extension);
        // QFile::copy refuses to overwrite, so clips left under the same root make this fail.
        if (!QFile::copy(made[i % made.size()], target))
            return std::nullopt;
    }
    return clips;
}

int runWithClipFolder(int argc, char **argv, const std::function<bool(const QString &folder)> &makeFolder)
{
    // Lives until the return, so the clips outlast every benchmark and are then deleted.
    QTemporaryDir folder;
    qputenv("XDG_DATA_HOME", (folder.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (folder.path() + QStringLiteral("/config")).toLocal8Bit());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!folder.isValid() || !makeFolder(folder.path())) {
        std::fprintf(stderr, "cannot make the clip folder (are ffmpeg and ffprobe installed?)\n");
        return EXIT_FAILURE;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}

} // namespace clipbench
