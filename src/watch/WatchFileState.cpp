/*
 * Reads an item's type, size and modification time in a single file system call, and cuts names
 * out of path text.
 */
#include "watch/WatchFileState.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace watchfile {

std::optional<FileState> read(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    FileState state;
    state.size = static_cast<qint64>(info.st_size);
    state.modified = {static_cast<qint64>(info.st_mtim.tv_sec), static_cast<qint64>(info.st_mtim.tv_nsec)};
    state.isRegular = S_ISREG(info.st_mode);
    state.isLink = S_ISLNK(info.st_mode);
    state.isDirectory = S_ISDIR(info.st_mode);
    return state;
}

QString lastComponent(const QString &path)
{
    return QFileInfo(path).fileName();
}

QString baseName(const QString &path)
{
    const QString name = lastComponent(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 does not start an extension: .profile stays whole, and so does a name
    // without a dot, where the index is -1.
    return dot > 0 ? name.left(dot) : name;
}

} // namespace watchfile
