/*
 * Drives a QueueManager against a fake engine and checks statuses, logs, announcements and files.
 * Jobs are enqueued from the test, start when the event loop turns, and then wait in a FakeRun
 * until the test lets them succeed, fail or report progress. The usual order is therefore enqueue,
 * waitForRun, act on the run, waitForIdle. Tests of derived values set statuses by hand and do not
 * let the loop turn. The cut export tests reuse the same fixture and add fake probes and proxies,
 * so that the stages before an export can be observed too.
 */
#include "QueueTestFakes.h"
#include "TranscodeTestSandbox.h"

#include "TestSupport.h"
#include "media/FFmpegDecoders.h"
#include "media/MediaFrameworkError.h"
#include "transcode/queue/QueueManager.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QFuture>
#include <QPromise>

#include <gtest/gtest.h>

using queuetest::FakeEngine;
using queuetest::waitUntil;
using JobPointer = QueueManager::JobPointer;

namespace {

// Without a duration the item gets no metadata at all, so the file size is dropped as well. That
// is how tests make an item that has not been probed.
MediaItem sourceItem(const QString &path, std::optional<double> duration = 10.0, qint64 fileSize = 1'000'000)
{
    MediaItem item = MediaItem::make(QUrl::fromLocalFile(path));
    if (duration) {
        MediaMetadata metadata;
        metadata.duration = *duration;
        metadata.fileSize = fileSize;
        item.metadata = metadata;
    }
    return item;
}

// The default operation: no trim, so the progress base is the full source duration.
TranscodeOperation remuxToMP4()
{
    return TranscodeOperation::remux(QStringLiteral("mp4"), {});
}

// The queue, its fake engine and the recorders around it. Run numbers and finishedJobs accumulate
// over a whole test, so a test with several stages has to count on from engine.count() or clear
// the list itself.
class QueueManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder takes the running test's name, which keeps the output files of different
        // tests apart.
        folder = transcodetest::makeScratchFolder(
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        source = folder + QStringLiteral("/source.mp4");
        testsupport::writeFile(source, "source bytes");
        // Built here and not in a constructor, because services() is virtual: by the time SetUp
        // runs, the derived fixture is complete and its override is the one called.
        queue = std::make_unique<QueueManager>(engine, services());
        // Records an announcement for each job that ends, in order. A job that is retried appears
        // once per ending.
        queue->setJobFinishedHandler([this](const JobPointer &job) { finishedJobs << job->destinationURL().fileName(); });
    }

    virtual QueueManager::Services services()
    {
        QueueManager::Services s;
        s.log = logs.function();
        s.completionAction = completion;
        // Subtitle jobs reach the queue through a service and not through the engine's own
        // operations. Sending them to engine.start gives them a run number like the others, so
        // waitForRun and the destination list cover them too.
        s.muxSoftSubtitles = [this](const QUrl &from, const QUrl &to, const SubtitleSoftPlan &, const QString &, bool,
                                    QueueManager::HandleCallback onHandle, QueueManager::ProgressCallback onProgress) {
            return engine.start(QStringLiteral("subtitle"), from, to, std::move(onHandle), std::move(onProgress));
        };
        return s;
    }

    QUrl output(const QString &name) const { return QUrl::fromLocalFile(folder + QLatin1Char('/') + name); }

    // The source is the same file for these jobs; they differ in destination, operation and
    // duration. Passing no duration gives a job whose source has no metadata.
    JobPointer makeJob(const QString &destinationName, TranscodeOperation operation = remuxToMP4(),
                       std::optional<double> duration = 10.0)
    {
        return std::make_shared<TranscodeJob>(sourceItem(source, duration), output(destinationName),
                                              std::move(operation), false);
    }

    JobPointer enqueue(const QString &destinationName, TranscodeOperation operation = remuxToMP4())
    {
        JobPointer job = makeJob(destinationName, std::move(operation));
        queue->enqueue(job);
        return job;
    }

    // Waits for the engine's run number `count` to start and checks that
    // it is the only one under way.
    std::shared_ptr<queuetest::FakeRun> waitForRun(int count)
    {
        // The count covers all runs since the test began, finished ones included, while engine.run
        // is indexed from zero: run number 3 is engine.run(2). The check on unfinished runs is
        // what proves that the queue works on one job at a time, so a test must end the earlier
        // run before it waits for the next.
        EXPECT_TRUE(waitUntil([&] { return engine.count() >= count; })) << "run " << count << " never started";
        EXPECT_EQ(engine.count(), count);
        EXPECT_EQ(engine.unfinishedRuns(), 1);
        return engine.run(count - 1);
    }

    // Waits for the loop itself and not for a status, because a job can show its final status
    // before the loop has wound up.
    void waitForIdle() { EXPECT_TRUE(waitUntil([&] { return !queue->isRunLoopActive(); })); }

    // Where a file of this name would lie had it been moved to the sandbox's trash folder.
    QString trashed(const QString &name) const { return transcodetest::trashFilesFolder() + QLatin1Char('/') + name; }

    QString folder;
    QString source;
    FakeEngine engine;
    queuetest::LogRecorder logs;
    std::shared_ptr<queuetest::RecordingCompletionAction> completion =
        std::make_shared<queuetest::RecordingCompletionAction>();
    // Declared after the engine, the logs and the completion action, so it is destroyed before
    // them.
    std::unique_ptr<QueueManager> queue;
    QStringList finishedJobs;
};

// ---------------------------------------------------------------------------
// Order

