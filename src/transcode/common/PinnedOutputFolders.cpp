/*
 * Keeps a table from destination path to the directory it was reserved in, and reads a directory's
 * identity from a descriptor or a path. Device and inode together form the identity, so it
 * survives a rename. One mutex guards the table, and paths are cleaned alike on the way in and on
 * lookup.
 */
#include "transcode/common/PinnedOutputFolders.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <mutex>

#include <sys/stat.h>

namespace PinnedOutputFolders {

namespace {

std::mutex mutex;
// Call only with the mutex held: the reference leads straight into the shared table.
QHash<QString, Identity> &pins()
{
    static QHash<QString, Identity> table;
    return table;
}

std::optional<Identity> identity(const struct stat &info)
{
    if (!S_ISDIR(info.st_mode))
        return std::nullopt;
    return Identity{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
}

} // namespace

std::optional<Identity> identityOf(int directoryFd)
{
    struct stat info {};
    if (directoryFd < 0 || ::fstat(directoryFd, &info) != 0)
        return std::nullopt;
    return identity(info);
}

std::optional<Identity> identityAt(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return identity(info);
}

void pin(const QString &destinationPath, Identity folder)
{
    std::lock_guard lock(mutex);
    // A path holds one pin: a second call replaces the first, and a single unpin() removes it.
    pins().insert(QDir::cleanPath(destinationPath), folder);
}

void unpin(const QString &destinationPath)
{
    std::lock_guard lock(mutex);
    pins().remove(QDir::cleanPath(destinationPath));
}

std::optional<Identity> find(const QString &destinationPath)
{
    std::lock_guard lock(mutex);
    const auto found = pins().constFind(QDir::cleanPath(destinationPath));
    if (found == pins().constEnd())
        return std::nullopt;
    return *found;
}

} // namespace PinnedOutputFolders
