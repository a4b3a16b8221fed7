// The outputs' places: the output folder of each item, whether it can be
// written, where an original subtitle goes, and the texts that describe
// the place and the naming.

#include "batch/common/BatchSourcePins.h"
#include "batch/outputs/BatchOutputFiles.h"
#include "batch/outputs/BatchOutputNaming.h"
#include "batch/outputs/BatchOutputs.h"

#include "services/Localization.h"
#include "services/PrivateTemporaryFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>


namespace {

QUrl urlOfFolder(const QString &path)
{
    return QUrl::fromLocalFile(QDir::cleanPath(path));
}

// Cleaned before the last component is cut off, because the results are compared as strings, and
// two spellings of one folder would count as two.
QString folderOf(const QUrl &file)
{
    return QFileInfo(QDir::cleanPath(file.toLocalFile())).path();
}

// The folder part of a relative path ("season1" for season1/ep01.mp4).
QString subfolderOf(const QString &relativePath)
{
    const qsizetype slash = relativePath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : relativePath.left(slash);
}

} // namespace

void BatchOutputs::refreshOutputFolderURL()
{
    // The chosen folder is used as it stands, since chooseOutputFolder has already added the
    // output folder's name. The other two cases add it here, and as outputFolderPath looks at the
    // disk, the result can change once a folder appears.
    if (!customOutputFolderURL_.isEmpty())
        setOutputFolderURL(customOutputFolderURL_);
    else if (!list_.folderURL().isEmpty())
        setOutputFolderURL(urlOfFolder(BatchOutputNaming::outputFolderPath(list_.folderURL().toLocalFile())));
    else if (!list_.items().isEmpty())
        setOutputFolderURL(urlOfFolder(BatchOutputNaming::outputFolderPath(folderOf(list_.items().first().url))));
    else
        setOutputFolderURL(QUrl());
}

bool BatchOutputs::isOutputLocationWritable() const
{
    // A folder swapped since the list took it is another's: no probe goes
    // through it (its videos fail before anything of them runs).
    QStringList swapped;
    // Goes through all listed items, not just the selected ones, as the output folder may lie
    // inside the folder of an unselected video.
    for (const BatchSubtitleItem &listed : list_.items()) {
        if (BatchSourcePins::videoReplacement(listed))
            swapped << QDir::cleanPath(folderOf(listed.url));
    }
    // The slash keeps neighbours apart: a swapped /V/a covers /V/a/out but not /V/ab.
    const auto throughSwapped = [&swapped](const QString &path) {
        const QString clean = QDir::cleanPath(path);
        return std::any_of(swapped.cbegin(), swapped.cend(), [&clean](const QString &folder) {
            return clean == folder || clean.startsWith(folder + QLatin1Char('/'));
        });
    };
    if (list_.style().outputLocation == BatchOutputLocation::sourceFolder) {
        // A set, so a folder holding many selected videos is probed once. When nothing is
        // selected, or every folder was swapped, it stays empty and the answer is true.
        QSet<QString> folders;
        for (const BatchSubtitleItem &selected : list_.selectedItems()) {
            if (!throughSwapped(folderOf(selected.url)))
                folders.insert(folderOf(selected.url));
        }
        return BatchOutputFiles::allFoldersWritable(folders, fileSystem());
    }
    // The resolved folder comes first; the chosen one stands in while nothing is resolved. With
    // neither there is nothing to probe, and the answer is true.
    const QUrl folder = !outputFolderURL_.isEmpty() ? outputFolderURL_ : customOutputFolderURL_;
    if (folder.isEmpty() || throughSwapped(folder.toLocalFile()))
        return true;
    // Nor into a chosen folder swapped since it was chosen.
    if (!customOutputFolderURL_.isEmpty() && folder == customOutputFolderURL_ && chosenFolderReplaced())
        return true;
    // The probe returns an error text, so an empty result means writable.
    return !BatchOutputFiles::ensureWritableFolder(folder, fileSystem());
}

