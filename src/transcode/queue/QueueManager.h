#pragma once

#include "media/MediaCompatibility.h"
#include "media/MediaMetadata.h"
#include "services/KlemvoLogger.h"
#include "services/TranscodeControlHandle.h"
#include "transcode/export/EditExportPlan.h"
#include "transcode/queue/ExportProxyProviding.h"
#include "transcode/queue/QueueCompletionAction.h"
#include "transcode/queue/QueueJobError.h"
#include "transcode/common/ReplaceableDestinations.h"
#include "transcode/engine/TranscodeEngine.h"
#include "transcode/queue/TranscodeJob.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

struct SubtitleSoftPlan;

// The one queue of conversion work: runs its jobs one at a time in list
// order (a retried job takes its old place), turns the work's progress into
// each job's status, and offers pause, resume, cancel, retry and removal.
// When a batch asked for it, the completion action runs once the queue has
// run dry, with the outputs of the jobs of that run that succeeded.
//
// Main thread only. The work runs on other threads and reaches the queue
// only through its handle and progress callbacks, which hop to the main
// thread and hold the queue weakly.
class QueueManager : public QObject {
    Q_OBJECT
public:
    using JobPointer = std::shared_ptr<TranscodeJob>;
    using HandleCallback = TranscodeEngine::HandleCallback;
    using ProgressCallback = TranscodeEngine::ProgressCallback;
    using JobFinishedHandler = std::function<void(const JobPointer &)>;
    using LogFunction = std::function<void(KlemvoLogger::Level, const QString &)>;

    // The progress of the whole list. A failed or cancelled job is no
    // progress: `fraction` counts only succeeded outputs and the share done
    // of the jobs still running, over the jobs the user did not cancel, so a
    // run whose every job failed stays at 0 %.
    struct RunProgress {
        int total = 0;
        int finished = 0;                      // succeeded, failed or cancelled
        int succeeded = 0;
        int failed = 0;
        int cancelled = 0;
        std::optional<int> currentIndex;       // 1-based, first running or paused job
        std::optional<QString> currentName;    // that job's output file name
        std::optional<double> currentFraction; // that job's progress
        double fraction = 0;
        bool operator==(const RunProgress &) const = default;
    };

    // The compression jobs of the list that have or will have an output:
    // what their sources weigh and what their outputs weigh (measured once
    // succeeded, estimated before). Failed and cancelled jobs save nothing
    // and are left out.
    struct CompressionSummary {
        int jobCount = 0;
        qint64 sourceBytes = 0;
        qint64 outputBytes = 0;
        bool includesMeasured = false;
        bool operator==(const CompressionSummary &) const = default;
    };

    using SoftSubtitleMuxFunction = std::function<QFuture<TranscodeResult>(
        const QUrl &source, const QUrl &destination, const SubtitleSoftPlan &plan, const QString &container,
        bool optimizeForStreaming, HandleCallback onHandle, ProgressCallback onProgress)>;
    using EditExportFunction = std::function<QFuture<TranscodeResult>(
        const MediaCompatibility::Source &source, const QUrl &destination, const EditExportPlan &plan,
        bool optimizeForStreaming, HandleCallback onHandle, ProgressCallback onProgress)>;
    // Blocking; throws on failure. Runs on a worker thread.
    using ProbeFunction = std::function<MediaMetadata(const QUrl &)>;

    // What the queue runs beside the engine. Empty members take the
    // standard service: the soft-subtitle mux of the ffmpeg engine, the cut
    // export, the ffprobe probe with the in-process fallback, the "queue"
    // logger. The export proxies and the completion action belong to areas
    // that install them (setExportProxies, setCompletionAction): without
    // proxies a cut export reads its source as it is, without an action
    // nothing is done.
    struct Services {
        SoftSubtitleMuxFunction muxSoftSubtitles;
        EditExportFunction exportEditPlan;
        ProbeFunction probe;
        ProbeFunction probeFallback;
        std::shared_ptr<ExportProxyProviding> proxies;
        std::shared_ptr<QueueCompletionAction> completionAction;
        LogFunction log;
    };

    explicit QueueManager(TranscodeEngine &engine, QObject *parent = nullptr);
    QueueManager(TranscodeEngine &engine, Services services, QObject *parent = nullptr);
    ~QueueManager() override;

    TranscodeEngine &engine() const { return engine_; }

