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
};
// The video's folder (and the file when it is added by itself) as they are
// now. Any thread.
Pins pinsOf(const QUrl &video, bool addedByItself);
void apply(BatchSubtitleItem &item, const Pins &pins);
// Why the item's folder or file is no longer the one the list took; nothing
// while it is, or when the item holds no pins. A file that is gone is no
// swap (its readers say it is gone).
std::optional<LocalizedMessage> replacement(const BatchSubtitleItem &item);

} // namespace BatchSourcePins
