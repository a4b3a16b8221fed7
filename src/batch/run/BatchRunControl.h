#pragma once

#include "batch/common/BatchRunTask.h"
#include "batch/common/BatchSubtitleTypes.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/readiness/BatchReadiness.h"
#include "batch/run/BatchBurnPhase.h"
#include "batch/run/BatchOutputSnapshot.h"
#include "batch/run/BatchPreparePhase.h"
#include "batch/run/BatchRecognizePhase.h"
#include "batch/run/BatchRecognizer.h"
#include "batch/run/BatchRunFolders.h"
#include "batch/run/BatchRunList.h"
#include "batch/run/BatchRunNoticing.h"
#include "batch/run/BatchRunRecord.h"
#include "batch/run/BatchRunServices.h"
#include "batch/run/BatchRunValues.h"
#include "media/SubtitleTrackInfo.h"
#include "services/KlemvoLogger.h"
#include "services/SleepInhibitor.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <list>
#include <memory>
#include <optional>
#include <utility>

class BatchDiskStages;
class SubtitleState;

// The runs of the batch list: their entry points, the plan of a run, the
// walk of each phase over its items, the pause gate and the stop, the sleep
// hold and the folders of the run under way. The phases themselves
// (BatchRecognizePhase, BatchPreparePhase, BatchBurnPhase) each do one
// item as they are handed it and ask the run for what they need of it.
// Owns the services runs use, the phases and the tasks under way; reads and
// updates the list through the access it is given, and writes what views
// read of the runs (progress, tally, summary, quota note) into the record
// it is handed.
//
// Main thread only; the pause and the stop announce a real change through
// their own signals.
class BatchRunControl final : public QObject,
                              private BatchRecognizePhase::Run,
                              private BatchPreparePhase::Run,
                              private BatchBurnPhase::Run {
    Q_OBJECT
public:
    using LogFunction = BatchRunServices::LogFunction;
    using ItemChange = BatchRunList::ItemChange;

    // What runs read of the list and hand back to it, and what they use of
    // the rest of the program.
    using ListAccess = BatchRunList;
    using Services = BatchRunServices;

    using ActiveProgress = BatchActiveProgress;

    BatchRunControl(Services services, ListAccess &list, BatchOutputs &outputs, BatchDiskStages &stages,
                    const BatchReadiness &readiness, BatchRunRecord &record, QObject *parent = nullptr);
    ~BatchRunControl() override;

    // --- pause and stop -----------------------------------------------------
    // Fixed for the run control's life; changes through it announce
    // themselves with pauseChanged().
    RunPauseGate &pauseGate() { return pauseGate_; }
    bool isPaused() const override { return pauseGate_.isPaused; }
    // A stop was asked of the run under way, which still finishes the item
    // in hand. Read from the run, so every view that comes and goes agrees.
    bool isStopping() const { return activeRun_ && activeRun_->isCancelled(); }

    // --- translation quota ------------------------------------------------
    // Shows why the run paused on a provider quota (the record's note) and
    // closes the gate.
    void pauseForTranslationQuota(const QString &itemName, const LocalizedMessage &reason) override;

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
                               BatchRunFolders::Role role) override;
    // Before an item reads in `folder`: the folder the run found there, held
    // open to read through for as long as the result lives; when the path
    // leads elsewhere now, the item fails and the run stops as above, and
    // nothing is given.
    std::optional<BatchPinnedFolder> pinnedForReading(const QString &relativePath, const QString &folder,
                                                      BatchRunFolders::Role role) override;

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
    // The walks: each phase's items in turn, a stop and the gate looked at
    // before each.
    BatchTask runRecognizePhase(QSet<QString> members, RunStop stop);
    BatchTask runPreparePhase(QSet<QString> members, RunStop stop);
    BatchTask runBurnPhase(QSet<QString> members, RunStop stop);
    // Keeps a started task until it ends.
    void keepTask(BatchTask task);
    // Called last by a kept task.
    void dropFinishedTasksLater();
    // Every document of a run comes from here: it cuts large material into
    // cues on the worker, so each load or tier change is waited for.
    std::unique_ptr<SubtitleState> makeDocument() const override;
    // What a prepare made a video's outputs with, for its burn.
    void keepOutputSnapshot(const QString &relativePath, const BatchOutputSnapshot &snapshot) override;
    void notePreparedSubtitle(const QString &relativePath, const QString &path) override;
    std::optional<PinnedOutputFolders::Identity> folderIdentity(const QString &folder) const override;

    void log(KlemvoLogger::Level level, const QString &message) const;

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
    void countWritten(const QString &path, bool isVideo) override;
    // What the reading of a subtitle for the item left out: kept on the
    // item (as its original's or as the burned one's) and in the tally:
    // blocks that gave no cue, and cues that end before they start.
    void noteUnreadBlocks(const QString &relativePath, const LocalizedMessage &source, qsizetype count,
                          qsizetype endsBeforeStart, bool burned) override;
    BatchRunSummary makeRunSummary(int baselineDone, int baselineFailed, bool endsWithRecognition,
                                   bool wasStopped) const;
    RunStop activeRun_;
    std::unique_ptr<SleepInhibitor::Hold> sleepHold_;
    // The phases work with the services once they are complete.
    BatchRecognizePhase recognizePhase_{services_, list_, outputs_, readiness_, record_, *this};
    BatchPreparePhase preparePhase_{services_, list_, outputs_, record_, *this};
    BatchBurnPhase burnPhase_{services_, list_, outputs_, record_, *this};
    std::list<BatchTask> tasks_;
};
