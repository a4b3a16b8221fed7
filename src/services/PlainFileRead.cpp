/*
 * Reads a whole file through one descriptor, so the type and size checks apply to the very file
 * that is read.
 */
#include "services/PlainFileRead.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<QByteArray> readPlainFile(const QString &path, qint64 maxSize)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    const auto fail = [fd] {
        ::close(fd);
        return std::nullopt;
    };
    struct stat status {};
    // The limit itself is allowed: with maxSize 10, a file of 10 bytes passes and one of 11 fails;
    // 0 lets only an empty file through.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || (maxSize >= 0 && status.st_size > maxSize))
        return fail();
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0)
            return fail();
        if (got == 0)
            break;
        bytes.append(buffer, got);
        // The file may grow after the size check.
        if (maxSize >= 0 && bytes.size() > maxSize)
            return fail();
    }
    ::close(fd);
    return bytes;
}