TEST_F(QueueManagerTest, RunsOneJobAtATimeInListOrderWithLateArrivalsAndRetriesInTheirPlace)
{
    // The job that fails first is put back while the third one runs. It keeps its place at the
    // head of the list, so it runs before d, which was added earlier than the retry but stands
    // later in the list. The resulting order is a, b, c, a, d.
    const JobPointer a = enqueue(QStringLiteral("a.mp4"));
    const JobPointer b = enqueue(QStringLiteral("b.mp4"),
                                 TranscodeOperation::compress(QStringLiteral("mp4"), 800, 720, VideoEncoder::h264));
    const JobPointer c = enqueue(QStringLiteral("c.m4a"), TranscodeOperation::audioExtract(1, AudioExportFormat::aac(192)));
    // Nothing runs before the event loop turns: the loop is a task of its own.
    EXPECT_TRUE(a->status().is<TranscodeJobStatus::Queued>());
    // The loop counts as active from the moment a job is enqueued, even though no job has started.
    // That is why waitForIdle can follow an enqueue directly without returning too early.
    EXPECT_TRUE(queue->isRunLoopActive());

    waitForRun(1)->fail(TranscodeError::ffmpegFailed(verbatimMessage(QStringLiteral("boom"))));
    auto runB = waitForRun(2);
    EXPECT_TRUE(a->status().is<TranscodeJobStatus::Failed>());
    EXPECT_TRUE(b->status().is<TranscodeJobStatus::Running>());
    EXPECT_TRUE(c->status().is<TranscodeJobStatus::Queued>());

    // Arrives while b is running, and the same loop picks it up without being started again.
    const JobPointer d = enqueue(QStringLiteral("d.mkv"), TranscodeOperation::subtitle({}, QStringLiteral("mkv")));
    runB->succeed();
    auto runC = waitForRun(3);
    // Made while c runs, so the retry only queues the job; the status and the counter change at
    // once, the run comes later.
    queue->retry(a->id());
    EXPECT_TRUE(a->status().is<TranscodeJobStatus::Queued>());
    EXPECT_EQ(a->retryCount(), 1);
    runC->succeed();
    waitForRun(4)->succeed();
    waitForRun(5)->succeed();
    waitForIdle();

    // Five runs for four jobs, since the failed job ran twice.
    EXPECT_EQ(engine.destinations(),
              (QStringList{"a.mp4", "b.mp4", "c.m4a", "a.mp4", "d.mkv"}));
    QStringList operations;
    for (int i = 0; i < engine.count(); ++i)
        operations << engine.run(i)->operation;
    EXPECT_EQ(operations, (QStringList{"remux", "compress", "audioExtract", "remux", "subtitle"}));
    for (const JobPointer &job : {a, b, c, d})
        EXPECT_TRUE(job->status().is<TranscodeJobStatus::Succeeded>()) << job->destinationURL().fileName().toStdString();
    // Both endings of a are announced, the failure and the later success.
    EXPECT_EQ(finishedJobs, (QStringList{"a.mp4", "b.mp4", "c.m4a", "a.mp4", "d.mkv"}));
    // Endings are counted, not jobs: one failure and four successes make 5.
    EXPECT_EQ(queue->unseenFinishedCount(), 5);
    EXPECT_FALSE(queue->activeJobID());
    EXPECT_FALSE(queue->activeHandle());

    const QStringList retryLines = logs.messagesStartingWith(QStringLiteral("用户重试 job ") + a->shortID());
    EXPECT_EQ(retryLines, QStringList{QStringLiteral("用户重试 job ") + a->shortID() + QStringLiteral("，第 1 次重试")});
    const QStringList starts = logs.messagesStartingWith(QStringLiteral("开始 job ") + a->shortID());
    // The two start lines differ in their retry number, 0 for the first run and 1 for the second.
    // The base of 10.0 seconds is the default duration given by sourceItem.
    ASSERT_EQ(starts.size(), 2);
    EXPECT_TRUE(starts[0].endsWith(QStringLiteral("\n进度基准时长 10.0 秒，faststart=false，重试第 0 次")))
        << starts[0].toStdString();
    EXPECT_TRUE(starts[1].endsWith(QStringLiteral("，重试第 1 次")));
    const QStringList failures = logs.messagesStartingWith(QStringLiteral("job ") + a->shortID() + QStringLiteral(" 失败："));
    ASSERT_EQ(failures.size(), 1);
    // The message comes first, and the details follow on a new line of the same log entry.
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("job ") + a->shortID() + QStringLiteral(" 失败：boom\n错误详情：")));
}

// ---------------------------------------------------------------------------
// Cancel

// A job cancelled while it waits has ended as surely as a cancelled run:
// whoever follows the queue's jobs (the watch folders) is told, once.
TEST_F(QueueManagerTest, ACancelledQueuedJobNeverRunsAndIsAnnouncedAsEnded)
{
    const JobPointer a = enqueue(QStringLiteral("a.mp4"));
    const JobPointer b = enqueue(QStringLiteral("b.mp4"));
    auto runA = waitForRun(1);

    // The job is still waiting, so nothing has to be stopped. Status and announcement are checked
    // without turning the event loop: cancel must do both before it returns.
    queue->cancel(b->id());
    EXPECT_TRUE(b->status().is<TranscodeJobStatus::Cancelled>());
    EXPECT_EQ(finishedJobs, QStringList{"b.mp4"});
    // A second cancel of the same job must not announce it again; the list checked below holds b
    // once.
    queue->cancel(b->id());
    runA->succeed();
    waitForIdle();

    EXPECT_EQ(engine.count(), 1);
    EXPECT_EQ(finishedJobs, (QStringList{"b.mp4", "a.mp4"}));
    // The success of a is counted; the cancelled job is not.
    EXPECT_EQ(queue->unseenFinishedCount(), 1);

    // A finished job only gets the log line.
    queue->cancel(a->id());
    EXPECT_TRUE(a->status().is<TranscodeJobStatus::Succeeded>());
    EXPECT_EQ(logs.messagesStartingWith(QStringLiteral("用户取消 job ") + a->shortID()).size(), 1);
    // A cancel of a job that has already ended must not leave a request standing.
    EXPECT_FALSE(queue->cancelRequestedJobID());
}

