/*
 * Remembers which directory and file stood behind a listed video and later checks whether its
 * paths still lead there. pinsOf takes the identities, apply stores them in the item, and the
 * replacement functions look the paths up again and compare. Device and inode are compared rather
 * than names, so a swap under an unchanged path is noticed.
 */
#include "batch/common/BatchSourcePins.h"

#include <QDir>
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

Pins pinsOf(const QUrl &video, bool addedByItself, const std::optional<QUrl> &subtitle)
{
    const QFileInfo file(video.toLocalFile());
    // The file itself is pinned only for a video added by itself; otherwise the folder's identity
    // is the only one held for it.
    Pins pins{PinnedOutputFolders::identityAt(file.absolutePath()),
              addedByItself ? fileIdentityAt(file.absoluteFilePath()) : std::nullopt, std::nullopt};
    // One beside the video is in the folder pinned already.
    if (subtitle) {
        // For /a/v.mp4, a subtitle /a/v.srt adds no pin, while /b/v.srt pins /b. Both paths are
        // cleaned so that different spellings of one folder compare equal.
        const QString folder = QFileInfo(subtitle->toLocalFile()).absolutePath();
        if (QDir::cleanPath(folder) != QDir::cleanPath(file.absolutePath()))
            pins.subtitleFolder = folderPin(folder);
    }
    return pins;
}

std::optional<BatchFolderPin> folderPin(const QString &folder)
{
    const QString path = QDir::cleanPath(folder);
    if (const std::optional<PinnedOutputFolders::Identity> identity = PinnedOutputFolders::identityAt(path))
        return BatchFolderPin{path, *identity};
    return std::nullopt;
}

bool isReplaced(const BatchFolderPin &pin)
{
    // A folder with no identity now also counts as replaced, since an empty optional differs from
    // any value.
    return PinnedOutputFolders::identityAt(pin.path) != pin.identity;
}

void apply(BatchSubtitleItem &item, const Pins &pins)
{
    // Overwrites all three fields, so pins from an earlier listing are cleared where the new ones
    // are empty.
    item.folderIdentity = pins.folder;
    item.fileIdentity = pins.file;
    item.subtitleFolderPin = pins.subtitleFolder;
}

std::optional<LocalizedMessage> videoReplacement(const BatchSubtitleItem &item)
{
    const QFileInfo video(item.url.toLocalFile());
    // Checked before the file, so a swapped folder is reported as such even if the file in it
    // differs too.
    if (item.folderIdentity && PinnedOutputFolders::identityAt(video.absolutePath()) != item.folderIdentity)
        return BatchItemMessages::sourceFolderReplacedSinceListed();
    if (item.fileIdentity) {
        const std::optional<PinnedOutputFolders::Identity> now = fileIdentityAt(video.absoluteFilePath());
        // An empty result means the file is gone or a directory is there, and neither is reported
        // here.
        if (now && now != item.fileIdentity)
            return BatchItemMessages::videoReplacedSinceListed();
    }
    return std::nullopt;
}

bool subtitleFolderReplaced(const BatchSubtitleItem &item)
{
    return item.subtitleFolderPin && isReplaced(*item.subtitleFolderPin);
}

std::optional<LocalizedMessage> replacement(const BatchSubtitleItem &item)
{
    if (std::optional<LocalizedMessage> video = videoReplacement(item))
        return video;
    if (subtitleFolderReplaced(item))
        return BatchItemMessages::subtitleFolderReplacedSinceListed();
    return std::nullopt;
}

} // namespace BatchSourcePins
