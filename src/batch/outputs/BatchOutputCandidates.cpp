// The outputs' names for one item: the base and file names, the output
// addresses, the suffixes a finished video may carry, and the container
// note; and the leftover partials moved aside.

#include "batch/common/BatchOutputMark.h"
#include "batch/common/BatchSubtitleFiles.h"
#include "batch/outputs/BatchOutputFiles.h"
#include "batch/outputs/BatchOutputNaming.h"
#include "batch/outputs/BatchOutputs.h"

#include "services/Localization.h"
#include "transcode/common/OutputLocations.h"
#include "translation/TranslationLanguage.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Keeps the first place of a repeated value, so the order of these lists stays an order of
// preference: what is added earlier is looked for earlier.
void appendUnique(QStringList &list, const QString &value)
{
    if (!list.contains(value))
        list << value;
}

QString fileExtension(const QString &name)
{
    // The folders are cut off first, so a dot in a folder name is not taken for an extension:
    // "a.b/clip" gives an empty string, "a/clip.tar.gz" gives "gz".
    const QString last = name.section(QLatin1Char('/'), -1);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : last.mid(dot + 1);
}

// Expects a bare file name. Folders are not cut off here, so "a.b/clip" would come back as "a".
QString withoutExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// "-2", "-3" … for an item whose whole file name clashes too.
QString clashNumber(const BatchSubtitleItem &item)
{
    // A clash of 1 adds no number, because outputBaseName already answers it with the whole file
    // name. For "clip.mkv", clash 0 gives "clip", 1 gives "clip.mkv" and 2 gives "clip.mkv-2".
    return item.outputNameClash >= 2 ? QLatin1Char('-') + QString::number(item.outputNameClash) : QString();
}

// `name` + `tail`, the name shortened by whole characters where the whole
// would not fit a file name with `spareBytes` to spare.
QString fittedName(const QString &name, const QString &tail, qsizetype spareBytes)
{
    // Each underscore is one byte in UTF-8, so the padding takes up exactly the room to be kept
    // free. It is cut off again once the name has been fitted.
    const QString spare(spareBytes, QLatin1Char('_'));
    const std::optional<QString> fitted = OutputLocations::fittedFileName(name, tail + spare);
    // When no fitting name can be made, the full name is returned unshortened.
    return fitted ? fitted->chopped(spare.size()) : name + tail;
}

} // namespace

QString BatchOutputs::outputBaseName(const BatchSubtitleItem &item)
{
    const QString name = item.relativePath.section(QLatin1Char('/'), -1);
    return item.namesOutputsByFileName || item.outputNameClash > 0 ? name : withoutExtension(name);
}

QString BatchOutputs::outputFileName(const BatchSubtitleItem &item, const QString &tail, bool roomForPartial)
{
    // The clash number goes into the tail, not the name, so shortening a long name cannot cut off
    // what tells two clashing items apart.
    return fittedName(outputBaseName(item), clashNumber(item) + tail,
                      roomForPartial ? BatchOutputNaming::partialNameExtraBytes : 0);
}

QString BatchOutputs::recognisedSubtitleName(const BatchSubtitleItem &item)
{
    // Named from the video's own address, not its relative path, since this file goes beside the
    // video. The choice between stem and whole file name must stay the same as in outputBaseName.
    const QFileInfo video(item.url.toLocalFile());
    const bool wholeName = item.namesOutputsByFileName || item.outputNameClash > 0;
    return fittedName(wholeName ? video.fileName() : video.completeBaseName(), clashNumber(item) + QStringLiteral(".srt"),
                      0);
}

QUrl BatchOutputs::outputURL(const BatchSubtitleItem &item, const QString &suffix,
                                     const QString &pathExtension) const
{
    return outputURL(item, suffix, pathExtension, list_.style().outputLocation);
}

