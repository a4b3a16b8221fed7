#pragma once

#include "batch/BatchFileSystem.h"
#include "batch/BatchIntake.h"
#include "batch/BatchOutputs.h"
#include "batch/BatchReadiness.h"
#include "batch/BatchRecognizer.h"
#include "batch/BatchRunEstimation.h"
#include "batch/BatchRunFolders.h"
#include "batch/BatchRunNoticing.h"
#include "batch/BatchRunTask.h"
#include "batch/BatchStageTally.h"
#include "batch/BatchStylePreview.h"
#include "media/MediaMetadata.h"
#include "transcode/export/EditExportEnvironment.h"
#include "transcode/export/EditExportPlan.h"
#include "transcode/engine/EmbeddedSubtitleExtraction.h"
#include "services/ImportDialogs.h"
#include "batch/BatchSubtitleTypes.h"
#include "media/MediaCompatibility.h"
#include "media/SubtitleTrackInfo.h"
#include "recognition/TranscribeChoice.h"
#include "recognition/TranscribeOptions.h"
#include "sibling/TesselWhisperClient.h"
#include "services/KlemvoLogger.h"
#include "services/SleepInhibitor.h"
#include "subtitles/SubtitleExportBitrateOption.h"
#include "models/LocalModelCatalogue.h"
#include "translation/TranslationAdapter.h"
#include "translation/TranslationCredentialStoring.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <QFutureWatcher>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <optional>

class SettingsStore;
class ExportProxyProviding;
class SubtitleState;

// The pause flag the run loops look at before each item; one per manager,
// shared by reference. Main thread only.
class RunPauseGate final {
public:
    bool isPaused = false;
};

// The model of the batch list and its runs: the list and its selection,
// the settings of the batch, the scanned folder, what was found about each
// video's original subtitle, and the state of the current and the last
// run. Owns the parts that keep state of their own: the readiness of a
// run (the selection, the recognition backend and the translation
// service), the style previews, the place and names of the outputs, the
// estimate of a run's cost, and the intake of files and folders.
//
// Main thread only. Every observed field compares before it sets and
// announces a real change through its own signal. Items are addressed by
// their relative path everywhere; a lookup takes the first item with it.
class BatchSubtitleManager final : public QObject {
    Q_OBJECT
public:
    using LogFunction = std::function<void(KlemvoLogger::Level, const QString &)>;

    // The item being worked on and the progress text of its row.
    struct ActiveProgress {
        QString relativePath;
        QString label;
        std::optional<double> fraction; // 0…1; nothing when the work reports none
        friend bool operator==(const ActiveProgress &, const ActiveProgress &) = default;
    };

    // What the manager uses of the rest of the program. Empty members take
    // the standard service.
    struct Services {
        LogFunction log; // the "batch-subtitle" logger
        BatchFileSystem *fileSystem = nullptr;
        BatchIntake::ProbeFunction probe; // probeVideo
        // Without them no panel shows (nothing is chosen) and no alert asks.
        OpenPanelPresenting *openPanel = nullptr;
        AlertPresenting *alerts = nullptr;
        // The typed settings store the backend flag is read from at every
        // use; the standard store when empty.
        SettingsStore *defaults = nullptr;
        // Shows a folder in the file manager (or opens it), calling
        // `failed` on the main thread when nothing could; without it the
        // output folder cannot be revealed.
        std::function<void(const QUrl &folder, std::function<void()> failed)> reveal;