// Two stages share one queue. In the first the cancel stops the run, and the partial file goes
// away. In the second the output is already in place when the cancel comes, so the job counts as
// succeeded and its file stays.
TEST_F(QueueManagerTest, ACancelledRunEndsCancelledButALateCancelKeepsTheFinishedFile)
{
    {
        SCOPED_TRACE("cancelled while it ran");
        const JobPointer job = enqueue(QStringLiteral("cancelled.mp4"));
        auto run = waitForRun(engine.count() + 1);
        run->reportProgress(4, 2.0);
        // The report is 4 of 10 seconds, which is 0.4. Waiting for it makes sure that the cancel
        // hits a run whose progress has already been taken in.
        ASSERT_TRUE(waitUntil([&] { return job->status().progress() > 0.3; }));
        queue->cancel(job->id());
        // The request stands until the run has really ended. Further down it is expected to be
        // empty again, together with the active job.
        EXPECT_EQ(queue->cancelRequestedJobID(), job->id());
        EXPECT_EQ(run->handle->calls, QStringList{"cancel"});
        ASSERT_TRUE(waitUntil([&] { return job->status().is<TranscodeJobStatus::Cancelled>(); }));
        // The run writes to a partial path, so a run cancelled midway leaves nothing at the
        // destination.
        EXPECT_FALSE(QFileInfo::exists(job->destinationURL().toLocalFile()));
        // A cancel made by the user is not news to them and leaves the count at zero.
        EXPECT_EQ(queue->unseenFinishedCount(), 0);
        EXPECT_FALSE(queue->cancelRequestedJobID());
        EXPECT_FALSE(queue->activeJobID());
        // The line names what was deleted, not the destination it never touched.
        EXPECT_EQ(logs.messagesStartingWith(QStringLiteral("job ") + job->shortID() + QStringLiteral(" 已取消")),
                  QStringList{QStringLiteral("job ") + job->shortID() + QStringLiteral(" 已取消，半成品已删除：")
                              + run->partialPath()});
        waitForIdle();
    }
    {
        // The run had already moved its output into place when the cancel,
        // queued behind other work on a busy main thread, was handled.
        SCOPED_TRACE("cancel after the work finished");
        // The first stage left its own entry in the list, and the checks below compare the whole
        // list.
        finishedJobs.clear();
        queue->setUnseenFinishedCount(0);
        const QString name = QStringLiteral("complete-anyway.mp4");
        const JobPointer job = enqueue(name);
        auto run = waitForRun(engine.count() + 1);
        // Without this callback the fake handle still records the cancel but does not end the run,
        // so the work can go on to succeed.
        run->handle->onCancel = nullptr;
        // Written before the cancel: the finished file must be in place when the request arrives.
        run->writeOutput("the finished movie");
        queue->cancel(job->id());
        run->succeed();
        ASSERT_TRUE(waitUntil([&] { return job->status().is<TranscodeJobStatus::Succeeded>(); }));
        EXPECT_EQ(testsupport::readFile(job->destinationURL().toLocalFile()), QByteArray("the finished movie"));
        // The file must neither be deleted nor moved to the trash because of the late request.
        EXPECT_FALSE(QFileInfo::exists(trashed(name)));
        EXPECT_EQ(queue->unseenFinishedCount(), 1);
        // The job is announced once, as an ordinary ending, even though a cancel was asked for.
        EXPECT_EQ(finishedJobs, QStringList{name});
        EXPECT_FALSE(queue->cancelRequestedJobID());
        waitForIdle();
    }
}

// A cancel cleans up what the run produced and nothing else. Both halves of the test put a file at
// the destination which must still be there afterwards.
TEST_F(QueueManagerTest, ACancelledRunNeverTrashesAFileItDidNotWrite)
{
    // An earlier good file at the destination that the run never touched,
    // and a job writing over its own source.
    const QUrl earlier = output(QStringLiteral("earlier.mp4"));
    // Written before the job is enqueued. The run below writes no output, so the contents have to
    // be unchanged after the cancel.
    testsupport::writeFile(earlier.toLocalFile(), "a good earlier file");
    const JobPointer overEarlier = enqueue(QStringLiteral("earlier.mp4"));
    auto run = waitForRun(1);
    queue->cancel(overEarlier->id());
    ASSERT_TRUE(waitUntil([&] { return overEarlier->status().is<TranscodeJobStatus::Cancelled>(); }));
    EXPECT_EQ(testsupport::readFile(earlier.toLocalFile()), QByteArray("a good earlier file"));
    EXPECT_FALSE(QFileInfo::exists(trashed(QStringLiteral("earlier.mp4"))));

    // Built directly and not through enqueue, whose destinations come from output() and which
    // would give the job a separate file name to write to.
    const JobPointer overSource = std::make_shared<TranscodeJob>(sourceItem(source), QUrl::fromLocalFile(source),
                                                                 remuxToMP4(), false);
    queue->enqueue(overSource);
    auto runOverSource = waitForRun(2);
    // This time the run has written to the destination, which is also the source. The check is
    // that the file still exists after the cancel; its contents are not compared.
    runOverSource->writeOutput("rewritten source");
    queue->cancel(overSource->id());
    ASSERT_TRUE(waitUntil([&] { return overSource->status().is<TranscodeJobStatus::Cancelled>(); }));
    EXPECT_TRUE(QFileInfo::exists(source));
}

TEST_F(QueueManagerTest, RequestsMadeBeforeTheWorkHasAHandleAreCarriedOutWhenItArrives)
{
    // From here on a run starts without handing over its handle until the test calls
    // deliverHandle. This opens the gap in which the queue has a running job but nothing to
    // control it with.
    engine.deliversHandleAtStart = false;

    // Cancel: the handle is cancelled the moment it arrives, so the work
    // stops instead of running to its end.
    const JobPointer cancelled = enqueue(QStringLiteral("cancel-early.mp4"));
    auto first = waitForRun(1);
    queue->cancel(cancelled->id());
    // The request is remembered, but the job stays running: without a handle nothing has been
    // stopped yet, so it would be wrong to show it as cancelled.
    EXPECT_EQ(queue->cancelRequestedJobID(), cancelled->id());
    EXPECT_TRUE(first->handle->calls.isEmpty());
    EXPECT_TRUE(cancelled->status().is<TranscodeJobStatus::Running>());
    first->deliverHandle();
    ASSERT_TRUE(waitUntil([&] { return cancelled->status().is<TranscodeJobStatus::Cancelled>(); }));
    // Exactly one call: the remembered request is passed on once when the handle arrives.
    EXPECT_EQ(first->handle->calls, QStringList{"cancel"});

    // Pause: the work is stopped once its handle arrives; resume continues it.
    const JobPointer paused = enqueue(QStringLiteral("pause-early.mp4"));
    auto second = waitForRun(2);
    queue->pause(paused->id());
    // Unlike a cancel, a pause shows in the status at once, before there is a handle to act on.
    ASSERT_TRUE(paused->status().is<TranscodeJobStatus::Paused>());
    second->deliverHandle();
    // The handle is taken in when the event loop turns, so the call list can be checked only after
    // this wait.
    ASSERT_TRUE(waitUntil([&] { return queue->activeHandle() == second->handle; }));
    EXPECT_EQ(second->handle->calls, QStringList{"pause"});
    queue->resume(paused->id());
    EXPECT_EQ(second->handle->calls, (QStringList{"pause", "resume"}));
    second->succeed();
    waitForIdle();

    // A handle reported after its job ended belongs to nobody.
    second->deliverHandle();
    // Turns the event loop for a moment, so that a late handle that was going to be accepted would
    // have been accepted by now. The check below would otherwise pass for lack of time.
    QTest::qWait(20);
    EXPECT_FALSE(queue->activeHandle());
    EXPECT_EQ(second->handle->calls, (QStringList{"pause", "resume"}));
}

// ---------------------------------------------------------------------------
// Pause, resume, progress and the controls that do not apply

