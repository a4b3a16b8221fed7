/*
 * Takes queued jobs through their life, one at a time. startRunLoopIfNeeded schedules runLoopStep,
 * which hands the first queued job to runJob; that dispatches the work by operation, and when the
 * work ends, finish settles the job and the next step follows. Handles and progress reports come
 * back as events on the main thread and find their job by id, so late ones can be recognised and
 * dropped. The members for the active job are set up in runJob and adoptHandle and cleared in
 * finish, which must come before the next step.
 */
#include "transcode/queue/QueueManager.h"

#include "services/Overloaded.h"
#include "transcode/queue/QueueEditJob.h"
#include "transcode/queue/QueueManagerParts.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

using queuemanager::pathText;

// The run loop: the next queued job starts once the one before has ended,
// its work is dispatched to the engine (or the cut export), its handle and
// progress come back to the main thread, and its end becomes its status.

namespace {

// Swift-style shortest decimal form: "0.0", "12.5", "2.0".
QString shortestDecimal(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // A whole number such as 12 comes out as "12" and gets its ".0". Exponent forms such as
    // "1e+20", infinity and NaN stay as they are, since a suffix would garble them.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// Runs `work` on the main thread, after the events already waiting there.
void postToMainThread(std::function<void()> work)
{
    // Queued even when the caller is already on the main thread, so the work never runs inside the
    // call that posted it. With no application object the work is dropped.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

// Empty when the file cannot be read by stat, which finish passes on as a success of unknown size.
std::optional<qint64> fileSize(const QUrl &url)
{
    struct stat info {};
    if (::stat(QFile::encodeName(url.toLocalFile()).constData(), &info) != 0)
        return std::nullopt;
    return qint64(info.st_size);
}

} // namespace

void QueueManager::startRunLoopIfNeeded()
{
    // A running loop needs no second start, since each of its steps scans the list afresh and will
    // find the new job.
    if (runLoopActive_)
        return;
    // Set before the step is scheduled, so a second enqueue made before that step runs does not
    // start a second loop.
    setRunLoopActive(true);
    loopRunIDs_.clear();
    // The first step waits for the event loop, so the caller returns before any job starts, and
    // jobs enqueued in one go are all in the list by then.
    QMetaObject::invokeMethod(this, &QueueManager::runLoopStep, Qt::QueuedConnection);
}

// Starts at most one job and returns. The next call comes after that job has ended, which is what
// keeps the jobs one at a time. When no job is queued, the run is over.
void QueueManager::runLoopStep()
{
    // Scans from the top each time rather than keeping a position, so removed, added and retried
    // jobs need no bookkeeping.
    for (const JobPointer &candidate : jobs_) {
        if (candidate->status().is<TranscodeJobStatus::Queued>()) {
            loopRunIDs_.append(candidate->id());
            runJob(candidate);
            return;
        }
    }

    if (completionActionRequested_) {
        // Cleared before the action runs, so one request leads to one action. It is used up even
        // when no action is installed.
        setCompletionActionRequested(false);
        QList<QUrl> outputs;
        for (const QUuid &id : std::as_const(loopRunIDs_)) {
            // A job removed from the list since it ran is not found and gives no output.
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

// The divisor applyProgress uses to turn seconds into a fraction. A result of 0 means the length
// is unknown, and the progress then stays at 0.
double QueueManager::progressBaseDuration(const TranscodeJob &job)
{
    const std::optional<MediaMetadata> &metadata = job.sourceItem().metadata;
    const double probed = metadata ? metadata->duration : 0.0;
    return std::visit(Overloaded{
                          [](const TranscodeOperation::Edit &edit) {
                              // Kept ranges of 0 to 10 and 20 to 25 seconds give 15, the length of
                              // the output and not of the source.
                              double sum = 0;
                              for (const EditExportPlan::Range &range : edit.plan.keptRanges)
                                  sum += range.end - range.start;
                              return sum;
                          },
                          [probed](const TranscodeOperation::Remux &remux) {
                              if (!remux.timeRange)
                                  return probed;
                              const double span = remux.timeRange->end - remux.timeRange->start;
                              // A reversed or undefined trim gives 0, which applyProgress treats
                              // as no known length, rather than a negative or NaN divisor.
                              return std::isnan(span) || span < 0 ? 0.0 : span;
                          },
                          [probed](const auto &) { return probed; },
                      },
                      job.operation().value);
}

// Marks the job as active, sets up what belongs to this one run and dispatches the work. It
// returns at once; the end of the work arrives later as an event.
void QueueManager::runJob(const JobPointer &job)
{
    const QUuid id = job->id();
    // Comes before the status changes, because pause, resume and cancel recognise the running job
    // by this id. Whoever reacts to the new status can then already act on the job.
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

    // A fresh flag for each run, so a cancel meant for one job cannot stop the next.
    activeCancelFlag_ = std::make_shared<std::atomic_bool>(false);
    // The grant must be in place before the work is dispatched, and it is held until finish
    // releases it. A job with nothing to replace runs without one.
    if (job->replaceable())
        activeGrant_ = std::make_unique<ReplaceableDestinations::Grant>(job->destinationURL().toLocalFile(),
                                                                         *job->replaceable());

    // The callbacks may be called on worker threads, so they only carry this pointer along. It is
    // tested inside the posted work, on the main thread, where a report for a queue that is gone
    // is dropped.
    const QPointer<QueueManager> self(this);
    HandleCallback onHandle = [self, id](std::shared_ptr<TranscodeControlHandle> handle) {
        postToMainThread([self, id, handle = std::move(handle)]() mutable {
            if (self)
                self->adoptHandle(id, std::move(handle));
        });
    };
    // The base is captured by value, so the reports of one run are all measured against the same
    // length.
    ProgressCallback onProgress = [self, id, base](double seconds, std::optional<double> speedFactor) {
        postToMainThread([self, id, base, seconds, speedFactor] {
            if (self)
                self->applyProgress(id, seconds, speedFactor, base);
        });
    };

    QFuture<TranscodeResult> work;
    try {
        work = dispatch(*job, std::move(onHandle), std::move(onProgress));
    } catch (...) {
        // Dispatch itself threw, so there is no future to wait for and the job is ended here. The
        // next step is queued rather than called, so a row of jobs that fail at once does not nest
        // ever deeper.
        finish(id, QueueJobError::fromException(std::current_exception()));
        QMetaObject::invokeMethod(this, &QueueManager::runLoopStep, Qt::QueuedConnection);
        return;
    }
    // Naming `this` as context brings the continuation to the queue's own thread. It takes the
    // future rather than the result so that it also runs when the work threw.
    work.then(this, [this, id](QFuture<TranscodeResult> done) {
        std::optional<QueueJobError> error;
        QString removedPartialPath;
        LocalizedMessage notice;
        try {
            // Rethrows whatever the work threw. A failure returned in the result and an exception
            // both end up in `error`, so finish has one thing to check.
            const TranscodeResult result = done.result();
            if (result.failure)
                error = QueueJobError::fromFailure(*result.failure);
            // Taken over after a failure too, since the log line of a cancelled job names the
            // deleted partial file.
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
                // This order matters: finish clears the state of the active job, and the step may
                // set it up again for the next one. The other way round, the new job would lose
                // its id and its cancel flag.
                finish(id, error, removedPartialPath, notice);
                runLoopStep();
            },
            Qt::QueuedConnection);
    });
}

// Picks the call that fits the job's operation. One branch runs, and it runs before the visit
// returns, so each branch may capture by reference and move the callbacks on. Whatever is thrown
// here is caught in runJob.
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
                                        compress.videoEncoder, faststart, std::move(onHandle), std::move(onProgress),
                                        compress.largestOutputBytes);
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
                // Gathers what the worker needs while still on the main thread, so it does not
                // have to reach into the queue. It is given the flag that cancel raises, which can
                // stop the work even when no handle has been reported.
                queueeditjob::EditJobRun run{source,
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
                // The export takes its thread from editJobPool rather than the global pool. An
                // exception it throws travels in the future and comes out at done.result() in
                // runJob, where fromException unwraps it if need be.
                return QtConcurrent::run(&queueeditjob::editJobPool(),
                                         [run = std::move(run)] { return queueeditjob::runEditJob(run); });
            },
        },
        job.operation().value);
}

