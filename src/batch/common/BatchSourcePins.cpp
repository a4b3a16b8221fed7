#include "batch/common/BatchSourcePins.h"

#include <QFileInfo>

namespace BatchSourcePins {

Pins pinsOf(const QUrl &video, bool addedByItself)
{
    const QFileInfo file(video.toLocalFile());
    return Pins{PinnedOutputFolders::identityAt(file.absolutePath()),
                addedByItself ? PinnedOutputFolders::identityAt(file.absoluteFilePath()) : std::nullopt};
}

void apply(BatchSubtitleItem &item, const Pins &pins)
{
    item.folderIdentity = pins.folder;
    item.fileIdentity = pins.file;
}

std::optional<LocalizedMessage> replacement(const BatchSubtitleItem &item)
{
    const QFileInfo video(item.url.toLocalFile());
    if (item.folderIdentity && PinnedOutputFolders::identityAt(video.absolutePath()) != item.folderIdentity)
        return BatchItemMessages::sourceFolderReplacedSinceListed();
    if (item.fileIdentity) {
        const std::optional<PinnedOutputFolders::Identity> now =
            PinnedOutputFolders::identityAt(video.absoluteFilePath());
        if (now && now != item.fileIdentity)
            return BatchItemMessages::videoReplacedSinceListed();
    }
    return std::nullopt;
}

} // namespace BatchSourcePins