TEST_F(QueueManagerTest, PauseFreezesProgressAndResumeDropsTheSpeed)
{
    const JobPointer a = enqueue(QStringLiteral("a.mp4"));
    const JobPointer b = enqueue(QStringLiteral("b.mp4"));
    auto run = waitForRun(1);
    // The pause is expected to reach the handle immediately, which needs the handle to be known
    // first.
    ASSERT_TRUE(waitUntil([&] { return queue->activeHandle() != nullptr; }));

    run->reportProgress(5, 1.5);
    ASSERT_TRUE(waitUntil([&] { return a->status().progress() == 0.5; }));
    // The speed is kept next to the progress in the running status. It is checked here so that its
    // absence after the resume means something.
    EXPECT_EQ(a->status().as<TranscodeJobStatus::Running>()->speedFactor, 1.5);

    queue->pause(a->id());
    EXPECT_EQ(run->handle->calls, QStringList{"pause"});
    ASSERT_TRUE(a->status().is<TranscodeJobStatus::Paused>());
    // The paused status carries over the last progress, 5 of 10 seconds.
    EXPECT_EQ(a->status().progress(), 0.5);
    EXPECT_EQ(logs.messagesStartingWith(QStringLiteral("用户暂停")),
              QStringList{QStringLiteral("用户暂停 job ") + a->shortID() + QStringLiteral("，进度 50%")});

    run->reportProgress(8, 1.5); // late report: dropped
    // Gives the late report time to be handled. Taken in, it would have moved the progress to 0.8.
    QTest::qWait(20);
    ASSERT_TRUE(a->status().is<TranscodeJobStatus::Paused>());
    EXPECT_EQ(a->status().progress(), 0.5);

    // Controls whose rule does not apply change nothing and log nothing.
    const auto linesBefore = logs.lines().size();
    queue->pause(a->id());      // already paused
    queue->pause(b->id());      // not the running job
    queue->resume(b->id());
    queue->retry(b->id());      // not failed
    // Removing is refused for the active job even while it is paused, so the list still holds both
    // jobs.
    queue->remove(a->id());     // the running job stays
    EXPECT_EQ(logs.lines().size(), linesBefore);
    EXPECT_EQ(queue->jobs().size(), 2);
    EXPECT_TRUE(b->status().is<TranscodeJobStatus::Queued>());

    queue->resume(a->id());
    EXPECT_EQ(run->handle->calls, (QStringList{"pause", "resume"}));
    const auto *running = a->status().as<TranscodeJobStatus::Running>();
    ASSERT_TRUE(running);
    EXPECT_EQ(running->progress, 0.5);
    // The speed measured before the pause says nothing about the resumed work, so it stays empty
    // until a new report brings one.
    EXPECT_FALSE(running->speedFactor);

    run->reportProgress(30, std::nullopt); // beyond the base: limited to 1
    // 30 seconds against a base of 10 would be 3.0; the fraction stops at 1.0.
    ASSERT_TRUE(waitUntil([&] { return a->status().progress() == 1.0; }));

    // A waiting job can be removed, unlike the active one above.
    queue->remove(b->id());
    EXPECT_EQ(queue->jobs().size(), 1);
    run->succeed();
    waitForIdle();
    queue->retry(a->id()); // a succeeded job cannot be retried
    EXPECT_TRUE(a->status().is<TranscodeJobStatus::Succeeded>());
    EXPECT_EQ(a->retryCount(), 0);
}

// The base is the length of what the job will write, not of the source. It is the kept range for a
// trim, the sum of the kept ranges for a cut, and the source duration otherwise. Without a usable
// length the base is 0, and progress stays at 0 instead of being divided by it.
TEST_F(QueueManagerTest, ProgressIsAFractionOfTheJobsBaseDuration)
{
    struct Case {
        const char *name;
        TranscodeOperation operation;
        std::optional<double> sourceDuration;
        double reportedSeconds;
        double base;
        double progress;
    };
    EditExportPlan cut;
    // Two kept ranges of 4 seconds each, so the base is 8 and not the 14 seconds they span.
    cut.keptRanges = {{0, 4}, {10, 14}};
    // Reported seconds divided by the base give the progress: the trim from 2 to 6 has base 4, and
    // 2 reported seconds make 0.5. The third number of the range does not enter. A trim from 10
    // back to 7 gives 0, not -3. A trim has a base even where the source has no metadata.
    const std::vector<Case> cases{
        {"remux of the whole file", remuxToMP4(), 20.0, 5, 20, 0.25},
        {"trimmed remux", TranscodeOperation::remux(QStringLiteral("mp4"), {}, ConvertTimeRange{2, 6, 2.5}), 20.0, 2, 4,
         0.5},
        {"backwards trim", TranscodeOperation::remux(QStringLiteral("mp4"), {}, ConvertTimeRange{10, 7, 10}), 20.0, 5,
         0, 0},
        {"compression without metadata",
         TranscodeOperation::compress(QStringLiteral("mp4"), 500, std::nullopt, VideoEncoder::hevc), std::nullopt, 5, 0,
         0},
        {"trimmed remux without metadata",
         TranscodeOperation::remux(QStringLiteral("mkv"), {}, ConvertTimeRange{0, 8, 0}), std::nullopt, 2, 8, 0.25},
        {"cut export", TranscodeOperation::edit(cut, QStringLiteral("mp4")), 60.0, 6, 8, 0.75},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const JobPointer job = makeJob(QStringLiteral("x.mp4"), row.operation, row.sourceDuration);
        EXPECT_EQ(QueueManager::progressBaseDuration(*job), row.base);
        // The base fixture supplies no service for cut exports, so this row checks the base alone.
        if (job->operation().as<TranscodeOperation::Edit>())
            continue;
        queue->enqueue(job);
        auto run = waitForRun(engine.count() + 1);
        run->reportProgress(row.reportedSeconds, 1.0);
        run->reportProgress(row.reportedSeconds, 1.0);
        // Waits for the speed and not for the progress, because rows with a base of 0 stay at
        // progress 0 and would give no sign that the report had arrived.
        ASSERT_TRUE(waitUntil([&] { return job->status().as<TranscodeJobStatus::Running>()->speedFactor.has_value(); }));
        EXPECT_EQ(job->status().progress(), row.progress);
        run->succeed();
        // The rows share one queue, so the loop has to be done before the next job is added.
        waitForIdle();
    }
}

// ---------------------------------------------------------------------------
// Derived values