QUrl BatchOutputs::outputURL(const BatchSubtitleItem &item, const QString &suffix, const QString &pathExtension,
                             BatchOutputLocation location) const
{
    // An item without an output folder gets an empty URL, which callers have to check for:
    // outputVideoCandidates skips it and takenOutputName reports nothing taken.
    const QString folder = outputFolderPath(item, location);
    if (folder.isEmpty())
        return {};
    // A burned video (the names with a suffix) is written under its
    // partial name first.
    return QUrl::fromLocalFile(
        QDir(folder).filePath(outputFileName(item, suffix + QLatin1Char('.') + pathExtension, !suffix.isEmpty())));
}

QStringList BatchOutputs::outputNameSuffixCandidates(BilingualDisplayMode mode) const
{
    const QString tag = languageTag();
    QStringList suffixes;
    // The suffix of the current naming style comes first, so existingOutputVideo prefers a file
    // with today's name. The two fixed styles after it find videos named before the style was
    // changed; whichever repeats the current one is dropped.
    appendUnique(suffixes, BatchOutputNaming::videoSuffix(mode, list_.style().namingStyle, tag));
    appendUnique(suffixes, BatchOutputNaming::videoSuffix(mode, BatchNamingStyle::chineseSuffix, tag));
    appendUnique(suffixes, BatchOutputNaming::videoSuffix(mode, BatchNamingStyle::languageTag, tag));
    // In this mode a video tagged with any of the known languages counts too, not just one with
    // the current tag.
    if (mode == BilingualDisplayMode::translatedOnly) {
        for (const TranslationLanguage &language : TranslationLanguage::all())
            appendUnique(suffixes, QLatin1Char('-') + language.id);
    }
    return suffixes;
}

QStringList BatchOutputs::allOutputNameSuffixes() const
{
    QStringList suffixes;
    for (BilingualDisplayMode mode : allBilingualDisplayModes) {
        for (const QString &suffix : outputNameSuffixCandidates(mode))
            appendUnique(suffixes, suffix);
    }
    return suffixes;
}

QList<QUrl> BatchOutputs::outputVideoCandidates(const BatchSubtitleItem &item, BilingualDisplayMode mode) const
{
    QStringList extensions;
    // The container set now is tried first, then mp4, then what following the source would give,
    // so a video made under another container setting is still found.
    appendUnique(extensions, BatchOutputNaming::outputExtension(item.relativePath, list_.style().outputContainer));
    appendUnique(extensions, QStringLiteral("mp4"));
    appendUnique(extensions, BatchOutputNaming::outputExtension(item.relativePath, BatchOutputContainer::followSource));
    QList<QUrl> candidates;
    // Suffixes form the outer loop: a file with the preferred suffix in another container comes
    // ahead of one with a later suffix in the preferred container.
    for (const QString &suffix : outputNameSuffixCandidates(mode)) {
        for (const QString &extension : std::as_const(extensions)) {
            const QUrl url = outputURL(item, suffix, extension);
            if (!url.isEmpty())
                candidates << url;
        }
    }
    return candidates;
}

std::optional<QUrl> BatchOutputs::existingOutputVideo(const BatchSubtitleItem &item,
                                                              BilingualDisplayMode mode) const
{
    // A file at one of the names is the item's output only when the batch
    // wrote it; the user's own video there finishes nothing.
    for (const QUrl &candidate : outputVideoCandidates(item, mode)) {
        // The mark is looked at only for a file that exists.
        if (fileSystem().exists(candidate.toLocalFile()) && BatchOutputMark::isOwn(candidate.toLocalFile()))
            return candidate;
    }
    return std::nullopt;
}

// Uses the same suffix and extension as the first entry of outputVideoCandidates. containerNote
// relies on this: a video found under that first name gets no mismatch note.
QUrl BatchOutputs::burnedVideoURL(const BatchSubtitleItem &item, BilingualDisplayMode mode) const
{
    return outputURL(item, BatchOutputNaming::videoSuffix(mode, list_.style().namingStyle, languageTag()),
                     BatchOutputNaming::outputExtension(item.relativePath, list_.style().outputContainer));
}

std::optional<BatchTakenName> BatchOutputs::takenOutputName(const QUrl &output) const
{
    if (output.isEmpty() || !fileSystem().exists(output.toLocalFile()))
        return std::nullopt;
    return BatchSubtitleFiles::takenByAnother(output.toLocalFile());
}