void QueueManager::announceEnded(const JobPointer &job)
{
    // Checked because calling an empty std::function throws. Callers set the final status first,
    // so the handler can read how the job ended.
    if (jobFinishedHandler_)
        jobFinishedHandler_(job);
}

// Runs on the main thread once the work has reported a handle. A later handle for the same job
// replaces the one before.
void QueueManager::adoptHandle(const QUuid &id, std::shared_ptr<TranscodeControlHandle> handle)
{
    // A handle that arrives after its job has ended belongs to nobody.
    if (activeJobID_ != id || !handle)
        return;
    // Passed as a copy, since the handle is still used below.
    setActiveHandle(handle);
    // What the user asked for before the work had a handle is carried out
    // now, so a cancelled export does not run to its end first.
    if (cancelRequestedJobID_ == id) {
        // The cancel is tested before the pause: a job paused and then cancelled before its handle
        // came still has the status Paused, and pausing it would leave it waiting instead of
        // ending.
        handle->cancel();
    } else if (const JobPointer target = job(id); target && target->status().is<TranscodeJobStatus::Paused>()) {
        handle->pause();
    }
}

void QueueManager::applyProgress(const QUuid &id, double seconds, std::optional<double> speedFactor,
                                 double baseDuration)
{
    const JobPointer target = job(id);
    // Reports wait in the event queue and can arrive after a pause or after the end. Without this
    // test a late one would set the job back to Running.
    if (!target || !target->status().is<TranscodeJobStatus::Running>())
        return;
    double progress = 0;
    if (baseDuration > 0) {
        const double fraction = seconds / baseDuration;
        // 30 of 120 seconds give 0.25, and 130 of 120 are held at 1. NaN is tested first because
        // clamp would let it through.
        progress = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    }
    target->setStatus(TranscodeJobStatus::running(progress, speedFactor));
}

