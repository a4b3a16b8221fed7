// The batch list's reading of what lies beside its videos: the subtitles
// found next to each one or embedded in it, which of them the source
// preference picks, the stages read again from disk, and the counts by
// duration, orientation and size.

#include "batch/common/BatchFileSystem.h"
#include "batch/intake/BatchVideoCandidate.h"
#include "batch/list/BatchSubtitleManager.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/stages/BatchDiskStages.h"

#include "services/Localization.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The map with the key set to the value, or without the key for none.
template <typename Value>
QMap<QString, Value> withEntry(QMap<QString, Value> map, const QString &key, const std::optional<Value> &value)
{
    if (value)
        map.insert(key, *value);
    else
        map.remove(key);
    return map;
}

} // namespace

QStringList BatchSubtitleManager::siblingSubtitleCandidates(const BatchSubtitleItem &item) const
{
    const QFileInfo info(item.url.toLocalFile());
    const QDir folder = info.dir();
    const QString own = BatchOutputs::recognisedSubtitleName(item);
    QStringList candidates{folder.filePath(own), folder.filePath(own.chopped(3) + QStringLiteral("SRT"))};
    // A video that shares its stem with another looks for its own
    // clip.mov.srt before the shared clip.srt.
    const QString stem = folder.filePath(info.completeBaseName());
    for (const char *extension : {".srt", ".SRT"}) {
        if (!candidates.contains(stem + QLatin1String(extension)))
            candidates << stem + QLatin1String(extension);
    }
    // What another item of the list writes is that item's subtitle.
    candidates.removeIf([&](const QString &candidate) {
        const QString owner = outputs_->outputOwner(QDir::cleanPath(candidate));
        return !owner.isEmpty() && owner != item.relativePath;
    });
    return candidates;
}

std::optional<QUrl> BatchSubtitleManager::siblingSubtitleURL(const BatchSubtitleItem &item) const
{
    // By the examination every intake uses: a FIFO, a folder or a link to
    // nothing under the name is no subtitle.
    for (const QString &candidate : siblingSubtitleCandidates(item)) {
        if (BatchVideoCandidate::examineSubtitle(candidate, fileSystem()) == BatchVideoCandidate::SubtitleVerdict::subtitle)
            return QUrl::fromLocalFile(candidate);
    }
    return std::nullopt;
}

std::optional<QString> BatchSubtitleManager::unreadableSiblingSubtitle(const BatchSubtitleItem &item) const
{
    if (siblingSubtitleURL(item))
        return std::nullopt;
    for (const QString &candidate : siblingSubtitleCandidates(item)) {
        if (BatchVideoCandidate::examineSubtitle(candidate, fileSystem()) != BatchVideoCandidate::SubtitleVerdict::absent)
            return candidate;
    }
    return std::nullopt;
}

void BatchSubtitleManager::recordProbedSubtitleSources(const QString &relativePath,
                                                       const std::optional<QUrl> &siblingURL,
                                                       const std::optional<SubtitleTrackInfo> &embeddedTrack)
{
    setProbedSiblingSRTs(withEntry(probedSiblingSRTs_, relativePath, siblingURL));
    setProbedEmbeddedTracks(withEntry(probedEmbeddedTracks_, relativePath, embeddedTrack));
    applySubtitleSourcePreference(relativePath);
}

namespace {

// The original subtitle of one item from what was probed for it: the
// sibling file or the embedded track, by the source preference.
struct SourceChoice {
    std::optional<QUrl> sibling;
    std::optional<SubtitleTrackInfo> track;
};

SourceChoice chooseSource(const QMap<QString, QUrl> &siblings, const QMap<QString, SubtitleTrackInfo> &tracks,
                          const QString &relativePath, BatchSubtitleSourcePreference preference)
{
    const auto sibling = siblings.constFind(relativePath);
    const auto track = tracks.constFind(relativePath);
    const bool hasSibling = sibling != siblings.cend();
    const bool hasTrack = track != tracks.cend();
    const bool useTrack = hasTrack && (preference == BatchSubtitleSourcePreference::preferEmbedded || !hasSibling);
    SourceChoice choice;
    if (useTrack)
        choice.track = *track;
    else if (hasSibling)
        choice.sibling = *sibling;
    return choice;
}

} // namespace

void BatchSubtitleManager::applySubtitleSourcePreference(const QString &relativePath)
{
    const SourceChoice choice =
        chooseSource(probedSiblingSRTs_, probedEmbeddedTracks_, relativePath, style_.subtitleSource);
    setOriginalSRTURLs(withEntry(originalSRTURLs_, relativePath, choice.sibling));
    setEmbeddedSubtitleTracks(withEntry(embeddedSubtitleTracks_, relativePath, choice.track));
}

void BatchSubtitleManager::applySubtitleSourcePreference()
{
    // Both maps are worked out whole and set once each, so a switch over
    // a long list costs one choice per video.
    QMap<QString, QUrl> urls = originalSRTURLs_;
    QMap<QString, SubtitleTrackInfo> tracks = embeddedSubtitleTracks_;
    QSet<QString> paths(probedSiblingSRTs_.keyBegin(), probedSiblingSRTs_.keyEnd());
    for (auto key = probedEmbeddedTracks_.keyBegin(); key != probedEmbeddedTracks_.keyEnd(); ++key)
        paths.insert(*key);
    for (const QString &path : std::as_const(paths)) {
        const SourceChoice choice = chooseSource(probedSiblingSRTs_, probedEmbeddedTracks_, path, style_.subtitleSource);
        urls = withEntry(std::move(urls), path, choice.sibling);
        tracks = withEntry(std::move(tracks), path, choice.track);
    }
    setOriginalSRTURLs(urls);
    setEmbeddedSubtitleTracks(tracks);
    refreshStagesFromDisk();
}

void BatchSubtitleManager::refreshStagesFromDisk()
{
    diskStages_->refreshStagesFromDisk();
}

void BatchSubtitleManager::applyMinimumDuration()
{
    const std::optional<double> minimum = style_.minimumDurationSeconds;
    if (!minimum)
        return;
    QSet<QString> selected = selectedIDs_;
    for (const BatchSubtitleItem &listed : std::as_const(items_)) {
        if (listed.durationSeconds > 0 && *minimum > 0 && listed.durationSeconds < *minimum)
            selected.remove(listed.relativePath);
    }
    setSelectedIDs(selected);
}

int BatchSubtitleManager::itemsBelowMinimumDuration() const
{
    const std::optional<double> minimum = style_.minimumDurationSeconds;
    if (!minimum)
        return 0;
    return int(std::count_if(items_.cbegin(), items_.cend(), [&](const BatchSubtitleItem &listed) {
        return listed.durationSeconds > 0 && *minimum > 0 && listed.durationSeconds < *minimum;
    }));
}

int BatchSubtitleManager::itemCount(VideoOrientation orientation) const
{
    return int(std::count_if(items_.cbegin(), items_.cend(), [&](const BatchSubtitleItem &listed) {
        return listed.hasKnownSize()
               && (listed.isPortrait() ? VideoOrientation::portrait : VideoOrientation::landscape) == orientation;
    }));
}

int BatchSubtitleManager::itemsWithUnknownSize() const
{
    return int(std::count_if(items_.cbegin(), items_.cend(),
                             [](const BatchSubtitleItem &listed) { return !listed.hasKnownSize(); }));
}
