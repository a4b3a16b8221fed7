#pragma once

#include "batch/common/BatchFileSystem.h"
#include "batch/common/BatchRunTask.h"
#include "batch/common/BatchSubtitleTypes.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/readiness/BatchReadiness.h"
#include "batch/run/BatchOutputSnapshot.h"
#include "batch/run/BatchRecognizer.h"
#include "batch/run/BatchRunFolders.h"
#include "batch/run/BatchRunNoticing.h"
#include "batch/run/BatchRunRecord.h"
#include "batch/run/BatchRunValues.h"
#include "media/MediaMetadata.h"
#include "media/SubtitleTrackInfo.h"
#include "services/KlemvoLogger.h"
#include "services/SleepInhibitor.h"
#include "subtitles/text/SubtitleExportBitrateOption.h"
#include "transcode/engine/EmbeddedSubtitleExtraction.h"
#include "transcode/export/EditExportEnvironment.h"
#include "transcode/export/EditExportPlan.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <utility>

class BatchDiskStages;
class ExportProxyProviding;
class SettingsStore;
class SubtitleState;

// The runs of the batch list: their entry points and bodies (recognise,
// prepare and burn), the plan of a run, the pause gate and the stop, the
// sleep hold and the folders of the run under way. Owns the services runs
// use and the tasks under way; reads and updates the list through the
// access it is given, and writes what views read of the runs (progress,
// tally, summary, quota note) into the record it is handed.
//
// Main thread only; the pause and the stop announce a real change through
// their own signals.
class BatchRunControl final : public QObject {
    Q_OBJECT
public:
    using LogFunction = std::function<void(KlemvoLogger::Level, const QString &)>;
    using ItemChange = std::function<void(BatchSubtitleItem &)>;

    // What runs read of the list and hand back to it.
    class ListAccess {
    public:
        virtual ~ListAccess() = default;
        virtual const QList<BatchSubtitleItem> &items() const = 0;
        virtual const QSet<QString> &selectedIDs() const = 0;
        // The selected items in list order.
        virtual QList<BatchSubtitleItem> selectedItems() const = 0;
        virtual QList<BatchSubtitleItem> failedItems() const = 0;
        virtual int doneCount() const = 0;
        virtual int failedCount() const = 0;
        virtual const BatchSubtitleStyle &style() const = 0;
        // The tab's burn switch.
        virtual bool includesBurn() const = 0;
        virtual const QMap<QString, QUrl> &originalSRTURLs() const = 0;
        virtual void setOriginalSRTURLs(const QMap<QString, QUrl> &value) = 0;
        virtual const QMap<QString, SubtitleTrackInfo> &embeddedSubtitleTracks() const = 0;
        virtual bool hasOriginalSubtitle(const QString &relativePath) const = 0;
        // The readable same-name subtitle beside an item's video.
        virtual std::optional<QUrl> siblingSubtitleURL(const BatchSubtitleItem &item) const = 0;
        // Item updates, each stage change logged.
        virtual void updateItem(const QString &relativePath, const ItemChange &change) = 0;
        virtual void setStage(const BatchSubtitleStage &stage, const QString &relativePath) = 0;
        virtual void resetStage(const QString &relativePath, bool hasOriginalSubtitle) = 0;
        virtual void markTranslating(const QString &relativePath) = 0;
        virtual void markOriginalSubtitleMissing(const QString &relativePath) = 0;
        virtual void failForMissingOutputLocation(const QString &relativePath) = 0;
    };

    // What runs use of the rest of the program. The log, the file system
    // and the settings store are the list's own, always handed in; other
    // empty members take the real thing.
    struct Services {
        LogFunction log; // the "batch-subtitle" logger
        BatchFileSystem *fileSystem = nullptr;
        // The typed settings store read at every use.
        SettingsStore *defaults = nullptr;
        // The recogniser of one item: the sibling application's or the
        // on-device one.
        std::function<std::unique_ptr<BatchRecognizer>(bool sibling)> makeRecognizer;
        // A fresh document with the translator, document translator and
        // credential store a run translates with.
        std::function<std::unique_ptr<SubtitleState>()> makeDocument;
        std::function<QFuture<EmbeddedSubtitleExtraction>(const QUrl &video, qint64 streamIndex)> extractSubtitle;
        std::function<QFuture<void>(const QUrl &source, const QUrl &destination, const EditExportPlan &plan,
                                    bool optimizeForStreaming, EditExportHandleCallback onHandle,
                                    EditExportProgressCallback onProgress)>
            exportEditPlan;
        // Proxies of sources the decoders cannot read as they are; the
        // application's preview proxy cache when null.
        ExportProxyProviding *proxies = nullptr;
        // The probe with its in-process fallback; blocking, throws the
        // fallback's error.
        std::function<MediaMetadata(const QUrl &)> probeMedia;
        SleepInhibitor *sleepInhibitor = nullptr; // the system bus's when null
        // Announces the end of a run; without it no notice is posted.
        BatchRunNoticing *runNotices = nullptr;
        std::function<bool()> appIsActive;
    };