TEST_F(QueueManagerTest, WholeQueueProgress)
{
    // An empty queue has no progress at all, which is different from a progress of 0.
    EXPECT_FALSE(queue->runProgress());

    // Statuses set by hand; the loop never gets to run in this test.
    const JobPointer a = enqueue(QStringLiteral("a.mp4"));
    const JobPointer b = enqueue(QStringLiteral("b.mp4"));
    const JobPointer c = enqueue(QStringLiteral("c.mp4"));
    const JobPointer d = enqueue(QStringLiteral("d.mp4"));
    // With all jobs waiting, the total is the one field that differs from its default; there is no
    // current job yet.
    QueueManager::RunProgress expected;
    expected.total = 4;
    ASSERT_EQ(queue->runProgress(), expected);

    // The finished job counts as 1, the running one as 0.5, and the waiting and failed ones as 0,
    // which gives 1.5 / 4 = 0.375. The current index is 2 because b is second in the list, counted
    // from one.
    a->setStatus(TranscodeJobStatus::succeeded(a->destinationURL(), 10));
    b->setStatus(TranscodeJobStatus::running(0.5, 1.0));
    d->setStatus(TranscodeJobStatus::failed(verbatimMessage(QStringLiteral("no"))));
    std::optional<QueueManager::RunProgress> progress = queue->runProgress();
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->currentIndex, 2);
    EXPECT_EQ(progress->currentName, QStringLiteral("b.mp4"));
    EXPECT_EQ(progress->currentFraction, 0.5);
    // The failed job is no progress.
    EXPECT_DOUBLE_EQ(progress->fraction, 1.5 / 4);

    // A paused job ahead of a running one is the current one.
    b->setStatus(TranscodeJobStatus::paused(0.2));
    c->setStatus(TranscodeJobStatus::running(0.4));
    // One job is current, but both active ones count towards the whole: (1 + 0.2 + 0.4) / 4 = 0.4.
    progress = queue->runProgress();
    EXPECT_EQ(progress->currentName, QStringLiteral("b.mp4"));
    EXPECT_EQ(progress->currentFraction, 0.2);
    EXPECT_DOUBLE_EQ(progress->fraction, (1 + 0.2 + 0.4) / 4);
}

// How a run that has ended reads: failures and cancels are counted apart
// and never as progress; a cancelled job leaves the whole that is measured.
TEST_F(QueueManagerTest, EndedRunsCountOutcomesApart)
{
    using S = TranscodeJobStatus;
    struct Case {
        const char *name;
        QList<char> outcomes; // s succeeded, f failed, c cancelled, r running at 0.5
        int succeeded, failed, cancelled;
        double fraction;
    };
    // The fraction is the finished work divided by the jobs that were not cancelled. The mixed row
    // has 1 success among 2 such jobs, hence 0.5; with one success and two cancels it is 1 of 1.
    // When everything was cancelled nothing is left to divide by, and the result is 0. A failure
    // stays in the divisor, so a failed job and one at 0.5 make 0.5 / 2 = 0.25.
    const QList<Case> cases{
        {"all failed", {'f', 'f', 'f'}, 0, 3, 0, 0.0},
        {"all succeeded", {'s', 's', 's'}, 3, 0, 0, 1.0},
        {"mixed", {'s', 'f', 'c'}, 1, 1, 1, 0.5},
        {"cancelled before the rest ran", {'s', 'c', 'c'}, 1, 0, 2, 1.0},
        {"everything cancelled", {'c', 'c'}, 0, 0, 2, 0.0},
        {"one failed, one still running", {'f', 'r'}, 0, 1, 0, 0.25},
    };
    for (const Case &row : cases) {
        // Goes over a copy of the list, since each removal changes the queue's own.
        for (const JobPointer &job : QList<JobPointer>(queue->jobs()))
            queue->remove(job->id());
        for (int index = 0; index < row.outcomes.size(); ++index) {
            // The event loop does not turn between enqueueing and reading the progress, so the
            // statuses set below are not disturbed by a run.
            const JobPointer job = enqueue(QStringLiteral("%1.mp4").arg(index));
            switch (row.outcomes[index]) {
            case 's':
                job->setStatus(S::succeeded(job->destinationURL(), 10));
                break;
            case 'f':
                job->setStatus(S::failed(verbatimMessage(QStringLiteral("no"))));
                break;
            case 'c':
                job->setStatus(S::cancelled());
                break;
            default:
                job->setStatus(S::running(0.5));
                break;
            }
        }
        const std::optional<QueueManager::RunProgress> progress = queue->runProgress();
        ASSERT_TRUE(progress) << row.name;
        // Cancelled jobs stay in the total even though they leave the divisor of the fraction. The
        // number of jobs shown and the number measured can therefore differ.
        EXPECT_EQ(progress->total, row.outcomes.size()) << row.name;
        EXPECT_EQ(progress->succeeded, row.succeeded) << row.name;
        EXPECT_EQ(progress->failed, row.failed) << row.name;
        EXPECT_EQ(progress->cancelled, row.cancelled) << row.name;
        EXPECT_DOUBLE_EQ(progress->fraction, row.fraction) << row.name;
    }
}

TEST_F(QueueManagerTest, ClearFinishedKeepsFailedQueuedAndActiveJobsInOrder)
{
    QList<JobPointer> jobs;
    // The names say which status each job gets below. Jobs to be cleared stand between jobs to be
    // kept, so that the order of the remainder is tested too.
    for (const char *name : {"failed", "succeeded", "queued", "cancelled", "running"})
        jobs << enqueue(QString::fromLatin1(name) + QStringLiteral(".mp4"));
    jobs[0]->setStatus(TranscodeJobStatus::failed(verbatimMessage(QStringLiteral("x"))));
    jobs[1]->setStatus(TranscodeJobStatus::succeeded(jobs[1]->destinationURL(), 1));
    jobs[3]->setStatus(TranscodeJobStatus::cancelled());
    jobs[4]->setStatus(TranscodeJobStatus::running(0.3));

    // Created after the jobs were added, so their own signals are not counted. Two jobs are
    // removed, but listeners should hear of it once.
    QSignalSpy changes(queue.get(), &QueueManager::jobsChanged);
    queue->clearFinished();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(queue->jobs(), (QList<JobPointer>{jobs[0], jobs[2], jobs[4]}));
}

// The saving is a share of the source size, rounded to a whole percent: 1000 to 400 saves 60, and
// 1000 to 995 saves 0.5, which becomes 1. An output larger than its source gives 0 and not a
// negative number. A source size of zero or less also gives 0, so nothing is divided by it.
TEST(QueueManagerSavings, SavedPercent)
{
    struct Case {
        qint64 source;
        qint64 output;
        qint64 percent;
    };
    for (const Case &row : {Case{1000, 400, 60}, Case{1000, 1500, 0}, Case{0, 5, 0}, Case{1000, 995, 1},
                            Case{1000, 1000, 0}, Case{-3, 0, 0}, Case{3, 0, 100}}) {
        EXPECT_EQ(QueueManager::savedPercent(row.source, row.output), row.percent)
            << row.source << " → " << row.output;
    }
}