// Settles the job as cancelled, failed or succeeded, then clears the state of the run. A cancel
// counts only together with an error. Jobs that are cancelled do not raise the unseen count, while
// failed and succeeded ones do.
void QueueManager::finish(const QUuid &id, const std::optional<QueueJobError> &error,
                          const QString &removedPartialPath, const LocalizedMessage &notice)
{
    // If the job is no longer in the list there is nothing to settle, but the state below must
    // still be cleared for the next job.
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
            target->setStatus(TranscodeJobStatus::failed(error->description));
            log(KlemvoLogger::Level::error,
                QStringLiteral("job ") + target->shortID() + QStringLiteral(" 失败：") + error->description.text()
                    + QStringLiteral("\n错误详情：") + error->debugDescription + QStringLiteral("\n源：") + source
                    + QStringLiteral("\n目标：") + destination);
            setUnseenFinishedCount(unseenFinishedCount_ + 1);
        } else {
            // Read from the finished file. An empty size does not make the job fail: the log says
            // so, and compressionSummary falls back to its estimate.
            const std::optional<qint64> size = fileSize(target->destinationURL());
            target->setStatus(TranscodeJobStatus::succeeded(target->destinationURL(), size, notice));
            // A success that carries a notice is logged as a warning, so it stands out from an
            // ordinary one.
            log(notice.isEmpty() ? KlemvoLogger::Level::note : KlemvoLogger::Level::warn,
                QStringLiteral("job ") + target->shortID() + QStringLiteral(" 成功：") + destination
                    + QStringLiteral("，")
                    + (size ? QString::number(*size) + QStringLiteral(" 字节") : QStringLiteral("读不到体积"))
                    + (notice.isEmpty() ? QString() : QStringLiteral("；") + notice.text()));
            setUnseenFinishedCount(unseenFinishedCount_ + 1);
        }
        // The status is final by now, but activeJobID_ still names the job, so a handler that
        // calls remove for it changes nothing.
        announceEnded(target);
    }
    // From here on, handles that arrive late for this job are turned away by adoptHandle.
    setActiveJobID(std::nullopt);
    setActiveHandle(nullptr);
    setCancelRequestedJobID(std::nullopt);
    activeCancelFlag_.reset();
    // Ends the permission to replace files at the destination, so it does not last into the next
    // job.
    activeGrant_.reset();
}