        // --- what runs use; empty members take the real thing ---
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
        // Whether burns encode in hardware, for the estimate of their time.
        // Blocking (the first answer may test-encode), so asked off the
        // main thread; the export environment's encoder choice when empty.
        std::function<bool()> burnsInHardware;
        // Proxies of sources the decoders cannot read as they are; the
        // application's preview proxy cache when null.
        ExportProxyProviding *proxies = nullptr;
        // The probe with its in-process fallback; blocking, throws the
        // fallback's error.
        std::function<MediaMetadata(const QUrl &)> probeMedia;
        // A frame `position` (a fraction) into the video, at most
        // `maxPixelSize` on its longer side; blocking.
        BatchStylePreview::GrabFrame grabFrame;
        SleepInhibitor *sleepInhibitor = nullptr; // the system bus's when null
        // Announces the end of a run; without it no notice is posted.
        BatchRunNoticing *runNotices = nullptr;
        std::function<bool()> appIsActive;
        // Asks the sibling application what it can do; the sibling bridge
        // when empty.
        BatchReadiness::SiblingCapabilityProbe siblingCapabilityProbe;
        // The on-device recognition menu; read through the model store when
        // empty.
        std::function<TranscribeOptions()> localTranscribeOptions;
        // The adapter of each translation provider; the standard adapters
        // when empty.
        TranslationAdapterFactory translationAdapters;
        // Where API keys are kept; the desktop keyring when empty.
        TranslationCredentialStoring *credentials = nullptr;
        // Whether the sibling application can run offline Hy-MT2
        // translation: nothing when it can. Blocking, so it is called off
        // the main thread; the sibling bridge when empty.
        std::function<std::optional<TranslationError>()> siblingTranslationAvailability;
    };

    explicit BatchSubtitleManager(QObject *parent = nullptr);
    explicit BatchSubtitleManager(Services services, QObject *parent = nullptr);
    ~BatchSubtitleManager() override;

    // The parts, each with its own state and signals.
    BatchReadiness &readiness() const { return *readiness_; }
    BatchStylePreview &stylePreview() const { return *stylePreview_; }
    BatchOutputs &outputs() const { return *outputs_; }
    BatchIntake &intake() const { return *intake_; }
    BatchRunEstimation &estimation() const { return *estimation_; }

    // --- observed state -------------------------------------------------
    const QList<BatchSubtitleItem> &items() const { return items_; }
    void setItems(const QList<BatchSubtitleItem> &value);
    // The scanned folder; empty when none.
    const QUrl &folderURL() const { return folderURL_; }
    void setFolderURL(const QUrl &value);
    const std::optional<ActiveProgress> &activeProgress() const { return activeProgress_; }
    void setActiveProgress(const std::optional<ActiveProgress> &value);
    const BatchSubtitleStyle &style() const { return style_; }
    void setStyle(const BatchSubtitleStyle &value);
    const std::optional<BatchRunPlan> &runPlan() const { return runPlan_; }
    void setRunPlan(const std::optional<BatchRunPlan> &value);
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
    int runTranslatedCharacters() const { return runTranslatedCharacters_; }
    void setRunTranslatedCharacters(int value);
    const std::optional<BatchRunSummary> &lastRunSummary() const { return lastRunSummary_; }
    void setLastRunSummary(const std::optional<BatchRunSummary> &value);
    bool isPreventingSleep() const { return isPreventingSleep_; }
    void setIsPreventingSleep(bool value);
    bool isRunning() const { return isRunning_; }
    void setIsRunning(bool value);
    const std::optional<BatchContainerNote> &quotaNote() const { return quotaNote_; }
    void setQuotaNote(const std::optional<BatchContainerNote> &value);
    bool lastRunIncludedBurn() const { return lastRunIncludedBurn_; }
    void setLastRunIncludedBurn(bool value);
    // Whether the batch's outputs include a burned video (the tab's burn
    // switch). Without it a video whose subtitle files are written is
    // finished, on disk and at the end of a run; a change re-derives stages.
    void setIncludesBurn(bool value);
    // Fixed for the manager's life; changes through the manager announce
    // themselves with pauseChanged().
    RunPauseGate &pauseGate() { return pauseGate_; }
    bool isPaused() const { return pauseGate_.isPaused; }
    // A stop was asked of the run under way, which still finishes the item
    // in hand. Read from the run, so every view that comes and goes agrees.
    bool isStopping() const { return activeRun_ && activeRun_->isCancelled(); }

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