std::optional<BatchOutputs::SubtitleDestination>
BatchOutputs::originalSubtitleDestination(const BatchSubtitleItem &item) const
{
    const QString videoFolder = folderOf(item.url);
    // Used only below an output folder. Beside the video the name comes from
    // recognisedSubtitleName instead.
    const QString subtitleName = outputFileName(item, QStringLiteral(".srt"));
    if (!BatchOutputFiles::ensureWritableFolder(urlOfFolder(videoFolder), fileSystem())) {
        // Beside the video under its own name, which is where the same-name
        // lookup finds it next time.
        return SubtitleDestination{QUrl::fromLocalFile(QDir(videoFolder).filePath(recognisedSubtitleName(item))), false};
    }
    // The video's folder has just failed its probe, so it counts as tried. The list also spares a
    // second probe when the resolved and the chosen folder are the same, as they are after
    // chooseOutputFolder.
    QStringList tried{videoFolder};
    for (const QUrl &candidate : {outputFolderURL_, customOutputFolderURL_}) {
        // A chosen folder that was replaced is passed over before the probe, because the probe
        // itself would create folders and write there.
        if (candidate.isEmpty() || (candidate == customOutputFolderURL_ && chosenFolderReplaced()))
            continue;
        const QString base = QDir::cleanPath(candidate.toLocalFile());
        // Scanned items keep their subfolder, so two ep01.mp4 in different
        // subfolders do not share one subtitle file.
        const QString subfolder = item.isExternal ? QString() : subfolderOf(item.relativePath);
        // For season1/ep01.mp4 and the base /O this is /O/season1. An external item goes straight
        // into /O.
        const QString folder = subfolder.isEmpty() ? base : QDir(base).filePath(subfolder);
        if (tried.contains(folder))
            continue;
        tried << folder;
        // The probe makes the subfolder when it is missing, so merely asking for a destination can
        // leave a new folder on disk. A failed probe moves on to the next candidate.
        if (!BatchOutputFiles::ensureWritableFolder(urlOfFolder(folder), fileSystem()))
            return SubtitleDestination{QUrl::fromLocalFile(QDir(folder).filePath(subtitleName)), true};
    }
    // No candidate could be written; everyPendingItemHasASubtitlePlace takes this as an item
    // without a place.
    return std::nullopt;
}

QString BatchOutputs::outputFolderPath(const BatchSubtitleItem &item) const
{
    return outputFolderPath(item, list_.style().outputLocation);
}

// Works out the path without creating or probing anything. The result is empty when there is
// neither an output folder nor a private temporary one, so a caller has to check for that before
// joining a file name to it.
QString BatchOutputs::outputFolderPath(const BatchSubtitleItem &item, BatchOutputLocation location) const
{
    if (location == BatchOutputLocation::sourceFolder)
        return folderOf(item.url);
    QString base;
    if (!outputFolderURL_.isEmpty()) {
        base = QDir::cleanPath(outputFolderURL_.toLocalFile());
    } else {
        // Never a guessable name in the shared temporary folder.
        const std::optional<QString> privateFolder = PrivateTemporaryFolder::path();
        if (!privateFolder)
            return {};
        base = *privateFolder;
    }
    // The same subfolder rule as in originalSubtitleDestination. The two must agree, or an item's
    // subtitle and its burned video would end up in different folders.
    const QString subfolder = item.isExternal ? QString() : subfolderOf(item.relativePath);
    return subfolder.isEmpty() ? base : QDir::cleanPath(QDir(base).filePath(subfolder));
}

QString BatchOutputs::outputDescription() const
{
    if (list_.style().outputLocation == BatchOutputLocation::sourceFolder)
        return localized("成品字幕与压制好的视频 → 各自源视频所在目录（不建子文件夹）");
    if (!outputFolderURL_.isEmpty())
        return localizedFormat("成品字幕与压制好的视频 → %1$@", {outputFolderURL_.toLocalFile()});
    return localized("成品字幕与压制好的视频 → 尚未确定（还没有选文件夹）");
}

QString BatchOutputs::namingExample() const
{
    // Goes through the same functions as real names, so the example follows the mode, naming
    // style, language and container now set.
    const QString suffix =
        BatchOutputNaming::videoSuffix(list_.style().effectiveSubtitleMode(), list_.style().namingStyle, languageTag());
    const QString extension = BatchOutputNaming::outputExtension(localized("示例.mp4"), list_.style().outputContainer);
    return localizedFormat("示例：原名%1$@.%2$@", {suffix, extension});
}

bool BatchOutputs::outputFolderExists() const
{
    if (outputFolderURL_.isEmpty())
        return false;
    return QFileInfo::exists(outputFolderURL_.toLocalFile());
}

void BatchOutputs::revealOutputFolder() const
{
    if (!outputFolderExists() || !reveal_)
        return;
    const QString path = outputFolderURL_.toLocalFile();
    // The file manager may answer after this object is gone. The weak pointer expires with alive_,
    // so the callback can tell before it touches any member.
    const std::weak_ptr<char> alive = alive_;
    // The path is captured by value, so the log and the alert name the folder that was asked for
    // even if the output folder has changed since.
    reveal_(outputFolderURL_, [this, alive, path] {
        if (alive.expired())
            return;
        log(KlemvoLogger::Level::warn, QStringLiteral("打不开输出文件夹：") + path);
        if (alerts_)
            alerts_->showWarning(localized("打不开输出文件夹"),
                                 localizedFormat("没有文件管理器响应，也没有应用能打开这个文件夹。输出的文件都在这里：\n%1$@",
                                                 {path}),
                                 localized("好"));
    });
}
