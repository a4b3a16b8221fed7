// A stand-in for Klemvo in the middle of a conversion: it runs ffmpeg into
// a partial output beside the destination given as its argument, says
// "pid <ffmpeg pid> <partial path>" and waits to be killed.
#include "services/ProcessRunner.h"
#include "transcode/common/PartialOutputFile.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    PartialOutputFile partial(QString::fromLocal8Bit(argv[1]));
    QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-re"),
                          QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("testsrc2=size=160x120:rate=25"), QStringLiteral("-c:v"),
                          QStringLiteral("mpeg4")};
    arguments += partial.outputArguments();
    ProcessRunner::runStreaming(
        *ProcessRunner::ffmpegPath(), arguments,
        [&](std::shared_ptr<TranscodeControlHandle> handle) {
            const auto *child = static_cast<ProcessControlHandle *>(handle.get());
            std::printf("pid %d %s\n", child->pid(), partial.partialPath().toLocal8Bit().constData());
            std::fflush(stdout);
        },
        {});
    return 0;
}
