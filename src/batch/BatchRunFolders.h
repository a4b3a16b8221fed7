#pragma once

#include "transcode/common/PinnedOutputFolders.h"

#include <QHash>
#include <QString>

// The output folders of one batch run, each as the directory the run first
// found at its path (the identity the watch folders pin their outputs to).
// Before a video's files are read or written there the run asks whether
// the path still leads to that directory: a folder renamed away, or a link
// to another folder put in its place, is not written or read through.
// A folder the run has not seen yet (made by the run) is taken as found.
class BatchRunFolders {
public:
    void clear() { folders_.clear(); }
    // Takes the folder as it is now when it is there and not yet known.
    void note(const QString &folder);
    // The folder is known and its path now leads elsewhere or nowhere.
    // Notes a folder not known yet.
    bool isReplaced(const QString &folder);
    // The directory the run found at that path, when known.
    std::optional<PinnedOutputFolders::Identity> identity(const QString &folder) const;

private:
    QHash<QString, PinnedOutputFolders::Identity> folders_;
};