// The summary adds up job count, source bytes and output bytes, and its last field tells whether a
// measured size is among them. Finished jobs contribute their real output size, others an estimate
// from bitrate and duration.
TEST_F(QueueManagerTest, CompressionSummaryMeasuresFinishedJobsAndEstimatesTheRest)
{
    EXPECT_FALSE(queue->compressionSummary());
    enqueue(QStringLiteral("remux.mp4"));
    // A queue without any compression has no summary, even when it holds other jobs.
    EXPECT_FALSE(queue->compressionSummary());

    // The estimates below correspond to 1128 kbit/s, which is the 1000 given here plus 128. For 60
    // seconds that is 1,128,000 × 60 / 8 = 8,460,000 bytes, and for 30 seconds half of it,
    // 4,230,000.
    const auto compress = TranscodeOperation::compress(QStringLiteral("mp4"), 1000, std::nullopt, VideoEncoder::h264);
    const JobPointer pending = std::make_shared<TranscodeJob>(sourceItem(source, 60.0, 20'000'000),
                                                              output(QStringLiteral("p.mp4")), compress, false);
    queue->enqueue(pending);
    EXPECT_EQ(queue->compressionSummary(), (QueueManager::CompressionSummary{1, 20'000'000, 8'460'000, false}));

    const JobPointer measured = std::make_shared<TranscodeJob>(sourceItem(source, 30.0, 5'000'000),
                                                               output(QStringLiteral("m.mp4")), compress, false);
    // No metadata, so this job raises the count to 3 but adds neither source bytes nor an
    // estimate. The source total stays at 20,000,000 + 5,000,000.
    const JobPointer unprobed = std::make_shared<TranscodeJob>(sourceItem(source, std::nullopt),
                                                               output(QStringLiteral("u.mp4")), compress, true);
    queue->enqueue(measured);
    queue->enqueue(unprobed);
    // Its 1,234,567 bytes replace the estimate. The flag turns true although p.mp4 is still
    // estimated, so it does not mean that every size was measured.
    measured->setStatus(TranscodeJobStatus::succeeded(measured->destinationURL(), 1'234'567));
    EXPECT_EQ(queue->compressionSummary(),
              (QueueManager::CompressionSummary{3, 25'000'000, 8'460'000 + 1'234'567, true}));

    // A success whose size could not be read counts with its estimate.
    measured->setStatus(TranscodeJobStatus::succeeded(measured->destinationURL(), std::nullopt));
    EXPECT_EQ(queue->compressionSummary(),
              (QueueManager::CompressionSummary{3, 25'000'000, 8'460'000 + 4'230'000, false}));
    // A failed or cancelled compression has no output and saves nothing.
    const JobPointer broken = std::make_shared<TranscodeJob>(sourceItem(source, 30.0, 9'000'000),
                                                             output(QStringLiteral("b.mp4")), compress, false);
    const JobPointer dropped = std::make_shared<TranscodeJob>(sourceItem(source, 30.0, 7'000'000),
                                                              output(QStringLiteral("d.mp4")), compress, false);
    queue->enqueue(broken);
    queue->enqueue(dropped);
    // Both jobs leave the summary entirely: the count stays at 3, and their 9,000,000 and
    // 7,000,000 source bytes are not in the total. Counting the source without an output would
    // show a saving that never happened.
    broken->setStatus(TranscodeJobStatus::failed(verbatimMessage(QStringLiteral("no"))));
    dropped->setStatus(TranscodeJobStatus::cancelled());
    EXPECT_EQ(queue->compressionSummary(),
              (QueueManager::CompressionSummary{3, 25'000'000, 8'460'000 + 4'230'000, false}));
}

// ---------------------------------------------------------------------------
// Completion action

TEST_F(QueueManagerTest, TheCompletionActionRunsOnceWhenTheQueueRunsDryWithOnlyTheSuccessfulOutputs)
{
    // The request belongs to the queue and not to a job, so it can be made before anything is
    // enqueued.
    queue->setCompletionActionRequested(true);
    const JobPointer good = enqueue(QStringLiteral("good.mp4"));
    const JobPointer bad = enqueue(QStringLiteral("bad.mp4"));
    auto first = waitForRun(1);
    // A job of a later batch joins while the loop runs: its output counts too.
    const JobPointer late = enqueue(QStringLiteral("late.mp4"));
    first->writeOutput("ok");
    first->succeed();
    waitForRun(2)->fail(TranscodeError::ffmpegFailed(verbatimMessage({})));
    auto third = waitForRun(3);
    // Two jobs have ended, but the third is under way. The action must wait until nothing is left
    // to run.
    EXPECT_TRUE(completion->performed.empty());
    third->writeOutput("ok");
    third->succeed();
    waitForIdle();

    ASSERT_EQ(completion->performed.size(), 1u);
    // The outputs come in list order, with the failed job left out and the late one included.
    EXPECT_EQ(completion->performed[0], (QList<QUrl>{good->destinationURL(), late->destinationURL()}));
    // Performing the action uses up the request; the run after this one shows that it does not
    // repeat.
    EXPECT_FALSE(queue->completionActionRequested());
    EXPECT_EQ(bad->status().as<TranscodeJobStatus::Failed>()->message.text(), QStringLiteral("ffmpeg 执行失败"));
    // The two bytes written as "ok" above, read from the finished file.
    EXPECT_EQ(good->status().as<TranscodeJobStatus::Succeeded>()->fileSize, 2);

    // Without a new request the next run does nothing at its end.
    enqueue(QStringLiteral("unrequested.mp4"));
    waitForRun(4)->succeed();
    waitForIdle();
    EXPECT_EQ(completion->performed.size(), 1u);

    // A requested run with nothing successful performs it with no outputs.
    queue->setCompletionActionRequested(true);
    enqueue(QStringLiteral("fails.mp4"));
    waitForRun(5)->fail(TranscodeError::unsupported(verbatimMessage(QStringLiteral("no"))));
    waitForIdle();
    ASSERT_EQ(completion->performed.size(), 2u);
    // The action is still performed after a run that only failed; it is the list of outputs that
    // is empty.
    EXPECT_TRUE(completion->performed[1].isEmpty());
}

TEST_F(QueueManagerTest, AnOutputWhoseSizeCannotBeReadStillSucceeds)
{
    const JobPointer job = enqueue(QStringLiteral("never-written.mp4"));
    // The run succeeds without writing anything, so there is no file whose size could be read.
    waitForRun(1)->succeed();
    waitForIdle();
    const auto *succeeded = job->status().as<TranscodeJobStatus::Succeeded>();
    ASSERT_TRUE(succeeded);
    EXPECT_EQ(succeeded->destination, job->destinationURL());
    // An unknown size is empty and not 0, so that later sums can tell it from an empty file.
    EXPECT_FALSE(succeeded->fileSize);
    // One line, which says that the size could not be read in the place of a number.
    EXPECT_EQ(logs.messagesStartingWith(QStringLiteral("job ") + job->shortID()),
              QStringList{QStringLiteral("job ") + job->shortID() + QStringLiteral(" 成功：")
                          + job->destinationURL().toLocalFile() + QStringLiteral("，读不到体积")});
}

