#pragma once

#include "batch/run/BatchPinnedFolder.h"
#include "transcode/common/PinnedOutputFolders.h"

#include <QHash>
#include <QString>

#include <optional>

// The folders one batch run reads from and writes to (the videos' folders,
// the folders of the subtitles it reads, the output folders), each as the
// directory the run found at its path when it started (the identity the
// watch folders pin their outputs to). Before a video's files are read or
// written there the run asks whether the path still leads to that
// directory: a folder renamed away, or a link to another folder put in its
// place, is neither read nor written through, and reads go through the
// pinned directory itself. A folder the run has not seen yet (made by the
// run) is taken as found.
class BatchRunFolders {
public:
    // What a folder is to the run, which says whose folder went.
    enum class Role { source, subtitle, output };

    void clear() { folders_.clear(); }
    // Takes the folder as it is now when it is there and not yet known.
    void note(const QString &folder);
    // Takes the folder as the directory given (the one the list took),
    // whatever the path leads to now.
    void pin(const QString &folder, PinnedOutputFolders::Identity identity);
    // The folder is known and its path now leads elsewhere or nowhere.
    // Notes a folder not known yet.
    bool isReplaced(const QString &folder);
    // The directory the run found at that path, when known.
    std::optional<PinnedOutputFolders::Identity> identity(const QString &folder) const;
    // The folder opened to read through: the very directory the run found
    // there (a folder not known yet: the one there now, noted); nothing
    // when the path leads elsewhere or nowhere now. A folder that is not
    // there and was never known gives its plain paths.
    std::optional<BatchPinnedFolder> openForReading(const QString &folder);

private:
    QHash<QString, PinnedOutputFolders::Identity> folders_;
};
