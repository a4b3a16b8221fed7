#include "batch/common/BatchSourcePins.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace BatchSourcePins {

namespace {

// The file a path names now, links followed (the folders' own identity
// takes directories only).
std::optional<PinnedOutputFolders::Identity> fileIdentityAt(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || S_ISDIR(info.st_mode))
        return std::nullopt;
    return PinnedOutputFolders::Identity{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
}

} // namespace

Pins pinsOf(const QUrl &video, bool addedByItself)
{
    const QFileInfo file(video.toLocalFile());
    return Pins{PinnedOutputFolders::identityAt(file.absolutePath()),
                addedByItself ? fileIdentityAt(file.absoluteFilePath()) : std::nullopt};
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
        const std::optional<PinnedOutputFolders::Identity> now = fileIdentityAt(video.absoluteFilePath());
        if (now && now != item.fileIdentity)
            return BatchItemMessages::videoReplacedSinceListed();
    }
    return std::nullopt;
}

} // namespace BatchSourcePins