    using ActiveProgress = BatchActiveProgress;

    BatchRunControl(Services services, ListAccess &list, BatchOutputs &outputs, BatchDiskStages &stages,
                    const BatchReadiness &readiness, BatchRunRecord &record, QObject *parent = nullptr);
    ~BatchRunControl() override;

    // --- pause and stop -----------------------------------------------------
    // Fixed for the run control's life; changes through it announce
    // themselves with pauseChanged().
    RunPauseGate &pauseGate() { return pauseGate_; }
    bool isPaused() const { return pauseGate_.isPaused; }
    // A stop was asked of the run under way, which still finishes the item
    // in hand. Read from the run, so every view that comes and goes agrees.
    bool isStopping() const { return activeRun_ && activeRun_->isCancelled(); }

    // --- translation quota ------------------------------------------------
    // Shows why the run paused on a provider quota (the record's note) and
    // closes the gate.
    void pauseForTranslationQuota(const QString &itemName, const LocalizedMessage &reason);

    // --- run plan ------------------------------------------------------------
    // For each asked phase, in the given order, the ids of list items that
    // phase takes now; a phase without members is left out. Settles the
    // output names first, so no two items of the run write the same file,
    // and fails the items whose folder was swapped since the list took it,
    // so no run starts on another folder's videos.
    BatchRunPlan makeRunPlan(const QSet<QString> &ids, const QList<BatchRunPhase> &phases,
                             const std::optional<QSet<QString>> &burnIDs = std::nullopt);

    // --- folders ---------------------------------------------------------------
    // Before an item's files are read or written in `folder`: when the
    // folder is no longer the one the run found there, the item fails with
    // the reason (whose folder it was) and the run stops; true then.
    bool stopForReplacedFolder(const QString &relativePath, const QString &folder,
                               BatchRunFolders::Role role);
    // Before an item reads in `folder`: the folder the run found there, held
    // open to read through for as long as the result lives; when the path
    // leads elsewhere now, the item fails and the run stops as above, and
    // nothing is given.
    std::optional<BatchPinnedFolder> pinnedForReading(const QString &relativePath, const QString &folder,
                                                      BatchRunFolders::Role role);

    // Shortest first; unknown durations last; then by relative path.
    static bool durationAscendingOrder(const BatchSubtitleItem &left, const BatchSubtitleItem &right);
    static void sortByProcessingOrder(QList<BatchSubtitleItem> &items);

