#pragma once

#include "services/LocalizedMessage.h"

#include <QString>
#include <QStringList>

#include <optional>

// Where an ffmpeg run writes before its result is known: a hidden file
// beside the destination, so a failed or cancelled run never replaces or
// deletes a file that already stood at the destination, and a finished one
// replaces only what the job was granted. The format is
// named explicitly because the partial name has no telling extension.
//
// The destination's folder is opened when the run begins and the commit
// renames within that directory; a folder that no longer is the one the path
// names (moved, or a link swapped in) gets nothing, nor one other than the
// folder the destination was pinned to (PinnedOutputFolders).
//
// Every partial in flight is noted in a small journal (one entry file per
// partial under the private cache folder), so the partials of a run that
// died with the process are found and removed at the next start.
class PartialOutputFile {
public:
    // `destinationPath` absolute.
    explicit PartialOutputFile(QString destinationPath);
    // A partial neither committed nor discarded is discarded.
    ~PartialOutputFile();
    PartialOutputFile(const PartialOutputFile &) = delete;
    PartialOutputFile &operator=(const PartialOutputFile &) = delete;

    const QString &destinationPath() const { return destinationPath_; }
    // ".<destination name>.<random>.partial" in the destination's folder,
    // the name cut (by bytes, on a character boundary) to fit NAME_MAX.
    const QString &partialPath() const { return partialPath_; }
    // The muxer ffmpeg would pick for the destination's name; nothing for
    // an extension ffmpeg does not know (the run then fails there, as it
    // would have with the destination's own name).
    const std::optional<QString> &muxer() const { return muxer_; }

    // The ffmpeg arguments that write the partial file: "-f" muxer and the path.
    QStringList outputArguments() const;

    // Before any work: whether both the partial and the destination names
    // can be made in the destination's folder (creates and removes the
    // partial once), that folder is still the one meant, and no file stands
    // at the destination that the commit would refuse to replace. Nothing
    // when all hold; otherwise the user-facing reason.
    std::optional<LocalizedMessage> checkWritable() const;

    // Moves the finished partial file to the destination in one step,
    // within the folder opened at the start. A file already there is never
    // replaced, unless it is the one granted for this destination
    // (ReplaceableDestinations). Returns the reason when that fails, a file
    // stands in the way or the folder is no longer the one meant (the
    // partial is then discarded, the file in the way left alone).
    std::optional<LocalizedMessage> commit();
    // The reason when the folder opened at the start is not (or no longer)
    // the one the destination's path names or was pinned to: moved away,
    // or swapped for a link. Asked before the partial is read by its path.
    std::optional<LocalizedMessage> folderReplaced() const;

    // Deletes whatever the run left: a partial was never a usable file, and
    // moving it to a Trash on a full disk would free nothing. A file already
    // at the destination stays. Logs the partial's name.
    void discard();

    // The partials of runs whose process has ended (say, killed), removed;
    // their journal entries too. Returns the partial paths removed.
    static QStringList removeLeftoversOfEndedRuns();
    // The journal's folder (for tests and diagnostics).
    static QString journalFolder();

private:
    void forget();

    QString destinationPath_;
    QString partialPath_;
    QString journalEntry_;
    std::optional<QString> muxer_;
    int folderFd_ = -1;
    bool settled_ = false;
};
