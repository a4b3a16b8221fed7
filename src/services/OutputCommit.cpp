/*
 * Moves a finished output to its final name. A caller may first record the identity of the file at
 * the target; the move compares it with what stands there now and renames over it only on a match.
 * With nothing to replace, it tries an exclusive rename, then a hard link, then a look followed by
 * a plain rename, stepping down only when the file system does not offer the call. Failures come
 * back as errno values, which can then be turned into a message for the user.
 */
#include "services/OutputCommit.h"

#include "services/FileSystemReason.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OutputCommit {

namespace {

bool isThe(const struct stat &there, const Replaceable &replaceable)
{
    if (static_cast<quint64>(there.st_dev) != replaceable.file.device
        || static_cast<quint64>(there.st_ino) != replaceable.file.inode)
        return false;
    // A name-holding file with the right inode still stops matching once it has content: a st_size
    // of 1 gives false, and the move returns EEXIST.
    return !replaceable.onlyWhileEmpty || (S_ISREG(there.st_mode) && there.st_size == 0);
}

// A file system without an exclusive rename (some network and FUSE file
// systems): a hard link takes the name only when it is free; where links
// are not offered either, the name is looked at just before the rename.
int moveWithoutRenameFlag(int fromDirectory, const char *fromName, int toDirectory, const char *toName,
                          const FileSystemCalls &calls)
{
    if (calls.hardLink(fromDirectory, fromName, toDirectory, toName) == 0) {
        ::unlinkat(fromDirectory, fromName, 0);
        return 0;
    }
    const int linkError = errno;
    if (linkError == EEXIST)
        return EEXIST;
    // These errors mean that a link cannot be made here, so the next way is tried; any other, such
    // as ENOSPC, ends the move with the source still under its old name.
    if (linkError != EPERM && linkError != EOPNOTSUPP && linkError != ENOSYS && linkError != EMLINK)
        return linkError;
    struct stat there {};
    if (::fstatat(toDirectory, toName, &there, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    // Only ENOENT says that the name is free; after another error, such as EACCES, the target is
    // unknown and no rename is tried.
    if (errno != ENOENT)
        return errno;
    return ::renameat(fromDirectory, fromName, toDirectory, toName) == 0 ? 0 : errno;
}

int systemRenameNoReplace(int fromDirectory, const char *fromName, int toDirectory, const char *toName)
{
    return ::renameat2(fromDirectory, fromName, toDirectory, toName, RENAME_NOREPLACE);
}

int systemHardLink(int fromDirectory, const char *fromName, int toDirectory, const char *toName)
{
    return ::linkat(fromDirectory, fromName, toDirectory, toName, 0);
}

} // namespace

const FileSystemCalls &FileSystemCalls::system()
{
    static const FileSystemCalls calls{systemRenameNoReplace, systemHardLink};
    return calls;
}

std::optional<Replaceable> chosenInSaveDialog(const QString &path)
{
    struct stat there {};
    // lstat records a symbolic link itself and not its target, in line with the
    // AT_SYMLINK_NOFOLLOW lookup at the move.
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &there) != 0)
        return std::nullopt;
    return Replaceable{FileIdentity{static_cast<quint64>(there.st_dev), static_cast<quint64>(there.st_ino)}, false};
}

int moveIntoPlace(int fromDirectory, const QByteArray &fromName, int toDirectory, const QByteArray &toName,
                  const std::optional<Replaceable> &replaceable, const FileSystemCalls &calls)
{
    if (replaceable) {
        struct stat there {};
        if (::fstatat(toDirectory, toName.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
            if (!isThe(there, *replaceable))
                return EEXIST;
            // The chosen file itself: replaced in one step.
            return ::renameat(fromDirectory, fromName.constData(), toDirectory, toName.constData()) == 0 ? 0 : errno;
        }
        if (errno != ENOENT)
            return errno;
        // The chosen file has gone: its name is free, and what takes it
        // meanwhile is nobody's choice.
    }
    if (calls.renameNoReplace(fromDirectory, fromName.constData(), toDirectory, toName.constData()) == 0)
        return 0;
    const int error = errno;
    // renameat2 gives EINVAL when the file system does not support the flag, so that leads to the
    // fallback too; EEXIST goes straight back to the caller.
    if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP)
        return error;
    return moveWithoutRenameFlag(fromDirectory, fromName.constData(), toDirectory, toName.constData(), calls);
}

int moveIntoPlace(const QString &from, const QString &to, const std::optional<Replaceable> &replaceable)
{
    return moveIntoPlace(AT_FDCWD, QFile::encodeName(from), AT_FDCWD, QFile::encodeName(to), replaceable);
}

LocalizedMessage refusal(const QString &destinationPath)
{
    return localizedMessageFormat("「%1$@」已经存在，没有覆盖它，新文件没有写入",
                                  {verbatimMessage(QFileInfo(destinationPath).fileName())});
}

LocalizedMessage reason(int error, const QString &destinationPath)
{
    return error == EEXIST ? refusal(destinationPath) : fileSystemErrorReason(error);
}

} // namespace OutputCommit
