#pragma once

#include "batch/run/BatchPinnedFolder.h"
#include "batch/run/BatchRunFolders.h"

#include <QString>

#include <optional>

// What every phase asks of the run under way: the folder checks before a
// read or write, and the count of what it placed. Each phase's own `Run`
// adds what only that phase asks.
class BatchPhaseRun {
public:
    virtual ~BatchPhaseRun() = default;
    // Before an item's files are read or written in `folder`: true when
    // the folder was swapped, the item failed and the run stops.
    virtual bool stopForReplacedFolder(const QString &relativePath, const QString &folder,
                                       BatchRunFolders::Role role) = 0;
    // The folder as the run found it, held open to read through;
    // nothing when it was swapped (the item failed, the run stops).
    virtual std::optional<BatchPinnedFolder> pinnedForReading(const QString &relativePath, const QString &folder,
                                                              BatchRunFolders::Role role) = 0;
    // A subtitle file or burned video the run placed at `path`.
    virtual void countWritten(const QString &path, bool isVideo) = 0;
};