    // --- translation quota ------------------------------------------------
    // Shows why the run paused on a provider quota and closes the gate; the
    // note's detail is Markdown, so both filled-in texts are escaped.
    void pauseForTranslationQuota(const QString &itemName, const QString &reason);
    // Backslash-escapes every Markdown punctuation character, so outside
    // text cannot add links or markup to a formatted note.
    static QString escapedMarkdown(const QString &text);

    // --- run plan and progress ---------------------------------------------
    // For each asked phase, in the given order, the ids of list items that
    // phase takes now; a phase without members is left out. Settles the
    // output names first, so no two items of the run write the same file.
    BatchRunPlan makeRunPlan(const QSet<QString> &ids, const QList<BatchRunPhase> &phases,
                             const std::optional<QSet<QString>> &burnIDs = std::nullopt);
    // Per-phase counts of the plan from the items' current stages; nothing
    // without a plan. A member that left the list counts as done.
    std::optional<BatchRunProgress> runProgress() const;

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
    // The stage from disk, the container note, the unreadable-subtitle note
    // and the undecodable failure of a newly made item, logged like any
    // item update.
    void refreshDerivedState(const QString &relativePath, bool siblingSRTUnreadable, bool videoUndecodable);

    // --- folders ---------------------------------------------------------------
    // Before an item's files are read or written in `folder`: when the
    // folder is no longer the one the run found there, the item fails with
    // the reason and the run stops; true then.
    bool stopForReplacedFolder(const QString &relativePath, const QString &folder);

    // --- stages from disk and subtitle sources ----------------------------
    // The readable same-name subtitle beside an item's video.
    std::optional<QUrl> siblingSubtitleURL(const BatchSubtitleItem &item) const;
    void recordProbedSubtitleSources(const QString &relativePath, const std::optional<QUrl> &siblingURL,
                                     const std::optional<SubtitleTrackInfo> &embeddedTrack);
    void applySubtitleSourcePreference(const QString &relativePath);
    // After the source preference changed: every probed item, then stages.
    void applySubtitleSourcePreference();
    BatchSubtitleStage stageFromDisk(const BatchSubtitleItem &item, bool hasOriginalSubtitle) const;
    // Re-derives idle items' stages and container notes (not while busy or
    // scanning).
    void refreshStagesFromDisk();
    void applyMinimumDuration();
    int itemsBelowMinimumDuration() const;
    int itemCount(VideoOrientation orientation) const;
    int itemsWithUnknownSize() const;
    // Shortest first; unknown durations last; then by relative path.
    static bool durationAscendingOrder(const BatchSubtitleItem &left, const BatchSubtitleItem &right);
    static void sortByProcessingOrder(QList<BatchSubtitleItem> &items);

    // --- runs ---------------------------------------------------------------
    // Each entry point starts its run and returns its stop: cancelling it
    // stops the run before its next item; the item in hand is finished in
    // every phase. One run at a time is the caller's rule.
    using RunStop = std::shared_ptr<BatchRunCancellation>;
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
    void itemsChanged();
    void folderURLChanged();
    void activeProgressChanged();
    void styleChanged();
    void runPlanChanged();
    void selectedIDsChanged();
    void originalSRTURLsChanged();
    void embeddedSubtitleTracksChanged();
    void probedSiblingSRTsChanged();
    void probedEmbeddedTracksChanged();
    void runTranslatedCharactersChanged();
    void lastRunSummaryChanged();
    void isPreventingSleepChanged();
    void isRunningChanged();
    void quotaNoteChanged();
    void lastRunIncludedBurnChanged();
    void includesBurnChanged();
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
    // After the readiness services: documents translate through the same
    // adapters and credential store.
    void completeRunServices();
    RunStop startRun(const QString &reason, const BatchRunPlan &plan, const QList<RunStep> &steps);
    BatchTask performRun(QString reason, BatchRunPlan plan, QList<RunStep> steps, RunStop stop);
    void endRun();
    void setPaused(bool paused);
    BatchTask notifyRunFinished(BatchRunSummary summary);
    // A phase's items: the members in `stage`, in list or duration order.
    QList<BatchSubtitleItem> phaseItems(const QSet<QString> &members, BatchSubtitleStage::Kind stage) const;
    BatchTask waitAtGate(RunStop stop);
    BatchTask runRecognizePhase(QSet<QString> members, RunStop stop);
    BatchTask recognizeItem(BatchSubtitleItem item, BatchOutputs::SubtitleDestination destination);
    void adoptSiblingSubtitle(const QUrl &subtitle, const QString &relativePath, bool resultDiscarded);
    BatchTask runPreparePhase(QSet<QString> members, RunStop stop);
    BatchTask prepareItem(BatchSubtitleItem item, BilingualDisplayMode workingMode, RunStop stop,
                          bool *stoppedInQuotaWait);
    BatchTask runBurnPhase(QSet<QString> members, RunStop stop);
    BatchTask burnItem(BatchSubtitleItem item, BilingualDisplayMode mode, bool optimizeForStreaming);
    // Keeps a started task until it ends.
    void keepTask(BatchTask task);
    // Called last by a kept task.
    void dropFinishedTasksLater();
    std::unique_ptr<SubtitleState> makeDocument() const;

