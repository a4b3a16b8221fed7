#include "services/AtomicTextFile.h"

#include "services/FileSystemReason.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every byte, or the error number: a write the system cuts short (a full
// disk, a file size limit) is an error, never a shorter file. QSaveFile
// (Qt 6.4) commits such a file as if it were whole.
int writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype remaining = bytes.size();
    while (remaining > 0) {
        const ssize_t written = ::write(fd, data, size_t(remaining));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        data += written;
        remaining -= written;
    }
    return 0;
}

} // namespace

std::optional<LocalizedMessage> writeTextFileAtomically(const QString &path, const QString &text,
                                                        const std::optional<OutputCommit::Replaceable> &replaceable)
{
    // A short name of its own: the target's may already use every byte a
    // file name may have.
    const QString temporary = QFileInfo(path).dir().filePath(
        QStringLiteral(".klemvo-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".part"));
    const QByteArray temporaryName = QFile::encodeName(temporary);
    const int fd = ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return fileSystemErrorReason(errno);
    // The file the user chose to replace keeps its permissions.
    struct stat existing {};
    if (replaceable && ::stat(QFile::encodeName(path).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(fd, existing.st_mode & 07777);
    int error = writeAll(fd, text.toUtf8());
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0) {
        ::unlink(temporaryName.constData());
        return fileSystemErrorReason(error);
    }
    if (const int placed = OutputCommit::moveIntoPlace(temporary, path, replaceable); placed != 0) {
        ::unlink(temporaryName.constData());
        return OutputCommit::reason(placed, path);
    }
    return std::nullopt;
}
