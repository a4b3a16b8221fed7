#pragma once

#include "batch/common/BatchSubtitleTypes.h"
#include "services/LocalizedMessage.h"

#include <QUrl>

#include <optional>

// What the list took of a video when it listed it: the directory its folder
// was (device and inode) and, for a video added by itself, the file. A
// folder renamed away with another put in its place, or a link to another
// folder, leads the same path elsewhere; the item is then stale until it is
// listed again, whatever reads it (a run, a sample frame).
namespace BatchSourcePins {

struct Pins {
    std::optional<PinnedOutputFolders::Identity> folder;
    std::optional<PinnedOutputFolders::Identity> file;
    std::optional<BatchFolderPin> subtitleFolder;
};
// The video's folder (and the file when it is added by itself) as they are
// now, and the folder of a subtitle handed in with it from another folder.
// Any thread.
Pins pinsOf(const QUrl &video, bool addedByItself, const std::optional<QUrl> &subtitle = std::nullopt);
// A folder as it is now; none when nothing is there.
std::optional<BatchFolderPin> folderPin(const QString &folder);
// The folder is no longer the directory it was pinned as.
bool isReplaced(const BatchFolderPin &pin);
void apply(BatchSubtitleItem &item, const Pins &pins);
// Why the item's folder or file is no longer the one the list took; nothing
// while it is, or when the item holds no pins. A file that is gone is no
// swap (its readers say it is gone).
std::optional<LocalizedMessage> videoReplacement(const BatchSubtitleItem &item);
// The folder of its handed-in subtitle is no longer the one the list took.
bool subtitleFolderReplaced(const BatchSubtitleItem &item);
// Either of the two above, the video's first.
std::optional<LocalizedMessage> replacement(const BatchSubtitleItem &item);

} // namespace BatchSourcePins