    template <typename T> void assign(T &field, const T &value, void (BatchSubtitleManager::*changed)());
    // The counts views read once a frame while a run goes, worked out when
    // first asked for after the list, the selection or the plan changed,
    // and from then on moved along by each item update.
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
    std::optional<ActiveProgress> activeProgress_;
    BatchSubtitleStyle style_;
    std::optional<BatchRunPlan> runPlan_;
    mutable std::optional<BatchStageTally> stageTally_;
    mutable std::optional<BatchRunProgress> runProgress_;
    QSet<QString> selectedIDs_;
    QMap<QString, QUrl> originalSRTURLs_;
    QMap<QString, SubtitleTrackInfo> embeddedSubtitleTracks_;
    QMap<QString, QUrl> probedSiblingSRTs_;
    QMap<QString, SubtitleTrackInfo> probedEmbeddedTracks_;
    int runTranslatedCharacters_ = 0;
    std::optional<BatchRunSummary> lastRunSummary_;
    bool isPreventingSleep_ = false;
    bool isRunning_ = false;
    RunPauseGate pauseGate_;
    std::optional<BatchContainerNote> quotaNote_;
    bool lastRunIncludedBurn_ = true;
    bool includesBurn_ = true;
    // What the run under way has done, for its summary: whether it burns,
    // the items it gave an original subtitle, those it left untranslated for
    // already being in the target language, the files it wrote and the
    // folders they went to.
    struct RunTally {
        bool burns = true;
        int subtitled = 0;
        int skippedByLanguage = 0;
        int subtitleFiles = 0;
        int videos = 0;
        QSet<QString> folders;
    };
    RunTally runTally_;
    BatchRunFolders runFolders_;
    // A subtitle file or burned video the run placed at `path`.
    void countWritten(const QString &path, bool isVideo);
    BatchRunSummary makeRunSummary(int baselineDone, int baselineFailed, bool endsWithRecognition,
                                   bool wasStopped) const;
    Services runServices_;
    ExportProxyProviding &proxies();
    // Gone with the manager: late reports from worker threads check it.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
    RunStop activeRun_;
    std::unique_ptr<SleepInhibitor::Hold> sleepHold_;
    std::list<BatchTask> tasks_;
    class PreviewListReading;
    std::unique_ptr<PreviewListReading> previewList_;
    std::unique_ptr<BatchStylePreview> stylePreview_;
    class OutputListAccess;
    std::unique_ptr<OutputListAccess> outputList_;
    std::unique_ptr<BatchOutputs> outputs_;
    class ReadinessListReading;
    std::unique_ptr<ReadinessListReading> readinessList_;
    std::unique_ptr<BatchReadiness> readiness_;
    class EstimationListReading;
    std::unique_ptr<EstimationListReading> estimationList_;
    std::unique_ptr<BatchRunEstimation> estimation_;
    class IntakeListAccess;
    std::unique_ptr<IntakeListAccess> intakeList_;
    // Last, so it goes first: its scan stops before the parts it fills.
    std::unique_ptr<BatchIntake> intake_;
};
