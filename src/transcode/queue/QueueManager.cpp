/*
 * Holds the job list and the state of the running job, and lets the user act on both. Changes to
 * the observed members go through setters that emit the matching signal, so observers follow
 * without polling. New and retried jobs are only marked as queued here, and startRunLoopIfNeeded
 * then wakes the loop that picks them up. Pause, resume and cancel reach running work through
 * activeHandle_, and whatever is asked before that handle exists is kept in the job's status or in
 * cancelRequestedJobID_ until adoptHandle applies it.
 */
#include "transcode/queue/QueueManager.h"

#include "media/MediaProbe.h"
#include "transcode/export/EditExportSession.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"
#include "transcode/queue/QueueManagerParts.h"

using queuemanager::pathText;

// The queue's making, its observed state and the user's operations on its
// jobs. The run loop is in QueueManagerRunLoop.cpp (the cut export it runs
// in QueueEditJob.cpp), the sums over the list in QueueManagerProgress.cpp.

QueueManager::QueueManager(TranscodeEngine &engine, QObject *parent)
    : QueueManager(engine, Services{}, parent)
{
}

// Fills the empty function members with defaults, so the rest of the class calls them without a
// check. The proxies and the completion action may stay null. Only a reference to the engine is
// kept, so the engine must outlive the queue.
QueueManager::QueueManager(TranscodeEngine &engine, Services services, QObject *parent)
    : QObject(parent), engine_(engine), services_(std::move(services))
{
    if (!services_.muxSoftSubtitles) {
        // The cast gives null for an engine of another type. The shared ffmpeg engine then does
        // the mux, and it is looked up only when a mux is started.
        auto *ffmpeg = dynamic_cast<FFmpegTranscodeEngine *>(&engine_);
        services_.muxSoftSubtitles = [ffmpeg](const QUrl &source, const QUrl &destination,
                                              const SubtitleSoftPlan &plan, const QString &container,
                                              bool optimizeForStreaming, HandleCallback onHandle,
                                              ProgressCallback onProgress) {
            FFmpegTranscodeEngine &muxer = ffmpeg ? *ffmpeg : FFmpegTranscodeEngine::sharedInstance();
            return muxer.muxSoftSubtitles(source, destination, plan, container, optimizeForStreaming,
                                          std::move(onHandle), std::move(onProgress));
        };
    }
    if (!services_.exportEditPlan)
        services_.exportEditPlan = &EditExportSession::exportEditPlanForQueue;
    if (!services_.probe)
        services_.probe = &MediaProbe::probe;
    if (!services_.probeFallback)
        services_.probeFallback = &MediaProbe::probeWithLibav;
    if (!services_.log) {
        services_.log = [](KlemvoLogger::Level level, const QString &message) {
            KlemvoLogger::queue().log(level, message);
        };
    }
}

QueueManager::~QueueManager() = default;

void QueueManager::log(KlemvoLogger::Level level, const QString &message) const
{
    services_.log(level, message);
}

// ---- observed state ----

QueueManager::JobPointer QueueManager::job(const QUuid &id) const
{
    // A linear search by id. Callers must handle null, since a late callback can name a job that
    // has since left the list.
    for (const JobPointer &candidate : jobs_) {
        if (candidate->id() == id)
            return candidate;
    }
    return nullptr;
}

void QueueManager::setJobs(QList<JobPointer> jobs)
{
    // Emits without comparing, unlike the setters for plain values, so callers that may have
    // changed nothing check that themselves, as remove and clearFinished do.
    jobs_ = std::move(jobs);
    Q_EMIT jobsChanged();
}

void QueueManager::setUnseenFinishedCount(int count)
{
    if (unseenFinishedCount_ == count)
        return;
    unseenFinishedCount_ = count;
    Q_EMIT unseenFinishedCountChanged();
}

void QueueManager::setJobFinishedHandler(JobFinishedHandler handler)
{
    // Function objects cannot be compared, so each call counts as a change. An empty handler is
    // allowed and turns the notice off, because announceEnded checks for it.
    jobFinishedHandler_ = std::move(handler);
    Q_EMIT jobFinishedHandlerChanged();
}

void QueueManager::setRunLoopActive(bool active)
{
    if (runLoopActive_ == active)
        return;
    runLoopActive_ = active;
    Q_EMIT runLoopActiveChanged();
}

void QueueManager::setActiveJobID(const std::optional<QUuid> &id)
{
    if (activeJobID_ == id)
        return;
    activeJobID_ = id;
    Q_EMIT activeJobIDChanged();
}

void QueueManager::setActiveHandle(std::shared_ptr<TranscodeControlHandle> handle)
{
    activeHandle_ = std::move(handle);
    Q_EMIT activeHandleChanged();
}

void QueueManager::setCancelRequestedJobID(const std::optional<QUuid> &id)
{
    if (cancelRequestedJobID_ == id)
        return;
    cancelRequestedJobID_ = id;
    Q_EMIT cancelRequestedJobIDChanged();
}

void QueueManager::setCompletionActionRequested(bool requested)
{
    if (completionActionRequested_ == requested)
        return;
    completionActionRequested_ = requested;
    Q_EMIT completionActionRequestedChanged();
}

void QueueManager::setCompletionAction(std::shared_ptr<QueueCompletionAction> action)
{
    // Null is allowed: runLoopStep checks the pointer before it uses the action.
    services_.completionAction = std::move(action);
}

void QueueManager::setExportProxies(std::shared_ptr<ExportProxyProviding> proxies)
{
    // Read when a cut export is dispatched, so a change made during a run takes effect with the
    // next cut.
    services_.proxies = std::move(proxies);
}

