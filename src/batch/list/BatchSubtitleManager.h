#pragma once

#include "batch/common/BatchSubtitleTypes.h"
#include "batch/stages/BatchStageTally.h"
#include "media/SubtitleTrackInfo.h"
#include "services/KlemvoLogger.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AlertPresenting;
class BatchDiskStages;
class BatchFileSystem;
class BatchIntake;
class BatchOutputs;
class BatchReadiness;
class BatchRunControl;
class BatchRunRecord;
class BatchRunEstimation;
class BatchStylePreview;
class OpenPanelPresenting;
class SettingsStore;
struct BatchSubtitleServices;

// The model of the batch list: the list and its selection, the settings of
// the batch, the scanned folder and what was found about each video's
// original subtitle. Owns the parts that keep state of their own: the
// readiness of a run (the selection, the recognition backend and the
// translation service), the style previews, the place and names of the
// outputs, the estimate of a run's cost, the intake of files and folders,
// the runs, and the record of them the views read.
//
// Main thread only. Every observed field compares before it sets and
// announces a real change through its own signal. Items are addressed by
// their relative path everywhere; a lookup takes the first item with it.
class BatchSubtitleManager final : public QObject {
    Q_OBJECT
public:
    using LogFunction = std::function<void(KlemvoLogger::Level, const QString &)>;

    // What the list and its parts use of the rest of the program; see
    // BatchSubtitleServices.h.
    using Services = BatchSubtitleServices;

    explicit BatchSubtitleManager(QObject *parent = nullptr);
    explicit BatchSubtitleManager(Services services, QObject *parent = nullptr);
    ~BatchSubtitleManager() override;

    // The parts, each with its own state and signals; include the part's
    // own header to use it.
    BatchReadiness &readiness() const;
    BatchStylePreview &stylePreview() const;
    BatchOutputs &outputs() const;
    BatchIntake &intake() const;
    BatchRunEstimation &estimation() const;
    BatchRunControl &run() const;
    // What the runs leave for the views: progress, tally, summary, quota note.
    BatchRunRecord &runRecord() const;
    BatchDiskStages &diskStages() const;

    // --- observed state -------------------------------------------------
    const QList<BatchSubtitleItem> &items() const { return items_; }
    void setItems(const QList<BatchSubtitleItem> &value);
    // The scanned folder; empty when none.
    const QUrl &folderURL() const { return folderURL_; }
    void setFolderURL(const QUrl &value);
    const BatchSubtitleStyle &style() const { return style_; }
    void setStyle(const BatchSubtitleStyle &value);
    const QSet<QString> &selectedIDs() const { return selectedIDs_; }
    void setSelectedIDs(const QSet<QString> &value);
    const QMap<QString, QUrl> &originalSRTURLs() const { return originalSRTURLs_; }
    void setOriginalSRTURLs(const QMap<QString, QUrl> &value);
    const QMap<QString, SubtitleTrackInfo> &embeddedSubtitleTracks() const { return embeddedSubtitleTracks_; }
    void setEmbeddedSubtitleTracks(const QMap<QString, SubtitleTrackInfo> &value);
    const QMap<QString, QUrl> &probedSiblingSRTs() const { return probedSiblingSRTs_; }
    void setProbedSiblingSRTs(const QMap<QString, QUrl> &value);
    const QMap<QString, SubtitleTrackInfo> &probedEmbeddedTracks() const { return probedEmbeddedTracks_; }
    void setProbedEmbeddedTracks(const QMap<QString, SubtitleTrackInfo> &value);
    // Whether the batch's outputs include a burned video (the tab's burn
    // switch). Without it a video whose subtitle files are written is
    // finished, on disk and at the end of a run; a change re-derives stages.
    void setIncludesBurn(bool value);

    // --- derived values ---------------------------------------------------
    // A run is going or some item is recognising, preparing or burning.
    bool isBusy() const;
    int doneCount() const;
    int failedCount() const;
    QList<BatchSubtitleItem> failedItems() const;
    // The selected items in list order.
    QList<BatchSubtitleItem> selectedItems() const;
    // The first item with this relative path.
    const BatchSubtitleItem *item(const QString &relativePath) const;
    bool listContainsItem(const QString &relativePath) const { return item(relativePath) != nullptr; }
    // Its subtitle file or embedded track is known.
    bool hasOriginalSubtitle(const QString &relativePath) const;
    // The text of a list row's stage.
    QString stageLabel(const BatchSubtitleItem &item) const;
    QString genericStageLabel(const BatchSubtitleStage &stage) const;
    // --- list edits -----------------------------------------------------------
    void toggleSelection(const QString &id);
    // Takes the item off the list (never touches its files).
    void removeItem(const QString &id);
    // The row's 替换… for the additional subtitles a user's file kept from
    // their names: for each, asks and moves that very file to the Trash
    // (BatchOutputs::replaceTakenName), then writes the subtitle the run
    // made. True when any was written. Never while work is under way.
    bool replaceRefusedExports(const QString &id);


