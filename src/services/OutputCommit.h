#pragma once

#include "services/LocalizedMessage.h"

#include <QByteArray>
#include <QString>

#include <optional>

// How a finished output takes its final name, for every writer of the
// application: a file standing at that name is never replaced, unless it is
// the very file the user chose to replace (picked in a save dialog, which
// asks before it lets such a pick through) or the empty file the
// application made to hold the name. Whatever else stands there, or appears
// there while the output is made, stays as it is and the output is refused.
namespace OutputCommit {

// A file by its device and inode, as lstat gives them: a name can change
// hands, the identity cannot.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity &) const = default;
};

// The one file a finished output may replace.
struct Replaceable {
    FileIdentity file;
    // A name-holding file the application made: replaced only while
    // nothing has been written into it.
    bool onlyWhileEmpty = false;
    bool operator==(const Replaceable &) const = default;
};

// What a save dialog's pick of `path` allows: the file standing there now
// (the user confirmed replacing it), or nothing when there is none. Taken
// when the dialog closes; a file put there later is not the one chosen.
std::optional<Replaceable> chosenInSaveDialog(const QString &path);

// The two calls the move leans on, as the file system answers them: an
// exclusive rename (`renameat2` with RENAME_NOREPLACE) and a hard link. Each
// returns 0 or sets errno and returns -1. Some file systems (FAT on USB
// drives, several network and FUSE ones) refuse the first or both, and the
// move must still never replace a file there.
struct FileSystemCalls {
    int (*renameNoReplace)(int fromDirectory, const char *fromName, int toDirectory, const char *toName);
    int (*hardLink)(int fromDirectory, const char *fromName, int toDirectory, const char *toName);
    // The running system's own calls.
    static const FileSystemCalls &system();
};

// Renames `fromName` in the folder `fromDirectory` to `toName` in the
// folder `toDirectory` (directory descriptors; AT_FDCWD with absolute
// names). Returns 0; EEXIST when something stands at the target that is
// not `replaceable`; or the errno of the failure. Nothing is replaced on a
// failure, and the source stays where it was.
int moveIntoPlace(int fromDirectory, const QByteArray &fromName, int toDirectory, const QByteArray &toName,
                  const std::optional<Replaceable> &replaceable = std::nullopt,
                  const FileSystemCalls &calls = FileSystemCalls::system());
// The same by absolute paths.
int moveIntoPlace(const QString &from, const QString &to, const std::optional<Replaceable> &replaceable = std::nullopt);

// Why a finished output was not put at `destinationPath` because a file
// stands there.
LocalizedMessage refusal(const QString &destinationPath);
// The user-facing reason for a failed moveIntoPlace: the refusal for
// EEXIST, the file system's reason for any other error.
LocalizedMessage reason(int error, const QString &destinationPath);

} // namespace OutputCommit