TEST_F(QueueManagerTest, ACompressionFarAboveItsTargetSucceedsWithItsNotice)
{
    const JobPointer job = enqueue(QStringLiteral("small.mp4"),
                                   TranscodeOperation::compress(QStringLiteral("mp4"), 800, std::nullopt, VideoEncoder::h264));
    // Still a success: the notice travels with the result and does not turn it into a failure.
    TranscodeResult farAbove = TranscodeResult::success();
    farAbove.notice = verbatimMessage(QStringLiteral("输出约 9 MB，比目标（约 5 MB）大不少：这个文件压不到所选的大小"));
    waitForRun(1)->end(farAbove);
    waitForIdle();
    const auto *succeeded = job->status().as<TranscodeJobStatus::Succeeded>();
    ASSERT_TRUE(succeeded);
    EXPECT_EQ(succeeded->notice, farAbove.notice);
    const QStringList lines = logs.messagesStartingWith(QStringLiteral("job ") + job->shortID());
    // The notice is added to the success line and does not get an entry of its own.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().endsWith(farAbove.notice.text())) << lines.first().toStdString();
}

// ---------------------------------------------------------------------------
// Cut exports

class RecordingProxies final : public ExportProxyProviding {
public:
    // Hands over the handle before returning the future, so the proxy stage can be cancelled while
    // it is still going on. Normally the future is ready at once. With holdProxy set it stays open
    // until finishHeldProxy is called. The URL is derived from the source name, hevc.mkv giving
    // hevc.mkv.mp4, and no such file is created.
    QFuture<QUrl> proxyForExport(const QUrl &source, const MediaMetadata &, TranscodeEngine::HandleCallback onHandle) override
    {
        std::lock_guard lock(mutex);
        requested << source.fileName();
        const QUrl proxy = QUrl::fromLocalFile(QStringLiteral("/proxies/") + source.fileName() + ".mp4");
        onHandle(handle);
        if (!holdProxy)
            return QtFuture::makeReadyFuture(proxy);
        // There is a single promise, and a finished QPromise cannot be started again, so a test
        // can hold one proxy.
        pending.start();
        pendingProxy = proxy;
        return pending.future();
    }
    // Ends a held proxy remux.
    void finishHeldProxy()
    {
        // The result has to be added first; once the promise is finished, further results are
        // ignored.
        pending.addResult(pendingProxy);
        pending.finish();
    }
    void releaseExport(const QUrl &proxy) override
    {
        std::lock_guard lock(mutex);
        released << proxy.fileName();
    }
    std::mutex mutex;
    QStringList requested;
    QStringList released;
    std::shared_ptr<queuetest::FakeHandle> handle = std::make_shared<queuetest::FakeHandle>();
    std::atomic_bool holdProxy = false;
    QPromise<QUrl> pending;
    QUrl pendingProxy;
};

// Adds the stages that come before a cut export. The file name of a source decides how the fake
// probes answer, so a test chooses its path through the queue by naming the file, and the recorded
// lists show which path was taken.
class QueueCutExportTest : public QueueManagerTest {
protected:
    QueueManager::Services services() override
    {
        // Starts from the base services, so logging, the completion action and subtitle runs keep
        // working as in the other tests.
        QueueManager::Services s = QueueManagerTest::services();
        s.proxies = proxies;
        // The name is recorded before the answer is made, so a probe that throws is still seen in
        // the list.
        s.probe = [this](const QUrl &url) {
            std::lock_guard lock(probeMutex);
            probed << url.fileName();
            return probeAnswer(url);
        };
        // The second opinion, asked when the first probe throws. It is recorded with a prefix to
        // keep the two apart, and it calls a file playable unless its name begins with
        // "unreadable", where it throws as well.
        s.probeFallback = [this](const QUrl &url) -> MediaMetadata {
            std::lock_guard lock(probeMutex);
            probed << QStringLiteral("fallback:") + url.fileName();
            if (url.fileName().startsWith(QStringLiteral("unreadable")))
                throw MediaFrameworkError(QStringLiteral("no streams"));
            MediaMetadata metadata;
            metadata.isPlayable = true;
            return metadata;
        };
        s.exportEditPlan = [this](const MediaCompatibility::Source &from, const QUrl &to, const EditExportPlan &, bool,
                                  QueueManager::HandleCallback onHandle, QueueManager::ProgressCallback onProgress) {
            {
                std::lock_guard lock(probeMutex);
                // Recorded before the engine starts, so a test that has waited for the run finds
                // the entry. The lock is released before the engine is called.
                exportSources << from;
            }
            return engine.start(QStringLiteral("edit"), from.url, to, std::move(onHandle), std::move(onProgress));
        };
        return s;
    }

    // Names beginning with "playable" can be read directly. Those beginning with "hevc" or "vp9"
    // name a codec but are not marked playable. Any other name makes the probe throw, which sends
    // the queue on to the fallback.
    static MediaMetadata probeAnswer(const QUrl &url)
    {
        const QString name = url.fileName();
        MediaMetadata metadata;
        metadata.containerFormat = QStringLiteral("matroska,webm");
        if (name.startsWith(QStringLiteral("playable"))) {
            metadata.isPlayable = true;
        } else if (name.startsWith(QStringLiteral("hevc"))) {
            metadata.videoCodec = QStringLiteral("HEVC");
        } else if (name.startsWith(QStringLiteral("vp9"))) {
            metadata.videoCodec = QStringLiteral("VP9");
        } else {
            throw TranscodeError::ffmpegFailed(verbatimMessage(QStringLiteral("ffprobe says no")));
        }
        return metadata;
    }

    // Keeps the seconds 1 to 3, so the progress base is 2. The source file is not created, since
    // the probes go by the name alone.
    JobPointer enqueueCut(const QString &sourceName, const QString &destinationName)
    {
        EditExportPlan plan;
        plan.keptRanges = {{1, 3}};
        const JobPointer job = std::make_shared<TranscodeJob>(sourceItem(folder + QLatin1Char('/') + sourceName),
                                                              output(destinationName),
                                                              TranscodeOperation::edit(plan, QStringLiteral("mp4")), true);
        queue->enqueue(job);
        return job;
    }

    std::shared_ptr<RecordingProxies> proxies = std::make_shared<RecordingProxies>();
    std::mutex probeMutex;
    QStringList probed;
    QList<MediaCompatibility::Source> exportSources;
};

