/*
 * Carries out file operations through std::filesystem and direct system calls, encoding each path
 * with QFile::encodeName first. The two creating methods return nothing on success or the system's
 * error text, while the others answer with a bool and drop the reason. Links are treated
 * differently by call: exists() looks at the link itself, opensForReading() follows it.
 */
#include "batch/common/BatchFileSystem.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

std::optional<QString> BatchFileSystem::makeFolder(const QString &path)
{
    std::error_code error;
    std::filesystem::create_directories(nativePath(path), error);
    if (error)
        return QString::fromLocal8Bit(error.message().c_str());
    // Accepts a link to a folder too; a lookup that fails here is also reported as ENOTDIR.
    if (!std::filesystem::is_directory(nativePath(path), error))
        return systemError(ENOTDIR);
    return std::nullopt;
}

std::optional<QString> BatchFileSystem::writeEmptyFile(const QString &path)
{
    // O_EXCL makes a taken name fail with EEXIST, even a dangling link, so existing content is
    // never truncated.
    const int descriptor = ::open(QFile::encodeName(path).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return systemError(errno);
    ::close(descriptor);
    return std::nullopt;
}

bool BatchFileSystem::removeFile(const QString &path)
{
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

bool BatchFileSystem::exists(const QString &path)
{
    struct stat info {};
    // A dangling link counts as present, and a failed lookup, such as in an unsearchable folder,
    // as absent.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool BatchFileSystem::opensForReading(const QString &path)
{
    // Non-blocking, so a FIFO planted under a subtitle's name cannot hang the list.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

bool BatchFileSystem::moveFile(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // Never over a file that appeared meanwhile.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL and ENOSYS mean the filesystem or kernel lacks RENAME_NOREPLACE, and only these lead
    // to plain rename, which replaces its target. Another error, such as EEXIST for a taken name,
    // ends the move.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (exists(to))
        return false;
    return ::rename(source.constData(), target.constData()) == 0;
}

BatchFileSystem &BatchFileSystem::standard()
{
    static BatchFileSystem fileSystem;
    return fileSystem;
}
