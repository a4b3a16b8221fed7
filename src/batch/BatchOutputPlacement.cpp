/*
 * Decides where a batch's files go. refreshOutputFolderURL settles the shared output folder, which
 * the writability test, the subtitle destination and the per-item output path then read. Subtitles
 * go beside the video when possible and fall back to the output folders, while other outputs
 * follow the style's location. Scanned items keep their relative subfolder below a shared folder;
 * items added from outside go directly into it.
 */
#include "batch/BatchOutputFiles.h"
#include "batch/BatchOutputNaming.h"
#include "batch/BatchSubtitleManager.h"

#include "services/PrivateTemporaryFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace {

QUrl urlOfFolder(const QString &path)
{
    return QUrl::fromLocalFile(QDir::cleanPath(path));
}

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

// The shortest decimal that reads back exactly, always with a fraction
// part: 12.5, 0.0.
QString secondsText(double seconds)
{
    QString text = QString::number(seconds, 'g', QLocale::FloatingPointShortest);
    // Infinity, NaN and exponent forms are left as they are, since a trailing .0 would not make
    // sense on them.
    if (std::isfinite(seconds) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

// A folder picked by the user wins, then one derived from the scanned folder, then one derived
// from the first item's folder. With none of these the URL is made empty, which the other methods
// read as undecided.
void BatchSubtitleManager::refreshOutputFolderURL()
{
    if (!customOutputFolderURL_.isEmpty())
        setOutputFolderURL(customOutputFolderURL_);
    else if (!folderURL_.isEmpty())
        setOutputFolderURL(urlOfFolder(BatchOutputNaming::outputFolderPath(folderURL_.toLocalFile())));
    else if (!items_.isEmpty())
        setOutputFolderURL(urlOfFolder(BatchOutputNaming::outputFolderPath(folderOf(items_.first().url))));
    else
        setOutputFolderURL(QUrl());
}

bool BatchSubtitleManager::isOutputLocationWritable() const
{
    if (style_.outputLocation == BatchOutputLocation::sourceFolder) {
        // A set, so that a folder shared by many selected videos is tested once.
        QSet<QString> folders;
        for (const BatchSubtitleItem &selected : selectedItems())
            folders.insert(folderOf(selected.url));
        return BatchOutputFiles::allFoldersWritable(folders, fileSystem());
    }
    const QUrl folder = !outputFolderURL_.isEmpty() ? outputFolderURL_ : customOutputFolderURL_;
    // With no folder decided yet there is nothing to refuse, so this counts as writable.
    if (folder.isEmpty())
        return true;
    return !BatchOutputFiles::ensureWritableFolder(folder, fileSystem());
}

// The video's own folder comes first, then the current output folder, then the custom one. The
// flag in the result is false beside the video and true elsewhere. An empty result means none of
// them can be written.
std::optional<BatchSubtitleManager::SubtitleDestination>
BatchSubtitleManager::originalSubtitleDestination(const BatchSubtitleItem &item) const
{
    const QString videoFolder = folderOf(item.url);
    const QString subtitleName = outputFileName(item, QStringLiteral(".srt"));
    if (!BatchOutputFiles::ensureWritableFolder(urlOfFolder(videoFolder), fileSystem())) {
        // Beside the video under its own name, which is where the same-name
        // lookup finds it next time.
        return SubtitleDestination{QUrl::fromLocalFile(QDir(videoFolder).filePath(recognisedSubtitleName(item))), false};
    }
    // Starts with the video's folder, which has just failed, so a candidate that resolves to it or
    // to an earlier candidate is not tested twice.
    QStringList tried{videoFolder};
    for (const QUrl &candidate : {outputFolderURL_, customOutputFolderURL_}) {
        if (candidate.isEmpty())
            continue;
        const QString base = QDir::cleanPath(candidate.toLocalFile());
        // Scanned items keep their subfolder, so two ep01.mp4 in different
        // subfolders do not share one subtitle file.
        const QString subfolder = item.isExternal ? QString() : subfolderOf(item.relativePath);
        // With the base /out, season1/ep01.mp4 goes to /out/season1, and a file at the top level
        // goes to /out itself.
        const QString folder = subfolder.isEmpty() ? base : QDir(base).filePath(subfolder);
        if (tried.contains(folder))
            continue;
        tried << folder;
        if (!BatchOutputFiles::ensureWritableFolder(urlOfFolder(folder), fileSystem()))
            return SubtitleDestination{QUrl::fromLocalFile(QDir(folder).filePath(subtitleName)), true};
    }
    return std::nullopt;
}

void BatchSubtitleManager::logListSummary(const QString &prefix) const
{
    // The whole list is built as one text and logged in a single call, so its lines stay together.
    QString message = prefix + QStringLiteral("：共 ") + QString::number(items_.size()) + QStringLiteral(" 个，输出目录 ")
                      + (outputFolderURL_.isEmpty() ? QStringLiteral("未定") : outputFolderURL_.toLocalFile())
                      + QLatin1Char('\n');
    QStringList lines;
    for (qsizetype index = 0; index < items_.size(); ++index) {
        const BatchSubtitleItem &listed = items_[index];
        QString line = QStringLiteral("  ") + QString::number(index + 1) + QStringLiteral(". [")
                       + listed.stage.debugText() + QStringLiteral("] ") + listed.url.toLocalFile()
                       + QStringLiteral(" 时长 ") + secondsText(listed.durationSeconds)
                       + QStringLiteral(" 秒 ") + QString::number(listed.pixelWidth) + QChar(0x00D7)
                       + QString::number(listed.pixelHeight);
        if (listed.isExternal)
            line += QStringLiteral(" 外部加入");
        lines << line;
    }
    message += lines.join(QLatin1Char('\n'));
    log(KlemvoLogger::Level::note, message);
}

// Returns an empty string when no output folder is set and no private temporary folder can be had,
// so callers have to expect that. In the source-folder style the output folder plays no part.
QString BatchSubtitleManager::outputFolderPath(const BatchSubtitleItem &item) const
{
    if (style_.outputLocation == BatchOutputLocation::sourceFolder)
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
    const QString subfolder = item.isExternal ? QString() : subfolderOf(item.relativePath);
    return subfolder.isEmpty() ? base : QDir::cleanPath(QDir(base).filePath(subfolder));
}