    // --- item updates -------------------------------------------------------
    using ItemChange = std::function<void(BatchSubtitleItem &)>;
    // Applies the change to the first item with this relative path in one
    // change of items, and logs a stage change ("path：old → new", or
    // "path：old → 失败：message" at error level). An unknown path changes
    // nothing.
    void updateItem(const QString &relativePath, const ItemChange &change);
    // The same for every listed item that `which` picks, in one pass and
    // one change of items, each stage change logged.
    void updateItems(const std::function<bool(const BatchSubtitleItem &)> &which, const ItemChange &change);
    void setStage(const BatchSubtitleStage &stage, const QString &relativePath);
    void resetStage(const QString &relativePath, bool hasOriginalSubtitle);
    void markTranslating(const QString &relativePath);
    void markOriginalSubtitleMissing(const QString &relativePath);
    void failForMissingOutputLocation(const QString &relativePath);

    // --- stages from disk and subtitle sources ----------------------------
    // The readable same-name subtitle beside an item's video.
    std::optional<QUrl> siblingSubtitleURL(const BatchSubtitleItem &item) const;
    // When none is readable: the path of a same-name subtitle that stands
    // there but cannot be read (no read permission, or no file at all).
    std::optional<QString> unreadableSiblingSubtitle(const BatchSubtitleItem &item) const;
    void recordProbedSubtitleSources(const QString &relativePath, const std::optional<QUrl> &siblingURL,
                                     const std::optional<SubtitleTrackInfo> &embeddedTrack);
    void applySubtitleSourcePreference(const QString &relativePath);
    // After the source preference changed: every probed item, then stages.
    void applySubtitleSourcePreference();
    // Re-derives idle items' stages and container notes (not while busy or
    // scanning); see BatchDiskStages.
    void refreshStagesFromDisk();
    void applyMinimumDuration();
    int itemsBelowMinimumDuration() const;
    int itemCount(VideoOrientation orientation) const;
    int itemsWithUnknownSize() const;

Q_SIGNALS:
    void itemsChanged();
    void folderURLChanged();
    void styleChanged();
    void selectedIDsChanged();
    void originalSRTURLsChanged();
    void embeddedSubtitleTracksChanged();
    void probedSiblingSRTsChanged();
    void probedEmbeddedTracksChanged();
    void includesBurnChanged();

private:
    // The same-name subtitle names beside an item's video, in the order
    // they are looked at, without those another listed item writes.
    QStringList siblingSubtitleCandidates(const BatchSubtitleItem &item) const;
    // The counts views read once a frame while a run goes, worked out when
    // first asked for after the list or the selection changed, and from
    // then on moved along by each item update (with the run's progress).
    const BatchStageTally &stageTally() const;
    void moveCountsAlong(const QString &relativePath, const BatchSubtitleStage &from, const BatchSubtitleStage &to);
    void logStageChange(const QString &relativePath, const BatchSubtitleStage &from, const BatchSubtitleStage &to) const;
    void log(KlemvoLogger::Level level, const QString &message) const;
    BatchFileSystem &fileSystem() const { return *fileSystem_; }

    LogFunction log_;
    BatchFileSystem *fileSystem_;
    OpenPanelPresenting *openPanel_;
    AlertPresenting *alerts_;
    SettingsStore *defaults_;

    QList<BatchSubtitleItem> items_;
    QUrl folderURL_;
    BatchSubtitleStyle style_;
    mutable std::optional<BatchStageTally> stageTally_;
    QSet<QString> selectedIDs_;
    QMap<QString, QUrl> originalSRTURLs_;
    QMap<QString, SubtitleTrackInfo> embeddedSubtitleTracks_;
    QMap<QString, QUrl> probedSiblingSRTs_;
    QMap<QString, SubtitleTrackInfo> probedEmbeddedTracks_;
    bool includesBurn_ = true;
    // Answers every part's reading of the list; before the parts it serves.
    class ListAdapter;
    std::unique_ptr<ListAdapter> listAdapter_;
    std::unique_ptr<BatchStylePreview> stylePreview_;
    std::unique_ptr<BatchOutputs> outputs_;
    std::unique_ptr<BatchDiskStages> diskStages_;
    std::unique_ptr<BatchReadiness> readiness_;
    std::unique_ptr<BatchRunEstimation> estimation_;
    std::unique_ptr<BatchIntake> intake_;
    // Outlives the run control that writes it.
    std::unique_ptr<BatchRunRecord> runRecord_;
    // Last, so it goes first: the frames of its runs end before the parts
    // they fill, then the intake's scan stops.
    std::unique_ptr<BatchRunControl> run_;
};