std::optional<BatchContainerNote> BatchOutputs::containerNote(const BatchSubtitleItem &item, bool isDone) const
{
    const QString sourceExtension = fileExtension(item.relativePath).toLower();
    // Checked before isDone, so this note also shows on items not yet finished, and it takes
    // precedence over the two mismatch notes below.
    if (list_.style().outputContainer == BatchOutputContainer::followSource
        && !BatchOutputNaming::followableContainers().contains(sourceExtension)) {
        return BatchContainerNote{
            localizedMessage("已回落 MP4"),
            localizedMessageFormat("源容器 %1$@ 不能跟随写出，成品按 MP4 输出。（可跟随的容器只有 MP4 / MOV / M4V）",
                                   {verbatimMessage(sourceExtension.toUpper())})};
    }
    if (!isDone)
        return std::nullopt;
    const BilingualDisplayMode mode = list_.style().effectiveSubtitleMode();
    const std::optional<QUrl> existing = existingOutputVideo(item, mode);
    if (!existing)
        return std::nullopt;
    const QUrl expected = burnedVideoURL(item, mode);
    const QString existingName = QFileInfo(existing->toLocalFile()).fileName();
    const QString expectedName = QFileInfo(expected.toLocalFile()).fileName();
    // Just the file names are compared; the folder plays no part in the note.
    if (existingName == expectedName)
        return std::nullopt;
    const LocalizedMessage rerun = localizedMessage("它仍算「已完成」、不会自动重跑；要按新设置重出，选中后用「重新压制选中项」"
                                    "（只重烧，不重新翻译、不花翻译额度）。");
    // A differing stem is reported first, even if the container differs as well. Past this branch
    // only the extension can differ: "clip-a.mp4" against "clip-a.mov" gets the container note,
    // with MP4 and MOV.
    if (withoutExtension(existingName) != withoutExtension(expectedName)) {
        return BatchContainerNote{
            localizedMessage("命名不一致"),
            joinedMessage(localizedMessageFormat("已有成品是「%1$@」，当前设置算出来的是「%2$@」。",
                                                 {verbatimMessage(existingName), verbatimMessage(expectedName)}),
                          rerun)};
    }
    return BatchContainerNote{
        localizedMessage("容器不一致"),
        joinedMessage(localizedMessageFormat("已有成品是 %1$@，当前容器设置算出来的是 %2$@。",
                                             {verbatimMessage(fileExtension(existingName).toUpper()),
                                              verbatimMessage(fileExtension(expectedName).toUpper())}),
                      rerun)};
}

void BatchOutputs::quarantineLeftoverPartials()
{
    // While work is under way a partial may be the file a run is still writing, so nothing is
    // moved then.
    if (outputFolderURL_.isEmpty() || list_.isBusy())
        return;
    const QUrl leftovers = QUrl::fromLocalFile(
        QDir(QDir::cleanPath(outputFolderURL_.toLocalFile())).filePath(BatchOutputNaming::leftoverFolderName()));
    QStringList moved;
    for (const BatchSubtitleItem &listed : std::as_const(list_.items())) {
        // Goes through every mode and candidate name, not just the current ones, since a partial
        // may stem from a run under other settings. A name that comes up again after its file was
        // moved fails the exists check and is skipped.
        for (BilingualDisplayMode mode : allBilingualDisplayModes) {
            for (const QUrl &candidate : outputVideoCandidates(listed, mode)) {
                const QUrl partial = BatchOutputNaming::partialURL(candidate);
                if (!fileSystem().exists(partial.toLocalFile()))
                    continue;
                // Only files that were really moved are noted; one that could not be moved is
                // passed over and the loop goes on.
                if (const auto name = BatchOutputFiles::moveLeftoverFile(partial, leftovers, fileSystem()))
                    moved << *name;
            }
        }
    }
    if (!moved.isEmpty())
        BatchOutputFiles::appendLeftoverNotes(moved, leftovers);
}
