#pragma once

#include "services/OutputCommit.h"
#include "watch/WatchPathRules.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// The empty files that hold the output names of the watch folders' jobs
// until the jobs write them. Each is known by the folder it was made in,
// kept open, and by its inode: a folder moved away or swapped for a link
// later is still the one reached, and only the empty file made here is ever
// removed again, never what now stands at its path. The folders stay open
// while their reservations last, one descriptor per folder.
//
// An empty reservation never outlives the job it was made for: the owner
// removes it when the job ends, quitting removes every one still empty
// (a job waiting in the queue never writes it), and each is noted in a
// small journal under the private data folder, so the next start removes
// those a crashed process left behind. Main thread only.
class OutputReservations {
public:
    OutputReservations();
    // Whatever is still reserved stays for its job (see `clear`).
    ~OutputReservations();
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
    // The owner follows its jobs no more; their files stay for them (a job
    // still queued writes there later) until the application quits, when
    // the ones still empty go.
    void clear();

    bool contains(const QString &path) const { return entries_.contains(path); }
    // The reservation at `path` as the one file its job's output may
    // replace, and only while it is still empty; nothing for a path not
    // reserved here.
    std::optional<OutputCommit::Replaceable> replaceable(const QString &path) const;

    // At quit, after every job has stopped: every reservation of this
    // process still empty is removed, wherever its folder is now.
    static void removeEveryUntouched();
    // At start: the reservations noted by processes that have ended and
    // still empty (same file, nothing written) are removed; their journal
    // entries too. Returns the paths removed.
    static QStringList removeLeftoversOfEndedRuns();
    // The journal's folder (for tests and diagnostics).
    static QString journalFolder();

    struct Entry {
        std::shared_ptr<WatchPathRules::FileDescriptor> folder;
        QPair<quint64, quint64> key; // the folder's device and inode
        QString name;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        QString journalEntry;
    };

private:
    using FolderKey = QPair<quint64, quint64>; // device, inode
    void forget(QHash<QString, Entry>::iterator entry);

    QHash<QString, Entry> entries_;
    QHash<FolderKey, std::weak_ptr<WatchPathRules::FileDescriptor>> folders_;
};
