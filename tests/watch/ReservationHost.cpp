// A stand-in for Klemvo with watch-folder jobs waiting in the queue: it
// reserves each name given after the folder as the watch folders do, says
// "ready" and waits to be killed.
#include "watch/OutputReservations.h"
#include "watch/WatchPathRules.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 3)
        return 2;
    const QString folderPath = QString::fromLocal8Bit(argv[1]);
    const WatchPathRules::FileDescriptor folder(WatchPathRules::openDirectoryChain(folderPath, {}));
    if (!folder.isValid())
        return 3;
    OutputReservations reservations;
    for (int index = 2; index < argc; ++index) {
        const QString name = QString::fromLocal8Bit(argv[index]);
        const int fd = WatchPathRules::createExclusivelyAt(folder.get(), name);
        if (fd < 0)
            return 4;
        struct stat info {};
        ::fstat(fd, &info);
        ::close(fd);
        reservations.add(QDir(folderPath).filePath(name), folder.get(), name, static_cast<std::uint64_t>(info.st_ino));
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
