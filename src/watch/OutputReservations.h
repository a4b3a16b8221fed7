#pragma once

#include "watch/WatchPathRules.h"

#include <QHash>
#include <QPair>
#include <QString>

#include <cstdint>
#include <memory>

// The empty files that hold the output names of the watch folders' jobs
// until the jobs write them. Each is known by the folder it was made in,
// kept open, and by its inode: a folder moved away or swapped for a link
// later is still the one reached, and only the empty file made here is ever
// removed again, never what now stands at its path. The folders stay open
// while their reservations last, one descriptor per folder.
class OutputReservations {
public:
    OutputReservations() = default;
    OutputReservations(const OutputReservations &) = delete;
    OutputReservations &operator=(const OutputReservations &) = delete;

    // The file `name`, with `inode`, just made in the open folder
    // `folderFd`; `path` names it for the job. The descriptor is not taken.
    void add(const QString &path, int folderFd, const QString &name, std::uint64_t inode);
    // The job wrote its output there: forgotten, nothing removed.
    void release(const QString &path);
    // Removed when it is still the empty file made, wherever its folder is
    // now; forgotten either way.
    void removeIfUntouched(const QString &path);
    // Every reservation forgotten, their files left as they are.
    void clear();

    bool contains(const QString &path) const { return entries_.contains(path); }

private:
    using FolderKey = QPair<quint64, quint64>; // device, inode
    struct Entry {
        std::shared_ptr<WatchPathRules::FileDescriptor> folder;
        FolderKey key;
        QString name;
        std::uint64_t inode = 0;
    };
    void forget(QHash<QString, Entry>::iterator entry);

    QHash<QString, Entry> entries_;
    QHash<FolderKey, std::weak_ptr<WatchPathRules::FileDescriptor>> folders_;
};
