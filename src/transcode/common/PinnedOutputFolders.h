#pragma once

#include <QString>

#include <optional>

// Folders in which an output name was reserved through a directory
// descriptor (the watch folders make theirs below the output folder without
// following any link). A run whose destination is pinned writes and commits
// only while the destination's folder is still that very directory, so a
// link swapped in after the reservation cannot send the output elsewhere.
// Thread-safe.
namespace PinnedOutputFolders {

struct Identity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const Identity &) const = default;
};

// The directory an open descriptor refers to; nothing when it is none.
std::optional<Identity> identityOf(int directoryFd);
// The directory a path names now, links followed; nothing when it is none.
std::optional<Identity> identityAt(const QString &path);

// `destinationPath` absolute and clean, as the job will name it.
void pin(const QString &destinationPath, Identity folder);
void unpin(const QString &destinationPath);
std::optional<Identity> find(const QString &destinationPath);

} // namespace PinnedOutputFolders
