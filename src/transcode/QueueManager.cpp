/*
 * Runs a list of transcode jobs one at a time. enqueue and retry start a loop that takes the first
 * queued job, hands it to the engine, the subtitle muxer or a cut export on a separate pool, and
 * looks for the next once that work has ended. The work reports its control handle and its
 * progress through callbacks that post to the main thread. pause, resume and cancel reach the
 * active job through that handle, and finish sets the final status and clears the active state
 * before the next job starts.
 */
#include "transcode/QueueManager.h"

#include "media/MediaProbe.h"
#include "services/FileExtension.h"
#include "services/Localization.h"
#include "transcode/EditExportSession.h"
#include "transcode/FFmpegTranscodeEngine.h"
#include "transcode/OutputLocations.h"
#include "services/Overloaded.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QSet>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

namespace {

QString pathText(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

// Swift-style shortest decimal form: "0.0", "12.5", "2.0".
QString shortestDecimal(double value)
{
    // The shortest form writes 12 as "12", so ".0" is added; "inf" and exponent forms such as
    // "1e+21" stay as they are.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// Runs `work` on the main thread, after the events already waiting there.
void postToMainThread(std::function<void()> work)
{
    // Without an application object there is no event loop to post to, and the work is dropped.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

// Cut exports wait on their probe, proxy and export in turn; they do that
// waiting on a thread of their own, never in the global pool that the work
// they wait for may need. Never destroyed: an export still running at exit
// must not hold the process up.
QThreadPool &editJobPool()
{
    static auto *const pool = [] {
        auto *created = new QThreadPool;
        created->setObjectName(QStringLiteral("QueueEditJobs"));
        created->setMaxThreadCount(2);
        return created;
    }();
    return *pool;
}

// Extensions the system's decoders read directly, so a cut export never
// needs a proxy for them.
bool isDirectlyExportable(const QUrl &source)
{
    // The choice rests on the lowercased extension alone; the file is not opened here.
    static const QSet<QString> extensions{
        QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"), QStringLiteral("m4a"), QStringLiteral("mp3"),
        QStringLiteral("wav"), QStringLiteral("aac"), QStringLiteral("aif"), QStringLiteral("aiff"),
    };
    return extensions.contains(lowerExtension(source.toLocalFile()));
}

std::optional<qint64> fileSize(const QUrl &url)
{
    struct stat info {};
    if (::stat(QFile::encodeName(url.toLocalFile()).constData(), &info) != 0)
        return std::nullopt;
    return qint64(info.st_size);
}

// Everything a cut export needs, copied so the worker thread shares
// nothing with the queue.
struct EditJobRun {
    QUrl source;
    QUrl destination;
    EditExportPlan plan;
    bool optimizeForStreaming = false;
    // The services are copied when the job is dispatched, so setEditExport or setExportProxies
    // during a run affects later jobs only.
    QueueManager::EditExportFunction exportEditPlan;
    QueueManager::ProbeFunction probe;
    QueueManager::ProbeFunction probeFallback;
    std::shared_ptr<ExportProxyProviding> proxies;
    QueueManager::LogFunction log;
    QueueManager::HandleCallback onHandle;
    QueueManager::ProgressCallback onProgress;
    // The same flag as the queue's activeCancelFlag_: cancel() sets it on the queue's side and the
    // worker reads it between stages. Shared ownership keeps it alive after finish() lets go of
    // it.
    std::shared_ptr<std::atomic_bool> cancelled;
    QString shortID;
};

// Nothing to report: the job was cancelled between stages and ends as
// cancelled whatever this says.
TranscodeResult cancelledBetweenStages()
{
    // It has to be a failure: finish() marks a job cancelled only when an error comes with the
    // cancel request, and would otherwise record a success.
    return TranscodeResult::failed(TranscodeFailure::transcode(TranscodeError::exportFailed({})));
}

// Blocking; runs on the edit-job pool. Probe and proxy errors are thrown,
// the export's own outcome is returned.
TranscodeResult runEditJob(const EditJobRun &run)
{
    // Checked before any probing or proxy work, and by file identity, so a link to the source is
    // refused as well.
    if (OutputLocations::refersToSameFile(run.source, run.destination)) {
        return TranscodeResult::failed(TranscodeFailure::transcode(
            TranscodeError::unsupported(localized("输出路径不能和源文件相同，请选择另一个位置或文件名"))));
    }

    // The second value is true only when the URL is a proxy.
    MediaCompatibility::Source exportSource{run.source, false};
    std::optional<QUrl> leasedProxy;
    if (!isDirectlyExportable(run.source)) {
        MediaMetadata metadata;
        try {
            metadata = run.probe(run.source);
        } catch (...) {
            // The first probe's failure is not reported; the fallback's is.
            metadata = run.probeFallback(run.source);
        }
        // Leaving from inside this switch, by return or by throw, happens before a proxy is
        // leased, so there is nothing to release on those paths.
        switch (MediaCompatibility::access(metadata)) {
        case MediaCompatibility::DecoderAccess::direct:
            break;
        case MediaCompatibility::DecoderAccess::unsupported:
            throw MediaCompatibility::CompatibilityError::unsupported(metadata.videoCodec);
        case MediaCompatibility::DecoderAccess::remux: {
            // The cut export runs on ffmpeg, which reads such a source as it
            // is; a stream-copied proxy is only taken when a cache offers one.
            if (!run.proxies)
                break;
            // Probing may have taken a while; a cancel made meanwhile stops the job before a proxy
            // is ordered.
            if (run.cancelled->load())
                return cancelledBetweenStages();
            QFuture<QUrl> proxy = run.proxies->proxyForExport(run.source, metadata, run.onHandle);
            // Blocks this pool thread until the proxy is ready. If it throws, leasedProxy is still
            // empty and no release is due.
            const QUrl proxyURL = proxy.result(); // rethrows the cache's error
            leasedProxy = proxyURL;
            exportSource = {proxyURL, true};
            break;
        }
        }
    }

    TranscodeResult result;
    // From here on a proxy may be leased, so the outcome is stored instead of returned and the
    // release at the end still runs.
    if (run.cancelled->load()) {
        result = cancelledBetweenStages();
    } else if (!run.exportEditPlan) {
        run.log(KlemvoLogger::Level::error, QStringLiteral("job ") + run.shortID + QStringLiteral(" 无法导出：剪辑导出不可用"));
        result = TranscodeResult::failed(TranscodeFailure::transcode(TranscodeError::exportFailed({})));
    } else {
        // result() waits for the export and rethrows its error. The handler gives the proxy back
        // before passing that error on, since the release after this block is then skipped.
        try {
            result = run.exportEditPlan(exportSource, run.destination, run.plan, run.optimizeForStreaming,
                                        run.onHandle, run.onProgress)
                         .result();
        } catch (...) {
            if (leasedProxy)
                run.proxies->releaseExport(*leasedProxy);
            throw;
        }
    }
    // The export reads from the proxy until it ends, so the lease is given back only now.
    if (leasedProxy)
        run.proxies->releaseExport(*leasedProxy);
    return result;
}

} // namespace

QueueManager::QueueManager(TranscodeEngine &engine, QObject *parent)
    : QueueManager(engine, Services{}, parent)
{
}

// Services left empty get the defaults below, so a caller can replace single ones. The engine is
// kept by reference and must outlive the queue.
QueueManager::QueueManager(TranscodeEngine &engine, Services services, QObject *parent)
    : QObject(parent), engine_(engine), services_(std::move(services))
{
    if (!services_.muxSoftSubtitles) {
        // The cast gives null for another kind of engine; the shared ffmpeg instance then does the
        // muxing.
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
    for (const JobPointer &candidate : jobs_) {
        if (candidate->id() == id)
            return candidate;
    }
    return nullptr;
}

void QueueManager::setJobs(QList<JobPointer> jobs)
{
    // Announces each call, even with an equal list, unlike the setters below that compare first.
    jobs_ = std::move(jobs);
    Q_EMIT jobsChanged();
}

void QueueManager::setUnseenFinishedCount(int count)
{
    // Observers hear only of real changes; setting the same value again is silent.
    if (unseenFinishedCount_ == count)
        return;
    unseenFinishedCount_ = count;
    Q_EMIT unseenFinishedCountChanged();
}

void QueueManager::setJobFinishedHandler(JobFinishedHandler handler)
{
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
    services_.completionAction = std::move(action);
}

void QueueManager::setExportProxies(std::shared_ptr<ExportProxyProviding> proxies)
{
    services_.proxies = std::move(proxies);
}

void QueueManager::setEditExport(EditExportFunction exportEditPlan)
{
    services_.exportEditPlan = std::move(exportEditPlan);
}

// ---- operations ----

void QueueManager::enqueue(JobPointer job)
{
    if (!job)
        return;
    // The log line is built first because the job pointer is moved into the list below and is null
    // afterwards.
    const QString line = QStringLiteral("入队 job ") + job->shortID() + QStringLiteral("：") + job->operation().logText()
        + QStringLiteral("\n源：") + pathText(job->sourceItem().url) + QStringLiteral("\n目标：")
        + pathText(job->destinationURL());
    QList<JobPointer> updated = jobs_;
    updated.append(std::move(job));
    setJobs(std::move(updated));
    log(KlemvoLogger::Level::note, line);
    startRunLoopIfNeeded();
}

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
    // running points into the job's status, which setStatus replaces below, so the progress is
    // copied out first.
    const double progress = running->progress;
    log(KlemvoLogger::Level::note, QStringLiteral("用户暂停 job ") + target->shortID() + QStringLiteral("，进度 ")
                                       + QString::number(qint64(progress * 100)) + QStringLiteral("%"));
    // If the work has not reported a handle yet, only the status changes; adoptHandle sees the
    // paused status and pauses the work when the handle arrives.
    if (activeHandle_)
        activeHandle_->pause();
    target->setStatus(TranscodeJobStatus::paused(progress));
}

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
    // The speed stays unknown until the next progress report brings one.
    target->setStatus(TranscodeJobStatus::running(progress, std::nullopt));
}

// The active job is only asked to stop here; its status changes in finish() once the work has
// ended. A job still waiting is marked cancelled at once, and one in another state stays as it is.
void QueueManager::cancel(const QUuid &id)
{
    const JobPointer target = job(id);
    if (!target)
        return;
    log(KlemvoLogger::Level::note, QStringLiteral("用户取消 job ") + target->shortID() + QStringLiteral("，当时状态 ")
                                       + target->status().logText());
    if (activeJobID_ == id) {
        // finish() reads this to tell a cancelled run from a failed one, and adoptHandle to cancel
        // a handle that comes late.
        setCancelRequestedJobID(id);
        if (activeCancelFlag_)
            activeCancelFlag_->store(true);
        // Without a handle yet, the cancel waits for the one the work
        // reports next (adoptHandle).
        if (activeHandle_)
            activeHandle_->cancel();
    } else if (target->status().is<TranscodeJobStatus::Queued>()) {
        // The loop looks for queued jobs, so this one is now passed over.
        target->setStatus(TranscodeJobStatus::cancelled());
    }
}

void QueueManager::retry(const QUuid &id)
{
    const JobPointer target = job(id);
    if (!target || !target->status().is<TranscodeJobStatus::Failed>())
        return;
    log(KlemvoLogger::Level::note, QStringLiteral("用户重试 job ") + target->shortID() + QStringLiteral("，第 ")
                                       + QString::number(target->retryCount() + 1) + QStringLiteral(" 次重试"));
    target->setRetryCount(target->retryCount() + 1);
    // The job keeps its place in the list. As the loop searches from the front, it runs before
    // queued jobs further down.
    target->setStatus(TranscodeJobStatus::queued());
    startRunLoopIfNeeded();
}

void QueueManager::remove(const QUuid &id)
{
    // The active job has to be cancelled first: callbacks and finish() still look it up in the
    // list by its id.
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

void QueueManager::clearFinished()
{
    QList<JobPointer> kept;
    for (const JobPointer &candidate : jobs_) {
        const TranscodeJobStatus &status = candidate->status();
        // Failed jobs stay in the list, where they can be retried.
        if (!status.is<TranscodeJobStatus::Succeeded>() && !status.is<TranscodeJobStatus::Cancelled>())
            kept.append(candidate);
    }
    if (kept.size() != jobs_.size())
        setJobs(std::move(kept));
}

// ---- the run loop ----

void QueueManager::startRunLoopIfNeeded()
{
    // A loop already under way finds the new job by itself at its next step.
    if (runLoopActive_)
        return;
    // Set now and not in the posted step, so that two jobs added in a row do not start two loops.
    setRunLoopActive(true);
    loopRunIDs_.clear();
    // Posted, so the caller returns before the first job begins and jobs added in the same go are
    // all in the list by then.
    QMetaObject::invokeMethod(this, &QueueManager::runLoopStep, Qt::QueuedConnection);
}

// Starts at most one job and returns; the end of that job brings the next call. Searching from the
// front each time takes in jobs that were added, retried, cancelled or removed in between.
void QueueManager::runLoopStep()
{
    for (const JobPointer &candidate : jobs_) {
        if (candidate->status().is<TranscodeJobStatus::Queued>()) {
            loopRunIDs_.append(candidate->id());
            runJob(candidate);
            return;
        }
    }

    // Reached only when no job is queued any more.
    if (completionActionRequested_) {
        // The request is used up before the action runs, so it holds for one emptying of the
        // queue.
        setCompletionActionRequested(false);
        QList<QUrl> outputs;
        // Jobs are looked up by id, so those removed since they ran drop out, as do failed and
        // cancelled ones. Only this loop's outputs are passed on.
        for (const QUuid &id : std::as_const(loopRunIDs_)) {
            if (const JobPointer ran = job(id)) {
                if (const auto *succeeded = ran->status().as<TranscodeJobStatus::Succeeded>())
                    outputs.append(succeeded->destination);
            }
        }
        if (services_.completionAction)
            services_.completionAction->performSaved(outputs);
    }
    loopRunIDs_.clear();
    setRunLoopActive(false);
}

// The length in seconds that applyProgress divides by. For a cut it is the sum of the kept ranges,
// so 0–10 s and 30–35 s give 15 s whatever the probe said. 0 means unknown and holds the progress
// at 0. An operation without a branch of its own falls back to the probed duration.
double QueueManager::progressBaseDuration(const TranscodeJob &job)
{
    const std::optional<MediaMetadata> &metadata = job.sourceItem().metadata;
    const double probed = metadata ? metadata->duration : 0.0;
    return std::visit(Overloaded{
                          [](const TranscodeOperation::Edit &edit) {
                              double sum = 0;
                              for (const EditExportPlan::Range &range : edit.plan.keptRanges)
                                  sum += range.end - range.start;
                              return sum;
                          },
                          [probed](const TranscodeOperation::Remux &remux) {
                              if (!remux.timeRange)
                                  return probed;
                              const double span = remux.timeRange->end - remux.timeRange->start;
                              // NaN needs its own test because it compares false with everything,
                              // "< 0" included.
                              return std::isnan(span) || span < 0 ? 0.0 : span;
                          },
                          [probed](const auto &) { return probed; },
                      },
                      job.operation().value);
}

// The active id and the running status are set before the work is dispatched, because adoptHandle
// and applyProgress ignore reports for a job that lacks them.
void QueueManager::runJob(const JobPointer &job)
{
    const QUuid id = job->id();
    setActiveJobID(id);
    job->setStatus(TranscodeJobStatus::running(0, std::nullopt));
    const double base = progressBaseDuration(*job);
    log(KlemvoLogger::Level::note,
        QStringLiteral("开始 job ") + job->shortID() + QStringLiteral("：") + job->operation().logText()
            + QStringLiteral("\n源：") + pathText(job->sourceItem().url) + QStringLiteral("\n目标：")
            + pathText(job->destinationURL()) + QStringLiteral("\n进度基准时长 ") + shortestDecimal(base)
            + QStringLiteral(" 秒，faststart=")
            + (job->optimizeForStreaming() ? QStringLiteral("true") : QStringLiteral("false"))
            + QStringLiteral("，重试第 ") + QString::number(job->retryCount()) + QStringLiteral(" 次"));

    // A fresh flag for each run, made before dispatch copies it into a cut export; a cancel of an
    // earlier run can therefore not reach this one.
    activeCancelFlag_ = std::make_shared<std::atomic_bool>(false);

    // The callbacks may outlive the queue. The pointer turns null when the queue is destroyed, and
    // it is tested when the posted work runs, not when it is posted.
    const QPointer<QueueManager> self(this);
    HandleCallback onHandle = [self, id](std::shared_ptr<TranscodeControlHandle> handle) {
        postToMainThread([self, id, handle = std::move(handle)]() mutable {
            if (self)
                self->adoptHandle(id, std::move(handle));
        });
    };
    ProgressCallback onProgress = [self, id, base](double seconds, std::optional<double> speedFactor) {
        postToMainThread([self, id, base, seconds, speedFactor] {
            if (self)
                self->applyProgress(id, seconds, speedFactor, base);
        });
    };

    QFuture<TranscodeResult> work;
    // dispatch may throw before there is a future to wait on; the job then fails here like any
    // other.
    try {
        work = dispatch(*job, std::move(onHandle), std::move(onProgress));
    } catch (...) {
        finish(id, QueueJobError::fromException(std::current_exception()));
        // Posted instead of called, so a row of jobs that fail at once does not nest one step
        // inside another.
        QMetaObject::invokeMethod(this, &QueueManager::runLoopStep, Qt::QueuedConnection);
        return;
    }
    // Taking the future itself, not its result, makes this run after an exception too. With this
    // as context it runs on the queue's thread, and not at all once the queue is gone.
    work.then(this, [this, id](QFuture<TranscodeResult> done) {
        std::optional<QueueJobError> error;
        QString removedPartialPath;
        QString notice;
        try {
            // Rethrows what the work threw. A returned failure and an exception both become a
            // QueueJobError, so finish() has one kind of error to handle.
            const TranscodeResult result = done.result();
            if (result.failure)
                error = QueueJobError::fromFailure(*result.failure);
            removedPartialPath = result.removedPartialPath;
            notice = result.notice;
        } catch (...) {
            error = QueueJobError::fromException(std::current_exception());
        }
        // Never inside the call that ended the work (a handle's cancel may
        // end it on the spot): the caller first returns, then the job ends.
        QMetaObject::invokeMethod(
            this,
            [this, id, error, removedPartialPath, notice] {
                finish(id, error, removedPartialPath, notice);
                runLoopStep();
            },
            Qt::QueuedConnection);
    });
}

// Returns at once with a future for the work. The callbacks can be moved in several branches
// because just one of them runs. There is no catch-all branch, so a new kind of operation does not
// compile until it is handled here.
QFuture<TranscodeResult> QueueManager::dispatch(const TranscodeJob &job, HandleCallback onHandle,
                                                ProgressCallback onProgress)
{
    const QUrl source = job.sourceItem().url;
    const QUrl destination = job.destinationURL();
    const bool faststart = job.optimizeForStreaming();
    return std::visit(
        Overloaded{
            [&](const TranscodeOperation::Remux &remux) {
                return engine_.remux(source, destination, remux.streamIndices, remux.timeRange, faststart,
                                     std::move(onHandle), std::move(onProgress));
            },
            [&](const TranscodeOperation::Compress &compress) {
                return engine_.compress(source, destination, compress.videoBitrateKbps, compress.targetHeight,
                                        compress.videoEncoder, faststart, std::move(onHandle), std::move(onProgress));
            },
            [&](const TranscodeOperation::AudioExtract &extract) {
                return engine_.extractAudio(source, destination, extract.audioStreamIndex, extract.format,
                                            std::move(onHandle), std::move(onProgress));
            },
            [&](const TranscodeOperation::Subtitle &subtitle) {
                return services_.muxSoftSubtitles(source, destination, subtitle.plan, subtitle.container, faststart,
                                                  std::move(onHandle), std::move(onProgress));
            },
            [&](const TranscodeOperation::Edit &edit) {
                // The values follow the order of the fields in EditJobRun; the two have to be
                // changed together.
                EditJobRun run{source,
                               destination,
                               edit.plan,
                               faststart,
                               services_.exportEditPlan,
                               services_.probe,
                               services_.probeFallback,
                               services_.proxies,
                               services_.log,
                               std::move(onHandle),
                               std::move(onProgress),
                               activeCancelFlag_,
                               job.shortID()};
                // runEditJob blocks for the whole export, which is why it gets the separate pool.
                // What it throws is kept in the future and comes out in runJob's continuation.
                return QtConcurrent::run(&editJobPool(), [run = std::move(run)] { return runEditJob(run); });
            },
        },
        job.operation().value);
}

void QueueManager::adoptHandle(const QUuid &id, std::shared_ptr<TranscodeControlHandle> handle)
{
    // A handle that arrives after its job has ended belongs to nobody.
    if (activeJobID_ != id || !handle)
        return;
    // A cut export can report one handle for the proxy and later another for the export. The
    // newest replaces the last, so pause and cancel act on the stage now running.
    setActiveHandle(handle);
    // What the user asked for before the work had a handle is carried out
    // now, so a cancelled export does not run to its end first.
    if (cancelRequestedJobID_ == id) {
        handle->cancel();
    } else if (const JobPointer target = job(id); target && target->status().is<TranscodeJobStatus::Paused>()) {
        handle->pause();
    }
}

void QueueManager::applyProgress(const QUuid &id, double seconds, std::optional<double> speedFactor,
                                 double baseDuration)
{
    const JobPointer target = job(id);
    // Reports still under way when the user pauses, or when the job ends, would otherwise set it
    // back to running.
    if (!target || !target->status().is<TranscodeJobStatus::Running>())
        return;
    double progress = 0;
    if (baseDuration > 0) {
        // 30 s done of 120 s gives 0.25; an output running slightly past its base, such as 121 s,
        // is held at 1. NaN is caught first because clamp would let it through.
        const double fraction = seconds / baseDuration;
        progress = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    }
    target->setStatus(TranscodeJobStatus::running(progress, speedFactor));
}

// Both ends of a run come here: a dispatch that threw and work that has finished. The three
// outcomes are cancelled, failed and succeeded; only the last two raise the count of unseen
// finished jobs.
void QueueManager::finish(const QUuid &id, const std::optional<QueueJobError> &error,
                          const QString &removedPartialPath, const QString &notice)
{
    if (const JobPointer target = job(id)) {
        const QString source = pathText(target->sourceItem().url);
        const QString destination = pathText(target->destinationURL());
        // A cancel that arrives after the work has finished well is too
        // late to undo it: the new file (and the file it replaced) stays.
        if (cancelRequestedJobID_ == id && error) {
            // The run wrote only its hidden partial, which the engine has
            // deleted; the destination was never touched.
            target->setStatus(TranscodeJobStatus::cancelled());
            log(KlemvoLogger::Level::note,
                QStringLiteral("job ") + target->shortID()
                    + (removedPartialPath.isEmpty() ? QStringLiteral(" 已取消")
                                                    : QStringLiteral(" 已取消，半成品已删除：") + removedPartialPath));
        } else if (error) {
            // The job shows the short description; the detailed one goes to the log alone.
            target->setStatus(TranscodeJobStatus::failed(error->localizedDescription));
            log(KlemvoLogger::Level::error,
                QStringLiteral("job ") + target->shortID() + QStringLiteral(" 失败：") + error->localizedDescription
                    + QStringLiteral("\n错误详情：") + error->debugDescription + QStringLiteral("\n源：") + source
                    + QStringLiteral("\n目标：") + destination);
            setUnseenFinishedCount(unseenFinishedCount_ + 1);
        } else {
            // Read from the finished file and kept in the status, where compressionSummary() uses
            // it. A size that cannot be read does not turn the success into a failure.
            const std::optional<qint64> size = fileSize(target->destinationURL());
            target->setStatus(TranscodeJobStatus::succeeded(target->destinationURL(), size, notice));
            // A notice marks a success with a reservation, so it is logged as a warning.
            log(notice.isEmpty() ? KlemvoLogger::Level::note : KlemvoLogger::Level::warn,
                QStringLiteral("job ") + target->shortID() + QStringLiteral(" 成功：") + destination
                    + QStringLiteral("，")
                    + (size ? QString::number(*size) + QStringLiteral(" 字节") : QStringLiteral("读不到体积"))
                    + (notice.isEmpty() ? QString() : QStringLiteral("；") + notice));
            setUnseenFinishedCount(unseenFinishedCount_ + 1);
        }
        // Called with the final status set but the job still active, so a remove() of it from
        // inside the handler does nothing.
        if (jobFinishedHandler_)
            jobFinishedHandler_(target);
    }
    // Cleared before the next step picks a job. A handle posted late by this run then fails the id
    // check in adoptHandle.
    setActiveJobID(std::nullopt);
    setActiveHandle(nullptr);
    setCancelRequestedJobID(std::nullopt);
    // Gives up the queue's share only; a worker holding the flag keeps its own.
    activeCancelFlag_.reset();
}

// ---- derived values ----

std::optional<QueueManager::RunProgress> QueueManager::runProgress() const
{
    if (jobs_.isEmpty())
        return std::nullopt;
    // Every job weighs the same whatever its length. Of four jobs, one finished, one at 0.5 and
    // two waiting give (1 + 0.5) / 4 = 0.375.
    RunProgress progress;
    progress.total = int(jobs_.size());
    double sum = 0;
    for (qsizetype index = 0; index < jobs_.size(); ++index) {
        const TranscodeJob &candidate = *jobs_[index];
        const TranscodeJobStatus &status = candidate.status();
        if (status.isFinished()) {
            ++progress.finished;
            sum += 1.0;
        } else if (status.isActive()) {
            const double fraction = status.progress();
            sum += fraction;
            if (!progress.currentIndex) {
                // Counted from 1 for display, and taken from the first active job in the list.
                progress.currentIndex = int(index) + 1;
                progress.currentName = candidate.destinationURL().fileName();
                progress.currentFraction = fraction;
            }
        }
    }
    progress.fraction = sum / double(progress.total);
    return progress;
}

// Adds up the compress jobs, mixing measured and estimated output sizes; includesMeasured tells
// whether at least one size is real. Without any compress job there is no summary.
std::optional<QueueManager::CompressionSummary> QueueManager::compressionSummary() const
{
    CompressionSummary summary;
    for (const JobPointer &candidate : jobs_) {
        const auto *compress = candidate->operation().as<TranscodeOperation::Compress>();
        if (!compress)
            continue;
        ++summary.jobCount;
        const std::optional<MediaMetadata> &metadata = candidate->sourceItem().metadata;
        const double duration = metadata ? metadata->duration : 0.0;
        // A source that has not been probed adds nothing to the source bytes but still counts as a
        // job.
        summary.sourceBytes += metadata ? metadata->fileSize : 0;
        const auto *succeeded = candidate->status().as<TranscodeJobStatus::Succeeded>();
        if (succeeded && succeeded->fileSize) {
            summary.outputBytes += *succeeded->fileSize;
            summary.includesMeasured = true;
        } else if (duration > 0) {
            // Kilobits per second times seconds become bytes through 1000 and 1/8. 60 s at 2000
            // kbps, with the fixed 128 added, gives 60 × 2128 × 125 = 15,960,000 bytes.
            summary.outputBytes += qint64(duration * double(compress->videoBitrateKbps + 128) * 1000.0 * 0.125);
        }
    }
    if (summary.jobCount == 0)
        return std::nullopt;
    return summary;
}

qint64 QueueManager::savedPercent(qint64 sourceBytes, qint64 outputBytes)
{
    if (sourceBytes <= 0)
        return 0;
    // An output larger than its source counts as 0 % saved, not as a negative figure; 1000 bytes
    // shrunk to 250 give 75.
    const double saved = double(std::max<qint64>(sourceBytes - outputBytes, 0));
    return std::llround(saved / double(sourceBytes) * 100.0);
}