    // --- observed state -------------------------------------------------------
    const QList<JobPointer> &jobs() const { return jobs_; }
    JobPointer job(const QUuid &id) const;

    int unseenFinishedCount() const { return unseenFinishedCount_; }
    void setUnseenFinishedCount(int count);

    // Called once for every job that ends, however it ends: run to success
    // or failure, cancelled while it ran, or cancelled while it waited.
    const JobFinishedHandler &jobFinishedHandler() const { return jobFinishedHandler_; }
    void setJobFinishedHandler(JobFinishedHandler handler);

    // Present exactly while the run loop runs.
    bool isRunLoopActive() const { return runLoopActive_; }
    const std::optional<QUuid> &activeJobID() const { return activeJobID_; }
    const std::shared_ptr<TranscodeControlHandle> &activeHandle() const { return activeHandle_; }
    const std::optional<QUuid> &cancelRequestedJobID() const { return cancelRequestedJobID_; }

    bool completionActionRequested() const { return completionActionRequested_; }
    void setCompletionActionRequested(bool requested);

    // Installed by the areas that provide them once they exist.
    void setCompletionAction(std::shared_ptr<QueueCompletionAction> action);
    void setExportProxies(std::shared_ptr<ExportProxyProviding> proxies);

    // --- operations -------------------------------------------------------------
    void enqueue(JobPointer job);
    void pause(const QUuid &id);
    void resume(const QUuid &id);
    void cancel(const QUuid &id);
    void retry(const QUuid &id);
    void remove(const QUuid &id);
    void clearFinished();

    // --- derived values ---------------------------------------------------------
    std::optional<RunProgress> runProgress() const;
    std::optional<CompressionSummary> compressionSummary() const;
    // The whole percentage saved: 0 when the source size is 0 or less, else
    // max(source − output, 0) / source × 100, halves rounded away from zero.
    static qint64 savedPercent(qint64 sourceBytes, qint64 outputBytes);

    // The seconds a job's progress is measured against: the kept ranges of a
    // cut, the trimmed span of a remux, else the source's probed duration.
    static double progressBaseDuration(const TranscodeJob &job);

Q_SIGNALS:
    void jobsChanged();
    void unseenFinishedCountChanged();
    void jobFinishedHandlerChanged();
    void runLoopActiveChanged();
    void activeJobIDChanged();
    void activeHandleChanged();
    void cancelRequestedJobIDChanged();
    void completionActionRequestedChanged();

private:
    void log(KlemvoLogger::Level level, const QString &message) const;
    void setJobs(QList<JobPointer> jobs);
    void setRunLoopActive(bool active);
    void setActiveJobID(const std::optional<QUuid> &id);
    void setActiveHandle(std::shared_ptr<TranscodeControlHandle> handle);
    void setCancelRequestedJobID(const std::optional<QUuid> &id);

    void startRunLoopIfNeeded();
    void runLoopStep();
    void runJob(const JobPointer &job);
    QFuture<TranscodeResult> dispatch(const TranscodeJob &job, HandleCallback onHandle, ProgressCallback onProgress);
    void finish(const QUuid &id, const std::optional<QueueJobError> &error, const QString &removedPartialPath = {},
                const LocalizedMessage &notice = {});
    // Every way a job ends passes here, so whoever follows it (the watch
    // folders) learns of each end.
    void announceEnded(const JobPointer &job);
    void adoptHandle(const QUuid &id, std::shared_ptr<TranscodeControlHandle> handle);
    void applyProgress(const QUuid &id, double seconds, std::optional<double> speedFactor, double baseDuration);

    TranscodeEngine &engine_;
    Services services_;

    QList<JobPointer> jobs_;
    int unseenFinishedCount_ = 0;
    JobFinishedHandler jobFinishedHandler_;
    bool runLoopActive_ = false;
    std::optional<QUuid> activeJobID_;
    std::shared_ptr<TranscodeControlHandle> activeHandle_;
    std::optional<QUuid> cancelRequestedJobID_;
    bool completionActionRequested_ = false;

    // The ids the current run loop has run, in order.
    QList<QUuid> loopRunIDs_;

    // Raised by a cancel of the running job; a cut export checks it between
    // its stages.
    std::shared_ptr<std::atomic_bool> activeCancelFlag_;
    // What the running job's output may replace at its destination, for
    // as long as it runs.
    std::unique_ptr<ReplaceableDestinations::Grant> activeGrant_;
};
