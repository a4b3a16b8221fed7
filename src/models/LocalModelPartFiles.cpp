#include "models/LocalModelPartFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LocalModelPartFiles {

namespace {

// Removes whatever stands at `path` without following it: a link goes, not
// what it points to; a folder goes with all it holds.
void removeEntry(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0)
        return;
    if (S_ISDIR(status.st_mode))
        QDir(path).removeRecursively();
    else
        ::unlink(name.constData());
}

// Only a regular file with no other name is ours to resume or promote: a
// hard link shares its data with a file elsewhere, which a resume would
// append into and a promotion would make the model.
bool isOwnPartFile(const struct stat &status)
{
    return S_ISREG(status.st_mode) && status.st_nlink == 1;
}

} // namespace

QString partFilePath(const QString &destination, LocalModelSource source)
{
    return destination + QLatin1Char('.') + sourceTag(source) + QStringLiteral(".part");
}

std::optional<qint64> partFileSize(const QString &destination, LocalModelSource source)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(partFilePath(destination, source)).constData(), &status) != 0
        || !isOwnPartFile(status))
        return std::nullopt;
    return qint64(status.st_size);
}

std::pair<std::optional<LocalModelSource>, qint64> resumeCandidate(const QString &destination, qint64 expectedSize,
                                                                   const QList<LocalModelSource> &sources)
{
    std::optional<LocalModelSource> best;
    qint64 bestSize = 0;
    for (LocalModelSource source : allSources()) {
        const QString part = partFilePath(destination, source);
        // A link (symbolic or hard) would be resumed into, or renamed into
        // place, as if it were ours; removing the name leaves the other file
        // whole. A folder or anything else would block the name for good.
        const std::optional<qint64> size = partFileSize(destination, source);
        if (!size) {
            removeEntry(part);
            continue;
        }
        if (*size > expectedSize || !sources.contains(source)) {
            removeEntry(part);
            continue;
        }
        if (*size >= 1 && *size > bestSize) {
            best = source;
            bestSize = *size;
        }
    }
    for (LocalModelSource source : allSources()) {
        if (source != best)
            removeEntry(partFilePath(destination, source));
    }
    return {best, best ? bestSize : 0};
}

std::optional<DownloadError> promotePartFile(const QString &partPath, const QString &destination, qint64 expectedSize)
{
    // Opened without following a link, so only a regular file of ours,
    // whole, is ever renamed into place.
    const int fd = ::open(QFile::encodeName(partPath).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    const bool whole = fd >= 0 && ::fstat(fd, &status) == 0 && isOwnPartFile(status)
        && qint64(status.st_size) == expectedSize;
    if (fd >= 0)
        ::close(fd);
    if (!whole) {
        removeEntry(partPath);
        return DownloadError::model(LocalDownloadIssue::sizeMismatch(QFileInfo(destination).fileName()));
    }
    QFile::remove(destination);
    if (std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(destination).constData()) != 0)
        return DownloadError::fileSystem(errno, destination);
    for (LocalModelSource source : allSources())
        removeEntry(partFilePath(destination, source));
    return std::nullopt;
}

} // namespace LocalModelPartFiles
