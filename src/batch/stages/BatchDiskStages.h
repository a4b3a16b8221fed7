#pragma once

#include "batch/common/BatchSubtitleTypes.h"
#include "services/KlemvoLogger.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class BatchFileSystem;
class BatchOutputs;

// The stages the files on disk give the listed videos: whether an item's
// subtitle and burned video are already there under the names the outputs
// settled, read again when a setting, the place of outputs or an item's
// names change. Holds no state of its own; reads the output names from the
// outputs it is handed and reads and updates the list through the access it
// is given. Main thread only.
class BatchDiskStages final {
public:
    using LogFunction = std::function<void(KlemvoLogger::Level, const QString &)>;
    using ItemChange = std::function<void(BatchSubtitleItem &)>;

    // What the stages read of the list and hand back to it.
    class ListAccess {
    public:
        virtual ~ListAccess() = default;
        virtual const QList<BatchSubtitleItem> &items() const = 0;
        virtual void setItems(const QList<BatchSubtitleItem> &value) = 0;
        virtual const BatchSubtitleStyle &style() const = 0;
        // The tab's burn switch: without it the subtitle files finish a video.
        virtual bool includesBurn() const = 0;
        // Its subtitle file or embedded track is known.
        virtual bool hasOriginalSubtitle(const QString &relativePath) const = 0;
        // A run is going or some item is recognising, preparing or burning.
        virtual bool isBusy() const = 0;
        // The list holds what a finished scan or adding of files gave it:
        // not while a scan fills it, nor before anything was listed.
        virtual bool isListReady() const = 0;
        // Item updates, each stage change logged.
        virtual void updateItem(const QString &relativePath, const ItemChange &change) = 0;
        virtual void updateItems(const std::function<bool(const BatchSubtitleItem &)> &which,
                                 const ItemChange &change) = 0;
    };

    BatchDiskStages(LogFunction log, BatchFileSystem &fileSystem, ListAccess &list, BatchOutputs &outputs);

    // The stage an item's files on disk give it: done when its subtitle is
    // there and (with burning) its video too, translated with only the
    // subtitle, else ready or pending by whether it has an original. Only
    // files the batch wrote count (BatchOutputMark); a user's file at the
    // subtitle's name, or at the burned video's when the tab burns, stops
    // the item with the offer to replace it.
    BatchSubtitleStage stageFromDisk(const BatchSubtitleItem &item) const;
    BatchSubtitleStage stageFromDisk(const BatchSubtitleItem &item, bool hasOriginalSubtitle) const;
    // Settles the output names, then re-derives idle items' stages and
    // container notes (not while busy or scanning).
    void refreshStagesFromDisk();
    // Settles the names over the list itself, unless work is under way;
    // items whose names change read their stage from disk again.
    void giveOutputsDistinctNames();
    // The stage from disk, the container note, the unreadable-subtitle note
    // (with its failure for a video that waits for recognition) and the
    // undecodable failure of a newly made item, logged like any item update.
    void refreshDerivedState(const QString &relativePath, const std::optional<QString> &unreadableSibling,
                             bool videoUndecodable);
    // Fails every item not being worked on whose folder (or file, for a
    // video added by itself, or the folder of a subtitle handed in with it)
    // is no longer the one the list took, or whose outputs go into a chosen
    // folder swapped since it was chosen, with the reason; it stays failed
    // until it is listed (or the folder chosen) again. True when any did.
    bool failReplacedSources();
    // That reason for one item; none while its folders are the ones taken.
    std::optional<LocalizedMessage> staleReason(const BatchSubtitleItem &item) const;
    // Gives items that failed for lack of a place their stage back, once
    // every pending item has somewhere to go.
    void clearOutputPlaceFailures();
    // After the user chose an output folder: the stages it gives, and the
    // failures it mends.
    void afterOutputFolderChosen();

private:
    // The stage the files give an idle item whose stage follows from them
    // (a user's file in the way among them); none for the others.
    std::optional<BatchSubtitleStage> rederivedStage(const BatchSubtitleItem &item) const;
    // Where the item's main subtitle goes under the current settings.
    QUrl subtitleURL(const BatchSubtitleItem &item) const;
    void log(KlemvoLogger::Level level, const QString &message) const;

    LogFunction log_;
    BatchFileSystem &fileSystem_;
    ListAccess &list_;
    BatchOutputs &outputs_;
};