    // --- runs ---------------------------------------------------------------
    // Each entry point starts its run and returns its stop: cancelling it
    // stops the run before its next item; the item in hand is finished in
    // every phase. One run at a time is the caller's rule.
    using RunStop = BatchRunStop;
    RunStop recognizeSubtitles();
    RunStop generateSubtitles();
    RunStop generateAndBurn();
    RunStop retryFailed(const QSet<QString> &ids);
    RunStop retryAllFailed();
    RunStop reburnSelected();
    RunStop forceReprocessSelected();
    // Gives each listed item the stage a fresh start needs; touches no file.
    void resetStagesForReprocess(const QSet<QString> &ids);
    // The pause button: resumes a paused run (clearing the quota note), or
    // pauses a running one before its next item.
    void togglePause();
    // Stops the run under way before its next item, whoever started it;
    // nothing when no run is going.
    void stopCurrentRun();
    // The label and fraction of a document's translation progress.
    static std::optional<BatchRecognizer::ProgressLabel> translationProgressLabel(const SubtitleState &document);
    // The export bitrates of a quality choice for a picture this high.
    static std::pair<SubtitleExportBitrateOption, SubtitleExportBitrateOption>
    burnBitrates(BatchVideoQuality quality, qint64 pixelHeight);

Q_SIGNALS:
    // The pause gate opened or closed: the pause button, a translation
    // quota or the end of a run.
    void pauseChanged();
    void isStoppingChanged();

private:
    // One step of a run body: the phase, the ids it is handed (nothing: the
    // selection when it starts; `samePrevious`: the set the step before was
    // handed) and whether a stop skips it and the rest.
    struct RunStep {
        BatchRunPhase phase = BatchRunPhase::recognize;
        std::optional<QSet<QString>> ids;
        bool samePrevious = false;
        bool stopIfCancelled = false;
    };
    // Documents translate through readiness's adapters and credential store.
    void completeServices(const BatchReadiness &readiness);
    RunStop startRun(const QString &reason, const BatchRunPlan &plan, const QList<RunStep> &steps);
    BatchTask performRun(QString reason, BatchRunPlan plan, QList<RunStep> steps, RunStop stop);
    void endRun();
    void setPaused(bool paused);
    BatchTask notifyRunFinished(BatchRunSummary summary);
    // A phase's items: the members in `stage`, in list or duration order.
    QList<BatchSubtitleItem> phaseItems(const QSet<QString> &members, BatchSubtitleStage::Kind stage) const;
    BatchTask waitAtGate(RunStop stop);
    BatchTask runRecognizePhase(QSet<QString> members, RunStop stop);
    BatchTask recognizeItem(BatchSubtitleItem item, BatchOutputs::SubtitleDestination destination,
                            BatchPinnedFolder videoFolder);
    void adoptSiblingSubtitle(const QUrl &subtitle, const QString &relativePath, bool resultDiscarded);
    BatchTask runPreparePhase(QSet<QString> members, RunStop stop);
    BatchTask prepareItem(BatchSubtitleItem item, RunStop stop, bool *stoppedInQuotaWait);
    BatchTask runBurnPhase(QSet<QString> members, RunStop stop);
    BatchTask burnItem(BatchSubtitleItem item, BatchOutputSnapshot snapshot, bool optimizeForStreaming);
    // Keeps a started task until it ends.
    void keepTask(BatchTask task);
    // Called last by a kept task.
    void dropFinishedTasksLater();
    // Every document of a run comes from here: it cuts large material into
    // cues on the worker, so each load or tier change is waited for.
    std::unique_ptr<SubtitleState> makeDocument() const;

    void log(KlemvoLogger::Level level, const QString &message) const;
    BatchFileSystem &fileSystem() const { return *services_.fileSystem; }
    ExportProxyProviding &proxies();

    ListAccess &list_;
    BatchOutputs &outputs_;
    BatchDiskStages &stages_;
    const BatchReadiness &readiness_;
    BatchRunRecord &record_;
    Services services_;

    RunPauseGate pauseGate_;
    BatchRunFolders runFolders_;
    // The settings the run under way started with, and what each video it
    // prepared was made with: a video's burn reads these, never the live
    // settings.
    BatchSubtitleStyle runStartStyle_;
    QHash<QString, BatchOutputSnapshot> outputSnapshots_;
    BatchOutputSnapshot outputSnapshot(const QString &relativePath) const;
    void failForReplacedFolder(const QString &relativePath, const QString &folder, BatchRunFolders::Role role);
    // The item's video folder (or file) is no longer the one the list took:
    // it fails and the run stops, as for any swapped folder; true then.
    bool stopForReplacedSource(const QString &relativePath);
    // A subtitle file or burned video the run placed at `path`.
    void countWritten(const QString &path, bool isVideo);
    // What the reading of a subtitle for the item left out: kept on the
    // item (as its original's or as the burned one's) and in the tally:
    // blocks that gave no cue, and cues that end before they start.
    void noteUnreadBlocks(const QString &relativePath, const LocalizedMessage &source, qsizetype count,
                          qsizetype endsBeforeStart, bool burned);
    BatchRunSummary makeRunSummary(int baselineDone, int baselineFailed, bool endsWithRecognition,
                                   bool wasStopped) const;
    // Gone with the run control: late reports from worker threads check it.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
    RunStop activeRun_;
    std::unique_ptr<SleepInhibitor::Hold> sleepHold_;
    std::list<BatchTask> tasks_;
};