// ---- operations ----

void QueueManager::enqueue(JobPointer job)
{
    if (!job)
        return;
    // The log text is built first because the job pointer is moved into the list below and is null
    // afterwards.
    const QString line = QStringLiteral("入队 job ") + job->shortID() + QStringLiteral("：") + job->operation().logText()
        + QStringLiteral("\n源：") + pathText(job->sourceItem().url) + QStringLiteral("\n目标：")
        + pathText(job->destinationURL());
    QList<JobPointer> updated = jobs_;
    updated.append(std::move(job));
    setJobs(std::move(updated));
    log(KlemvoLogger::Level::note, line);
    // Comes after the list is updated, so the step it schedules finds the job. If the loop already
    // runs this does nothing, and a later step reaches the job.
    startRunLoopIfNeeded();
}

// Acts only on the active job, and only while it is Running. A queued or finished job, or a second
// pause, is left as it is.
void QueueManager::pause(const QUuid &id)
{
    if (activeJobID_ != id)
        return;
    const JobPointer target = job(id);
    if (!target)
        return;
    const auto *running = target->status().as<TranscodeJobStatus::Running>();
    if (!running)
        return;
    // Copied out because setStatus below replaces the status that `running` points into. The log
    // line cuts off decimals, so 0.459 is written as 45%.
    const double progress = running->progress;
    log(KlemvoLogger::Level::note, QStringLiteral("用户暂停 job ") + target->shortID() + QStringLiteral("，进度 ")
                                       + QString::number(qint64(progress * 100)) + QStringLiteral("%"));
    if (activeHandle_)
        activeHandle_->pause();
    // Set even when there is no handle yet: adoptHandle reads this status and pauses the work as
    // soon as its handle arrives.
    target->setStatus(TranscodeJobStatus::paused(progress));
}

// The mirror of pause, and it acts only on a Paused active job. If the handle has not arrived,
// going back to Running is enough, since adoptHandle then finds nothing to pause.
void QueueManager::resume(const QUuid &id)
{
    if (activeJobID_ != id)
        return;
    const JobPointer target = job(id);
    if (!target)
        return;
    const auto *paused = target->status().as<TranscodeJobStatus::Paused>();
    if (!paused)
        return;
    const double progress = paused->progress;
    log(KlemvoLogger::Level::note, QStringLiteral("用户继续 job ") + target->shortID());
    if (activeHandle_)
        activeHandle_->resume();
    // Progress carries on from the paused value. The speed stays empty until the next progress
    // report brings one.
    target->setStatus(TranscodeJobStatus::running(progress, std::nullopt));
}

// A running job is only asked to stop: its status changes in finish, once the work has really
// ended. A queued job is cancelled on the spot. For a job that has already ended, only the log
// line is written.
void QueueManager::cancel(const QUuid &id)
{
    const JobPointer target = job(id);
    if (!target)
        return;
    log(KlemvoLogger::Level::note, QStringLiteral("用户取消 job ") + target->shortID() + QStringLiteral("，当时状态 ")
                                       + target->status().logText());
    if (activeJobID_ == id) {
        // Recorded before the work is told to stop, since finish needs this id to tell a cancel
        // from a failure, and adoptHandle needs it to cancel a handle that comes later.
        setCancelRequestedJobID(id);
        if (activeCancelFlag_)
            activeCancelFlag_->store(true);
        // Without a handle yet, the cancel waits for the one the work
        // reports next (adoptHandle).
        if (activeHandle_)
            activeHandle_->cancel();
    } else if (target->status().is<TranscodeJobStatus::Queued>()) {
        // It never ran, yet it has ended as surely as a cancelled run.
        target->setStatus(TranscodeJobStatus::cancelled());
        // The run loop never takes this job up, so finish is not called for it and the notice has
        // to be sent from here.
        announceEnded(target);
    }
}

// Only a failed job can be retried. It keeps its place, and each loop step scans from the top: if
// job 1 of 3 failed and is retried while job 2 runs, it runs again before job 3.
void QueueManager::retry(const QUuid &id)
{
    const JobPointer target = job(id);
    if (!target || !target->status().is<TranscodeJobStatus::Failed>())
        return;
    log(KlemvoLogger::Level::note, QStringLiteral("用户重试 job ") + target->shortID() + QStringLiteral("，第 ")
                                       + QString::number(target->retryCount() + 1) + QStringLiteral(" 次重试"));
    target->setRetryCount(target->retryCount() + 1);
    target->setStatus(TranscodeJobStatus::queued());
    startRunLoopIfNeeded();
}

void QueueManager::remove(const QUuid &id)
{
    // The active job cannot be removed, because finish looks it up by id to set its final status
    // and to announce its end. It has to be cancelled first.
    if (activeJobID_ == id)
        return;
    QList<JobPointer> kept;
    for (const JobPointer &candidate : jobs_) {
        if (candidate->id() != id)
            kept.append(candidate);
    }
    if (kept.size() != jobs_.size())
        setJobs(std::move(kept));
}

// Drops succeeded and cancelled jobs. Failed ones stay so that they can still be retried, as do
// jobs that wait, run or are paused.
void QueueManager::clearFinished()
{
    QList<JobPointer> kept;
    for (const JobPointer &candidate : jobs_) {
        const TranscodeJobStatus &status = candidate->status();
        if (!status.is<TranscodeJobStatus::Succeeded>() && !status.is<TranscodeJobStatus::Cancelled>())
            kept.append(candidate);
    }
    // Unchanged lists are not set again, which spares observers a needless jobsChanged.
    if (kept.size() != jobs_.size())
        setJobs(std::move(kept));
}
