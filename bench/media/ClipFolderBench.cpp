#include "ClipFolderBench.h"

#include "services/ProcessRunner.h"

#include <QCoreApplication>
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

int runWithClipFolder(int argc, char **argv, const std::function<bool(const QString &folder)> &makeFolder)
{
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
