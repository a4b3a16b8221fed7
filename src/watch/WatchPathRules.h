#pragma once

#include "watch/WatchFolderConfig.h"
#include "watch/WorkspaceBookmark.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The stateless file-system rules of the watch folders. Paths are absolute
// local paths; nothing here throws, failures map to the results stated.
namespace WatchPathRules {

struct SubdirectoryResolution {
    enum class Kind { found, renamed, absent, missing };

    Kind kind = Kind::missing;
    QString path;    // found, renamed
    QString newName; // renamed

    static SubdirectoryResolution found(QString path) { return {Kind::found, std::move(path), {}}; }
    static SubdirectoryResolution renamed(QString path, QString newName)
    {
        return {Kind::renamed, std::move(path), std::move(newName)};
    }
    static SubdirectoryResolution absent() { return {Kind::absent, {}, {}}; }
    static SubdirectoryResolution missing() { return {Kind::missing, {}, {}}; }

    bool operator==(const SubdirectoryResolution &) const = default;
};

// Finds a configured first-level folder again. The recorded inode beats
// the name: when the folder found by name carries another inode, the
// first-level folder that carries the recorded one wins, so swapping two
// folders' names in the file manager swaps their roles back. Hidden
// entries are never looked at, nor anything deeper than the first level.
SubdirectoryResolution resolveWatchSubdirectory(const QString &workspace, const WatchSubdirectory &folder,
                                                const std::optional<QString> &expectedVolumeUUID,
                                                const VolumeUUIDProvider &volumeUUID = systemVolumeUUID);

bool isExistingDirectory(const QString &path);
// The item's own inode (a link is not followed).
std::optional<std::uint64_t> inode(const QString &path);

// "part", "crdownload", "download", "tmp", "temp", "partial", "!ut", "opdownload".
const QSet<QString> &partialDownloadExtensions();
bool isWatchableMediaFile(const QString &path, const QSet<QString> &readableExtensions);

// The path with its longest existing prefix resolved through links and the
// rest cleaned of "." and "..", split into components ("/" first). Empty
// for a relative or empty path.
QStringList normalizedComponents(const QString &path);

// Whole components, compared under canonical Unicode equivalence.
bool isInExcludedSubtree(const QString &path, const QList<QStringList> &excluded);

// The folder names between `root` and the file's folder; an empty list for
// a file directly in it; nothing when the file does not lie under it.
std::optional<QStringList> relativeDirectoryComponents(const QString &filePath, const QString &root);

// Exclusive rename: never replaces an existing item. RENAME_NOREPLACE, or
// a hard link and unlink where the file system does not offer it.
bool renameExclusively(int fromDirectory, const QString &fromName, int toDirectory, const QString &toName);

// Moves the file into an open folder under its own name, then "name 2.ext"
// up to "name 99.ext"; the new path, or nothing (the source stays) when all
// are taken or the move fails. `folderPath` only names the result.
std::optional<QString> moveWithoutOverwriteAt(const QString &sourcePath, int destinationDirectory,
                                              const QString &folderPath);

// openat(O_WRONLY|O_CREAT|O_EXCL|O_CLOEXEC|O_NOFOLLOW, 0644) of a plain name
// in an open folder: the descriptor, or -1 (also for a name that is not one
// plain component).
int createExclusivelyAt(int directory, const QString &name);

// Opens `base`, then each component below it, creating what is missing
// (mkdirat) and refusing links (O_NOFOLLOW), so the chain can never lead
// out of `base`. A component that is empty, "." or ".." or holds a "/" is
// refused. The descriptor of the last folder, or -1.
int openDirectoryChain(const QString &base, const QStringList &components);

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return fd_; }
    bool isValid() const { return fd_ >= 0; }

private:
    int fd_;
};

} // namespace WatchPathRules
