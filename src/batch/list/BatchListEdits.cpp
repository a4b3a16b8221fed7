// The batch list's edits by the user: ticking an item and removing one.

#include "batch/list/BatchSubtitleManager.h"

void BatchSubtitleManager::toggleSelection(const QString &id)
{
    QSet<QString> selection = selectedIDs_;
    if (!selection.remove(id))
        selection.insert(id);
    setSelectedIDs(selection);
}

void BatchSubtitleManager::removeItem(const QString &id)
{
    QList<BatchSubtitleItem> remaining = items_;
    remaining.removeIf([&](const BatchSubtitleItem &item) { return item.relativePath == id; });
    setItems(remaining);
    QSet<QString> selection = selectedIDs_;
    selection.remove(id);
    setSelectedIDs(selection);
    QMap<QString, QUrl> subtitles = originalSRTURLs_;
    subtitles.remove(id);
    setOriginalSRTURLs(subtitles);
    QMap<QString, SubtitleTrackInfo> tracks = embeddedSubtitleTracks_;
    tracks.remove(id);
    setEmbeddedSubtitleTracks(tracks);
}

