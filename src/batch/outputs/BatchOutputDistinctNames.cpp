// The outputs' distinct names. Output names are made from each video's own
// name, and different rules (a stem shared with a sibling, a name cut to the
// file-name limit, items added from elsewhere) can still give two videos one
// name: the second would then put its result over the first one's. Here
// every file a run may write gets one owner, the item listed first.

#include "batch/outputs/BatchOutputNaming.h"
#include "batch/outputs/BatchOutputs.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <set>

namespace {

QString cleanPath(const QUrl &file)
{
    return QDir::cleanPath(file.toLocalFile());
}

// What the names of every item's outputs share under the current settings.
struct NamingSettings {
    BilingualDisplayMode mode = BilingualDisplayMode::translatedOnly;
    QString videoSuffix;
    std::set<BilingualDisplayMode> extraModes;
    QStringList outputFolders; // where a recognised subtitle may go besides the video's folder
};

// Every file a run may write for the item.
QStringList writtenPaths(const BatchOutputs &outputs, const BatchSubtitleStyle &style, const NamingSettings &settings,
                         const BatchSubtitleItem &item)
{
    const BatchSubtitleLayout &layout = style.layout(item);
    QList<QUrl> files{outputs.outputURL(item, settings.videoSuffix,
                                        BatchOutputNaming::outputExtension(item.relativePath, style.outputContainer))};
    files << outputs.outputURL(item, QString(),
                               BatchOutputNaming::srtFileName(settings.mode, layout.splitTier, layout.maxCharsPerCue,
                                                              style.splitTiming));
    for (BilingualDisplayMode extra : settings.extraModes) {
        files << outputs.outputURL(item, QString(),
                                   BatchOutputNaming::srtFileName(extra, layout.splitTier, layout.maxCharsPerCue,
                                                                  style.splitTiming));
    }
    QStringList paths;
    for (const QUrl &file : std::as_const(files)) {
        if (!file.isEmpty())
            paths << cleanPath(file);
    }
    // The recognised subtitle, beside the video or in an output folder.
    paths << QDir::cleanPath(QFileInfo(item.url.toLocalFile()).dir().filePath(
        BatchOutputs::recognisedSubtitleName(item)));
    const QString subfolder = item.isExternal ? QString() : item.relativePath.section(QLatin1Char('/'), 0, -2);
    const QString subtitleName = BatchOutputs::outputFileName(item, QStringLiteral(".srt"));
    for (const QString &base : settings.outputFolders) {
        const QString folder = subfolder.isEmpty() ? base : QDir(base).filePath(subfolder);
        paths << QDir::cleanPath(QDir(folder).filePath(subtitleName));
    }
    return paths;
}

} // namespace

void BatchOutputs::settleOutputNames(QList<BatchSubtitleItem> &list)
{
    outputOwners_ = assignDistinctOutputNames(list);
}

QHash<QString, QString> BatchOutputs::assignDistinctOutputNames(QList<BatchSubtitleItem> &list) const
{
    NamingSettings settings;
    settings.mode = list_.style().effectiveSubtitleMode();
    settings.videoSuffix = BatchOutputNaming::videoSuffix(settings.mode, list_.style().namingStyle, languageTag());
    settings.extraModes = list_.style().effectiveAdditionalSRTModes();
    for (const QUrl &folder : {outputFolderURL_, customOutputFolderURL_}) {
        if (!folder.isEmpty() && !settings.outputFolders.contains(cleanPath(folder)))
            settings.outputFolders << cleanPath(folder);
    }
    // An output never lands on a listed video either.
    QHash<QString, qsizetype> owners;
    for (qsizetype index = 0; index < list.size(); ++index)
        owners.insert(cleanPath(list[index].url), index);

    for (qsizetype index = 0; index < list.size(); ++index) {
        BatchSubtitleItem &item = list[index];
        // Each step either frees the item or meets another owner, so the
        // owners bound the steps.
        const int lastStep = int(owners.size()) + 2;
        for (int clash = 0; clash <= lastStep; ++clash) {
            if (clash == 1 && item.namesOutputsByFileName)
                continue; // the whole file name was the usual name already
            item.outputNameClash = clash;
            const QStringList paths = writtenPaths(*this, list_.style(), settings, item);
            const bool free = std::none_of(paths.cbegin(), paths.cend(), [&](const QString &path) {
                const auto owner = owners.constFind(path);
                return owner != owners.cend() && *owner != index;
            });
            if (!free && clash < lastStep)
                continue;
            for (const QString &path : paths)
                owners.insert(path, index);
            break;
        }
    }

    QHash<QString, QString> byPath;
    for (auto owner = owners.cbegin(); owner != owners.cend(); ++owner)
        byPath.insert(owner.key(), list[owner.value()].relativePath);
    return byPath;
}