TEST_F(QueueCutExportTest, TheExportSourceIsTheFileItselfOrAProxyThatIsReleasedAfterwards)
{
    struct Case {
        const char *source;
        QStringList probed;
        bool viaProxy;
    };
    // The MOV file is taken as it is, without a probe and despite its upper-case suffix. The MKV
    // is probed and found playable. For the unknown file the probe throws and the fallback accepts
    // it. The HEVC file is readable but not playable, so it is exported from a proxy.
    const std::vector<Case> cases{
        {"clip.MOV", {}, false},
        {"playable.MKV", {"playable.MKV"}, false},
        {"unknown.webm", {"unknown.webm", "fallback:unknown.webm"}, false},
        {"hevc.mkv", {"hevc.mkv"}, true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.source);
        probed.clear();
        const QString name = QString::fromLatin1(row.source);
        const JobPointer job = enqueueCut(name, QStringLiteral("cut-") + name + QStringLiteral(".mp4"));
        auto run = waitForRun(engine.count() + 1);
        EXPECT_EQ(run->operation, QStringLiteral("edit"));
        EXPECT_EQ(probed, row.probed);
        ASSERT_FALSE(exportSources.isEmpty());
        EXPECT_EQ(exportSources.last().isProxy, row.viaProxy);
        // A proxy has ".mp4" added to the full source name, so the name also shows which of the
        // two files is read.
        EXPECT_EQ(exportSources.last().url.fileName(), row.viaProxy ? name + QStringLiteral(".mp4") : name);
        run->reportProgress(1, std::nullopt);
        // 1 reported second of the 2 kept ones.
        ASSERT_TRUE(waitUntil([&] { return job->status().progress() == 0.5; }));
        // The export is still reading the proxy at this point, so it must not have been released.
        EXPECT_TRUE(proxies->released.isEmpty());
        run->succeed();
        ASSERT_TRUE(waitUntil([&] { return job->status().isFinished(); }));
        EXPECT_TRUE(job->status().is<TranscodeJobStatus::Succeeded>());
        // Released once after the job has ended, and not at all where no proxy was used.
        EXPECT_EQ(proxies->released, row.viaProxy ? QStringList{name + QStringLiteral(".mp4")} : QStringList{});
        proxies->released.clear();
        waitForIdle();
    }
}

TEST_F(QueueCutExportTest, WithoutAProxyCacheTheExportReadsTheSourceItself)
{
    // Replaces the proxies passed in with the services. The same file that needed a proxy in the
    // test before is now handed to the export directly.
    queue->setExportProxies(nullptr);
    const JobPointer job = enqueueCut(QStringLiteral("hevc.mkv"), QStringLiteral("hevc-cut.mp4"));
    auto run = waitForRun(1);
    ASSERT_EQ(exportSources.size(), 1);
    EXPECT_EQ(exportSources.first(), (MediaCompatibility::Source{job->sourceItem().url, false}));
    run->succeed();
    waitForIdle();
    EXPECT_TRUE(job->status().is<TranscodeJobStatus::Succeeded>());
    EXPECT_TRUE(proxies->requested.isEmpty());
}

TEST_F(QueueCutExportTest, RefusalsFailTheJobWithTheirMessage)
{
    // An ffmpeg built without a VP9 decoder.
    FFmpegDecoders::setSource([] { return FFmpegDecoders::fallbackVideoCodecs(); });
    // The decoder source is shared state outside this fixture. A shared_ptr calls its deleter even
    // for a null pointer, so the source is reset when the test leaves this scope, also after an
    // early return.
    const std::shared_ptr<void> restore(nullptr, [](void *) { FFmpegDecoders::setSource({}); });
    const JobPointer vp9 = enqueueCut(QStringLiteral("vp9.mkv"), QStringLiteral("vp9-cut.mp4"));
    // Neither the probe nor the fallback can read this one, so the job fails before a proxy is
    // considered.
    const JobPointer unreadable = enqueueCut(QStringLiteral("unreadable.avi"), QStringLiteral("u-cut.mp4"));
    EditExportPlan plan;
    plan.keptRanges = {{0, 1}};
    // The destination equals the source, which a cut export refuses up front. The remux onto its
    // own source earlier in these tests does reach the engine.
    const JobPointer ontoItself = std::make_shared<TranscodeJob>(
        sourceItem(source), QUrl::fromLocalFile(source), TranscodeOperation::edit(plan, QStringLiteral("mp4")), false);
    queue->enqueue(ontoItself);
    waitForIdle();

    // All three jobs fail before any work starts, and a failure does not keep the next job from
    // being tried.
    EXPECT_EQ(engine.count(), 0);
    EXPECT_EQ(vp9->status().as<TranscodeJobStatus::Failed>()->message.text(),
              QStringLiteral("视频编码 VP9 系统无法解码，暂不支持字幕预览与烧录（转换 Tab 仍可正常转换该文件）"));
    EXPECT_EQ(unreadable->status().as<TranscodeJobStatus::Failed>()->message.text(), QStringLiteral("无法读取该媒体文件"));
    EXPECT_EQ(ontoItself->status().as<TranscodeJobStatus::Failed>()->message.text(),
              QStringLiteral("输出路径不能和源文件相同，请选择另一个位置或文件名"));
    EXPECT_TRUE(proxies->requested.isEmpty());
    // Failures count as unseen endings even though none of these jobs had a run.
    EXPECT_EQ(queue->unseenFinishedCount(), 3);
}

TEST_F(QueueCutExportTest, ACancelDuringTheProxyStageStopsItAndNoExportStarts)
{
    // The proxy stage's handle is the job's first; the cancel reaches it,
    // and even when the proxy still completes the export never begins.
    proxies->holdProxy = true;
    const JobPointer job = enqueueCut(QStringLiteral("hevc-long.mkv"), QStringLiteral("hevc-cut.mp4"));
    // While the proxy is being made, its handle is the queue's active one, which is how the cancel
    // finds it.
    ASSERT_TRUE(waitUntil([&] { return queue->activeHandle() == proxies->handle; }));
    queue->cancel(job->id());
    EXPECT_EQ(proxies->handle->calls, QStringList{"cancel"});
    // Completes the proxy after the cancel. The queue must look at the request again here and not
    // go on to the export.
    proxies->finishHeldProxy();
    ASSERT_TRUE(waitUntil([&] { return job->status().isFinished(); }));
    EXPECT_TRUE(job->status().is<TranscodeJobStatus::Cancelled>());
    EXPECT_EQ(engine.count(), 0);
    // The finished proxy is given back even though no export ever used it.
    EXPECT_EQ(proxies->released, QStringList{"hevc-long.mkv.mp4"});
}

} // namespace
