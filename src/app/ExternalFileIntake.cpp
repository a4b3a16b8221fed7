/*
 * Sorts file URLs from outside into usable and rejected ones, and words the alerts about those
 * that could not be used or read. The lists made by partitionExternalFiles are what
 * rejectionSummary takes, while unreadableSummary serves files that failed later, when their media
 * information was read. Both summaries name a single file in one sentence and leave longer lists
 * to namedList.
 */
#include "app/ExternalFileIntake.h"

#include "services/FileExtension.h"
#include "services/Localization.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace ExternalFileIntake {

namespace {

QUrl standardizedFileURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return url.adjusted(QUrl::NormalizePathSegments);
    // Works on the text of the path alone: /a/./b/../c.mp4 becomes /a/c.mp4, and symbolic links
    // are not resolved.
    return QUrl::fromLocalFile(QDir::cleanPath(url.toLocalFile()));
}

QString fileName(const QUrl &url)
{
    return url.fileName();
}

// "· name：reason" lines, at most five, then how many more there are.
QString namedList(const QList<std::pair<QUrl, QString>> &files)
{
    // With seven files, five get a line and the closing line says 2 more; with exactly five there
    // is no closing line.
    const qsizetype n = files.size();
    QStringList lines;
    for (qsizetype i = 0; i < std::min<qsizetype>(n, 5); ++i)
        lines.append(localizedFormat("· %1$@：%2$@", {fileName(files.at(i).first), files.at(i).second}));
    QString text = lines.join(QLatin1Char('\n'));
    if (n > 5)
        text += localizedFormat("\n…… 另有 %1$@ 个文件", {QString::number(n - 5)});
    return text;
}

} // namespace

Partition partitionExternalFiles(const QList<QUrl> &urls, const QSet<QString> &readableExtensions)
{
    Partition result;
    QSet<QString> seen;
    for (const QUrl &original : urls) {
        const QUrl url = standardizedFileURL(original);
        const QString key = url.isLocalFile() ? url.toLocalFile() : url.toString();
        // The key is the standardized path, so /a/x.mp4 and /a/./x.mp4 count once, and a repeat
        // appears in neither list. A link and its target have different paths and are both kept.
        if (seen.contains(key))
            continue;
        seen.insert(key);

        if (!url.isLocalFile()) {
            result.rejected.append({url, Rejection::notFileURL()});
            continue;
        }
        // Links are followed: a link to a video is that video.
        const QFileInfo info(url.toLocalFile());
        // A link whose target is gone also counts as not existing and is rejected as missing.
        if (!info.exists()) {
            result.rejected.append({url, Rejection::missing()});
            continue;
        }
        // A folder is scanned for videos, as one chosen in the open dialog.
        if (info.isDir()) {
            result.accepted.append(url);
            continue;
        }
        const QString extension = lowerExtension(url.toLocalFile());
        if (readableExtensions.contains(extension))
            result.accepted.append(url);
        else
            result.rejected.append({url, Rejection::unsupportedExtension(extension)});
    }
    return result;
}

QString rejectionReasonText(const Rejection &rejection)
{
    switch (rejection.kind) {
    case Rejection::Kind::unsupportedExtension:
        // Without this case the message would show a bare dot where the extension belongs.
        if (rejection.extension.isEmpty())
            return localized("没有扩展名，无法识别格式");
        return localizedFormat("暂不支持 .%1$@ 格式", {rejection.extension});
    case Rejection::Kind::notFileURL:
        return localized("不是本地文件");
    case Rejection::Kind::missing:
        return localized("文件不存在或无法访问");
    case Rejection::Kind::directory:
        break;
    }
    return localized("是文件夹，不是视频文件");
}

std::optional<QString> rejectionSummary(const QList<QUrl> &accepted, const QList<RejectedFile> &rejected)
{
    // One accepted file is enough to silence the alert, however many others were rejected.
    if (!accepted.isEmpty() || rejected.isEmpty())
        return std::nullopt;
    const qsizetype n = rejected.size();
    if (n == 1) {
        return localizedFormat("「%1$@」%2$@。",
                               {fileName(rejected.first().url), rejectionReasonText(rejected.first().reason)});
    }
    QList<std::pair<QUrl, QString>> named;
    for (const RejectedFile &file : rejected)
        named.append({file.url, rejectionReasonText(file.reason)});
    // The heading counts all rejected files, even when the list below it names just five.
    return localizedFormat("选中的 %1$@ 个文件都无法处理：\n", {QString::number(n)}) + namedList(named);
}

std::optional<QString> unreadableSummary(const QList<UnreadableFile> &files)
{
    if (files.isEmpty())
        return std::nullopt;
    if (files.size() == 1) {
        return localizedFormat("「%1$@」读取媒体信息失败：%2$@。已从列表中移除。",
                               {fileName(files.first().url), files.first().reason.text()});
    }
    // Files are read side by side and fail in any order: name them by path,
    // so the same import always reads the same.
    QList<std::pair<QUrl, QString>> named;
    for (const UnreadableFile &file : files)
        named.append({file.url, file.reason.text()});
    // Sorting has to come before namedList cuts the list, or the order of failure would decide
    // which five files are named.
    std::stable_sort(named.begin(), named.end(),
                     [](const auto &a, const auto &b) { return a.first.path() < b.first.path(); });
    return localizedFormat("%1$@ 个文件读取媒体信息失败，已从列表中移除：\n", {QString::number(files.size())})
           + namedList(named);
}

} // namespace ExternalFileIntake
