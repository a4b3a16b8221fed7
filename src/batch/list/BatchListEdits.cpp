// The batch list's edits by the user: ticking an item, removing one, and
// replacing the user's files that kept its additional subtitles out.

#include "batch/list/BatchSubtitleManager.h"

#include "batch/common/BatchSubtitleFiles.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/stages/BatchDiskStages.h"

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

bool BatchSubtitleManager::replaceRefusedExports(const QString &id)
{
    const BatchSubtitleItem *listed = item(id);
    // Nothing is written through a folder swapped since it was taken.
    if (!listed || listed->refusedExports.isEmpty() || isBusy() || diskStages_->staleReason(*listed))
        return false;
    // Copied: each question is answered after the list may have changed.
    const QList<BatchRefusedExport> refused = listed->refusedExports;
    bool wrote = false;
    for (const BatchRefusedExport &one : refused) {
        if (!outputs_->replaceTakenName(one.taken))
            continue;
        const BatchSubtitleFiles::Replacement placed = BatchSubtitleFiles::replaceText(one.taken.path, one.text);
        if (placed.kind != BatchSubtitleFiles::Replacement::Kind::placed) {
            // Another file came under the name meanwhile: it is the one the
            // offer is about from now on.
            updateItem(id, [&](BatchSubtitleItem &changed) {
                for (BatchRefusedExport &kept : changed.refusedExports) {
                    if (kept.taken.path == one.taken.path && placed.taken)
                        kept.taken = *placed.taken;
                }
            });
            log(KlemvoLogger::Level::error, QStringLiteral("附加字幕替换后仍没写成：") + one.taken.path);
            continue;
        }
        log(KlemvoLogger::Level::note, QStringLiteral("附加字幕已写出：") + one.taken.path);
        updateItem(id, [&one](BatchSubtitleItem &changed) { changed.forgetRefusedExport(one.taken.path); });
        wrote = true;
    }
    return wrote;
}
