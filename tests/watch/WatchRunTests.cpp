/*
 * Drives the watch folder manager end to end: a file put into the inbox 待处理 is noticed, left until
 * it stops changing, probed, given a reserved name in 已压缩, run as a queue job and, if so
 * configured, moved to 已处理. WatchRunFixture saves a configuration with enable and then starts a
 * manager on it with makeManager, in that order. WatchDispatchTest puts a fake engine behind the
 * queue so that the test decides how a run ends, while WatchRealRunTest converts with ffmpeg.
 * Scans, probes and jobs finish asynchronously, so the tests wait on the state of manager, queue
 * and disk.
 */
#include "watch/WatchFolderManager.h"

#include "app/QuitSequence.h"
#include "watch/OutputReservations.h"

#include "media/MediaProbe.h"
#include "services/AppLanguage.h"
#include "services/ProcessRunner.h"
#include "services/SettingsStore.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"
#include "transcode/queue/QueueManager.h"
#include "watch/WorkspaceBookmark.h"

#include "QueueTestFakes.h"
#include "TestSupport.h"
#include "WatchTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>

#include <signal.h>
#include <sys/stat.h>

namespace {

// Short intervals keep the waits below brief. Fields not set here keep their defaults, among them
// giveUpAfter and ticksToReady, which tests further down set or read themselves.
WatchTiming fastTiming()
{
    WatchTiming timing;
    timing.scanDelay = std::chrono::milliseconds(30);
    timing.pollingInterval = std::chrono::milliseconds(400);
    timing.stabilityTick = std::chrono::milliseconds(60);
    timing.presenceCheck = std::chrono::milliseconds(100);
    return timing;
}

// A workspace in a scratch folder, switched on, with the manager built
// over a given engine and queue.
class WatchRunFixture : public ::testing::Test {
protected:
    QString path(const QString &relative) const { return root.filePath(QStringLiteral("w/") + relative); }

    // Starts from the default configuration instead of the saved one, so keys recorded in an
    // earlier pass of a looping test do not carry over to the next. An empty workspace stands for
    // w below the scratch root.
    void enable(const WatchAction &preset, bool moveSource, const QString &workspace = {})
    {
        const QString folder = workspace.isEmpty() ? root.filePath(QStringLiteral("w")) : workspace;
        ASSERT_TRUE(QDir().mkpath(folder));
        WatchFolderConfig config = WatchFolderConfig::defaultConfig();
        config.isEnabled = true;
        config.workspaceBookmark = WorkspaceBookmark::make(folder);
        config.workspaceDisplayPath = folder;
        config.preset = preset;
        config.moveSourceAfterSuccess = moveSource;
        config.save(defaults);
    }

    // Overwrites defaults, timing, volumeUUID, log and optimizeForStreaming whatever the caller
    // put there, and fills chooseFolder only when it is empty; probe, probeFallback and
    // fileSystemType pass through as given. The manager comes back already started. It works on
    // the given engine and queue and on the fixture's settings by reference or pointer, so it has
    // to be destroyed before them.
    std::unique_ptr<WatchFolderManager> makeManager(TranscodeEngine &engine, QueueManager &queue,
                                                    WatchFolderManager::Services services = {})
    {
        services.defaults = &defaults;
        services.timing = fastTiming();
        services.volumeUUID = [](const QString &) { return std::optional<QString>(); };
        services.log = [](KlemvoLogger::Level, const QString &) {};
        services.optimizeForStreaming = [] { return false; };
        // Reads chosen when the chooser is called, not now, so a test can set the folder after the
        // manager is built.
        if (!services.chooseFolder)
            services.chooseFolder = [this](const QString &) { return chosen; };
        auto manager = std::make_unique<WatchFolderManager>(engine, queue, std::move(services));
        manager->startIfEnabled();
        return manager;
    }

    // Returns the first match, which is the newest, because recentActivity puts new entries at the
    // front; an older entry for the same file name stays hidden behind it.
    static std::optional<WatchFolderManager::Activity> activityFor(const WatchFolderManager &manager,
                                                                  const QString &filename)
    {
        for (const auto &activity : manager.recentActivity()) {
            if (activity.filename == filename)
                return activity;
        }
        return std::nullopt;
    }

    // Declared ahead of defaults, whose initializer takes the settings path from it. settings.json
    // lies beside w, so saving does not touch the watched folder.
    QTemporaryDir root;
    SettingsStore defaults{root.filePath(QStringLiteral("settings.json"))};
    std::optional<QString> chosen;
};

// Leaves the track lists empty and the duration to the caller: 10 is an ordinary clip, 0 one whose
// length is unknown.
MediaMetadata clipMetadata(double duration)
{
    MediaMetadata metadata;
    metadata.width = 320;
    metadata.height = 240;
    metadata.duration = duration;
    metadata.fileSize = 4;
    metadata.videoCodec = QStringLiteral("H.264");
    metadata.audioCodec = QStringLiteral("AAC");
    return metadata;
}

// The mends, driven through a stand-in engine whose runs the test ends.
class WatchDispatchTest : public WatchRunFixture {
protected:
    std::unique_ptr<WatchFolderManager> makeFakeManager(WatchFolderManager::ProbeFunction probe = {})
    {
        WatchFolderManager::Services services;
        services.probe = probe ? probe : [](const QUrl &) { return clipMetadata(10); };
        // Fails by throwing, so a probe error cannot be rescued by the fallback. The return type
        // is spelled out because a body that only throws would be deduced as void.
        services.probeFallback = [](const QUrl &) -> MediaMetadata {
            throw TranscodeError::ffmpegFailed(verbatimMessage(QStringLiteral("fallback says no")));
        };
        return makeManager(engine, queue, std::move(services));
    }

    // Has to precede queue, which is bound to it on construction and, being destroyed in reverse
    // order, goes first.
    queuetest::FakeEngine engine;
    QueueManager queue{engine};
};

} // namespace

TEST_F(WatchDispatchTest, ARetryFromTheQueueIsRecordedAndTheReservationCleared)
{
    enable(WatchAction::remux(QStringLiteral("mp4")), true);
    auto manager = makeFakeManager();
    ASSERT_TRUE(manager->isActive());
    watchtest::makeFile(path(QStringLiteral("待处理/a.mp4")));

    ASSERT_TRUE(watchtest::waitUntil([&] { return engine.count() == 1; }));
    // The output name is the source's stem plus -tessel and the container's suffix: a.mp4 becomes
    // a-tessel.mp4.
    const QString reserved = path(QStringLiteral("已压缩/a-tessel.mp4"));
    EXPECT_EQ(engine.run(0)->destination.toLocalFile(), reserved);
    EXPECT_TRUE(QFile::exists(reserved));
    engine.run(0)->fail(TranscodeError::ffmpegFailed(verbatimMessage(QStringLiteral("boom"))));
    ASSERT_TRUE(watchtest::waitUntil([&] { return manager->lastFailure().has_value(); }));
    EXPECT_EQ(manager->failedKeys().size(), 1);
    EXPECT_FALSE(QFile::exists(reserved)) << "our empty reservation stays behind";
    EXPECT_TRUE(manager->inFlightKeys().isEmpty());

    // Retried from the queue, it succeeds: the key moves and the original too.
    queue.retry(queue.jobs().first()->id());
    // The retry goes to the queue and not through the manager, which therefore has to follow the
    // old job into its second run, numbered 1.
    ASSERT_TRUE(watchtest::waitUntil([&] { return engine.count() == 2; }));
    engine.run(1)->writeOutput("converted");
    engine.run(1)->succeed();
    ASSERT_TRUE(watchtest::waitUntil([&] { return !manager->processedKeys().isEmpty(); }));
    EXPECT_TRUE(manager->failedKeys().isEmpty());
    // The saved settings are read back as well, since a key left among the failures there would
    // count again at the next start.
    EXPECT_TRUE(WatchFolderConfig::load(defaults).failedKeys.isEmpty());
    EXPECT_EQ(WatchFolderConfig::load(defaults).processedKeys.size(), 1);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("已处理/a.mp4"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("待处理/a.mp4"))));
    EXPECT_EQ(activityFor(*manager, QStringLiteral("a.mp4"))->message.text(),
              QStringLiteral("原始文件已移到「已处理/a.mp4」"));
}

TEST_F(WatchDispatchTest, ACancelRemovesOnlyOurOwnEmptyReservation)
{
    enable(WatchAction::remux(QStringLiteral("mp4")), false);
    // An empty file of an earlier session may be the user's: left alone.
    watchtest::makeFile(path(QStringLiteral("已压缩/b-tessel.mp4")), QByteArray());
    auto manager = makeFakeManager();
    watchtest::makeFile(path(QStringLiteral("待处理/b.mp4")));
    ASSERT_TRUE(watchtest::waitUntil([&] { return engine.count() == 1; }));
    // Even an empty file counts as taken, so the count moves on to 2.
    EXPECT_EQ(engine.run(0)->destination.fileName(), QStringLiteral("b-tessel 2.mp4"));
    queue.cancel(queue.jobs().first()->id());
    ASSERT_TRUE(watchtest::waitUntil([&] { return manager->lastFailure().has_value(); }));
    EXPECT_EQ(manager->lastFailure()->message.text(), QStringLiteral("已取消，不会自动重试"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("已压缩/b-tessel 2.mp4"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("已压缩/b-tessel.mp4"))));
}

// However a job ends (done, failed, cancelled while it ran or while it
// waited behind another), and whether or not the watch was switched off in
// the meantime: it leaves the files in work, and its file is handled as the
// rules say (moved and remembered when done; remembered as failed and taken
// again once failures are cleared otherwise).
TEST_F(WatchDispatchTest, AJobEndingInAnyWayIsCountedAndHandledWhetherTheWatchIsOnOrOff)
{
    enum class End { succeeded, failed, cancelledRunning, cancelledWaiting };
    struct Case {
        const char *name;
        End end;
    };
    const Case ends[] = {{"done", End::succeeded},
                         {"failed", End::failed},
                         {"cancelled while running", End::cancelledRunning},
                         {"cancelled while waiting", End::cancelledWaiting}};
    for (const Case &c : ends) {
        for (const bool switchedOff : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (switchedOff ? ", watch switched off" : ", watch on"));
            QTemporaryDir workspace;
            enable(WatchAction::remux(QStringLiteral("mp4")), true, workspace.path());
            // Shadows the fixture's engine, as the next line does its queue, so that run numbers
            // and job counts start at zero in each pass.
            queuetest::FakeEngine engine;
            QueueManager queue{engine};
            WatchFolderManager::Services services;
            services.probe = [](const QUrl &) { return clipMetadata(10); };
            services.probeFallback = [](const QUrl &) -> MediaMetadata { throw TranscodeError::ffmpegFailed({}); };
            auto manager = makeManager(engine, queue, std::move(services));
            ASSERT_TRUE(manager->isActive());

            // Another export runs first, so the watch's job waits behind it.
            const QString other = workspace.filePath(QStringLiteral("elsewhere.mp4"));
            // Takes run 0 and holds it until the test ends it. Its paths lie in the workspace
            // root, outside the inbox, so the watch does not take them for input.
            queue.enqueue(std::make_shared<TranscodeJob>(MediaItem::make(QUrl::fromLocalFile(other)),
                                                         QUrl::fromLocalFile(workspace.filePath(QStringLiteral("out.mp4"))),
                                                         TranscodeOperation::remux(QStringLiteral("mp4"), {}), false));
            ASSERT_TRUE(watchtest::waitUntil([&] { return engine.count() == 1; }));
            const QString source = workspace.filePath(QStringLiteral("待处理/a.mp4"));
            watchtest::makeFile(source);
            ASSERT_TRUE(watchtest::waitUntil([&] { return queue.jobs().size() == 2; }));
            const QUuid watchJob = queue.jobs().last()->id();
            EXPECT_EQ(manager->inFlightKeys().size(), 1);

            if (switchedOff) {
                // Switching off must leave the waiting job alone: the code below still drives it
                // to its end and expects the usual bookkeeping.
                manager->setEnabled(false);
                ASSERT_FALSE(manager->isActive());
            }
            if (c.end == End::cancelledWaiting) {
                // Run 0 is still open here, so the job is cancelled before the engine has seen it.
                queue.cancel(watchJob);
            } else {
                engine.run(0)->succeed();
                ASSERT_TRUE(watchtest::waitUntil([&] { return engine.count() == 2; }));
                if (c.end == End::succeeded) {
                    engine.run(1)->writeOutput("converted");
                    engine.run(1)->succeed();
                } else if (c.end == End::failed) {
                    engine.run(1)->fail(TranscodeError::ffmpegFailed(verbatimMessage(QStringLiteral("boom"))));
                } else {
                    queue.cancel(watchJob);
                }
            }
            // Neither active nor queued means ended. The manager's own count is awaited
            // separately, as it may follow the queue's status a little later.
            ASSERT_TRUE(watchtest::waitUntil([&] { return !queue.job(watchJob)->status().isActive()
                                                          && !queue.job(watchJob)->status().is<TranscodeJobStatus::Queued>(); }));
            ASSERT_TRUE(watchtest::waitUntil([&] { return manager->inFlightKeys().isEmpty(); }))
                << "still counted as in progress";
            EXPECT_TRUE(manager->inFlight().isEmpty());
            if (c.end == End::succeeded) {
                EXPECT_EQ(manager->processedKeys().size(), 1);
                EXPECT_TRUE(QFile::exists(workspace.filePath(QStringLiteral("已处理/a.mp4"))));
                EXPECT_FALSE(QFile::exists(source));
            } else {
                EXPECT_EQ(manager->failedKeys().size(), 1);
                ASSERT_TRUE(manager->lastFailure());
                EXPECT_EQ(manager->lastFailure()->message.text(),
                          c.end == End::failed ? QStringLiteral("boom") : QStringLiteral("已取消，不会自动重试"));
                EXPECT_TRUE(QFile::exists(source));
                EXPECT_FALSE(QFile::exists(workspace.filePath(QStringLiteral("已压缩/a-tessel.mp4"))))
                    << "the empty name reserved for it stays behind";
            }

            // Switched on again, and failures cleared: a failed or cancelled
            // file is taken again (a converted one has left the inbox).
            if (switchedOff)
                manager->setEnabled(true);
            // Ends the other export in the case cancelled while waiting, which frees the queue for
            // the file taken again. In the other cases run 0 has already succeeded.
            engine.run(0)->succeed();
            if (c.end != End::succeeded) {
                // Runs are numbered from 0, so the present count is the number of the next one: 1
                // after a cancel while waiting, where only the other export ran, and 2 after a
                // failure or a cancel while running.
                const int runs = engine.count();
                const qsizetype jobs = queue.jobs().size();
                manager->clearFailures();
                ASSERT_TRUE(watchtest::waitUntil([&] { return queue.jobs().size() == jobs + 1; }));
                EXPECT_EQ(manager->inFlightKeys().size(), 1);
                ASSERT_TRUE(watchtest::waitUntil([&] { return engine.count() == runs + 1; }));
                engine.run(runs)->writeOutput("converted");
                engine.run(runs)->succeed();
                ASSERT_TRUE(watchtest::waitUntil([&] { return manager->processedKeys().size() == 1; }));
            }
        }
    }
}

// Quitting with a job still waiting in the queue: the name reserved for it
// goes while still empty, so the next start writes under that very name;
// a reserved file something already wrote into stays.
TEST_F(WatchDispatchTest, QuittingRemovesTheEmptyNamesOfJobsThatNeverRan)
{
    enable(WatchAction::remux(QStringLiteral("mp4")), false);
    auto manager = makeFakeManager();
    watchtest::makeFile(path(QStringLiteral("待处理/sub dir/a.mp4")));
    watchtest::makeFile(path(QStringLiteral("待处理/sub dir/b.mp4")));
    ASSERT_TRUE(watchtest::waitUntil([&] { return engine.count() == 1 && queue.jobs().size() == 2; }));
    // Which of the two files was taken first is not fixed, so the waiting one is found by not
    // having the running job's destination.
    const QString running = engine.run(0)->destination.toLocalFile();
    QString waiting;
    for (const auto &job : queue.jobs())
        if (job->destinationURL().toLocalFile() != running)
            waiting = job->destinationURL().toLocalFile();
    ASSERT_TRUE(QFile::exists(waiting));
    EXPECT_EQ(QFileInfo(waiting).size(), 0);
    // Gives the running job's file content, which is what has to keep it from being removed on
    // quitting.
    engine.run(0)->writeOutput("written");

    QuitSequence quit;
    quit.logSynchronously = {};
    quit.endSession = {};
    // Runs while the manager still exists, and the files are checked before it is reset, so the
    // removal is down to the quit sequence and not to the manager's destruction.
    quit.run();
    EXPECT_FALSE(QFile::exists(waiting)) << "the waiting job's empty name outlived the application";
    EXPECT_TRUE(QFile::exists(running)) << "a file with content is never removed";

    // The next start converts the waiting file under its own name.
    manager.reset();
    queuetest::FakeEngine nextEngine;
    QueueManager nextQueue{nextEngine};
    WatchFolderManager::Services services;
    services.probe = [](const QUrl &) { return clipMetadata(10); };
    auto next = makeManager(nextEngine, nextQueue, std::move(services));
    ASSERT_TRUE(watchtest::waitUntil([&] { return nextEngine.count() >= 1; }));
    QStringList destinations;
    for (const auto &job : nextQueue.jobs())
        destinations << job->destinationURL().fileName();
    // Both sources are still in the inbox and the interrupted one may be queued again too, so the
    // name is looked for among the destinations.
    EXPECT_TRUE(destinations.contains(QFileInfo(waiting).fileName())) << destinations.join(u'|').toStdString();
    next.reset();
}

// A run killed while its jobs waited: the next start removes the names it
// reserved and left empty, and nothing else.
TEST(OutputReservationsJournal, TheNextStartRemovesOnlyWhatAKilledRunLeftEmpty)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString empty = folder.filePath(QStringLiteral("land C-compressed.mp4"));
    const QString written = folder.filePath(QStringLiteral("b-compressed.mp4"));
    const QString users = folder.filePath(QStringLiteral("c-compressed.mp4"));
    // Empty like a leftover but reserved by nobody, so being empty is not reason enough to delete
    // it.
    watchtest::makeFile(users, QByteArray());

    QProcess host;
    // The names have to be reserved by a process of its own, because the test then kills their
    // owner and looks at what remains.
    host.setProgram(QStringLiteral(KLEMVO_RESERVATION_HOST));
    host.setArguments({folder.path(), QFileInfo(empty).fileName(), QFileInfo(written).fileName()});
    host.start();
    ASSERT_TRUE(host.waitForStarted(10000));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        host.waitForReadyRead(100);
        return host.canReadLine() || host.state() == QProcess::NotRunning;
    }));
    ASSERT_EQ(host.readLine().trimmed(), QByteArray("ready"));
    ASSERT_TRUE(QFile::exists(empty));
    watchtest::makeFile(written, "output");

    // Its owner still runs: nothing is taken from under it.
    EXPECT_TRUE(OutputReservations::removeLeftoversOfEndedRuns().isEmpty());
    EXPECT_TRUE(QFile::exists(empty));

    ::kill(pid_t(host.processId()), SIGKILL);
    // SIGKILL cannot be caught, so the host had no chance to tidy up. Waiting for its end matters:
    // as long as it counts as running, its names are left alone, as checked above.
    ASSERT_TRUE(host.waitForFinished(10000));
    EXPECT_EQ(OutputReservations::removeLeftoversOfEndedRuns(), QStringList{empty});
    EXPECT_FALSE(QFile::exists(empty));
    EXPECT_TRUE(QFile::exists(written));
    EXPECT_TRUE(QFile::exists(users));
    EXPECT_TRUE(OutputReservations::removeLeftoversOfEndedRuns().isEmpty()) << "its notes are gone too";
}

TEST_F(WatchDispatchTest, RefusalsBeforeAnythingIsReserved)
{
    struct Case {
        const char *name;
        WatchAction preset;
        MediaMetadata metadata;
        QString message;
    };
    MediaMetadata withSubtitle = clipMetadata(10);
    SubtitleTrackInfo track;
    track.codec = QStringLiteral("ASS");
    withSubtitle.subtitleTracks.append(track);
    // Each case has to be turned down from the metadata alone, one for want of a duration to
    // estimate with, the other because ASS does not go into MP4 unchanged.
    const Case cases[] = {
        // A 0 kbps compression would be no conversion at all.
        {"no duration", WatchAction::compressCap(100, QStringLiteral("mp4")), clipMetadata(0),
         QStringLiteral("时长未知，无法估算")},
        {"subtitle the container cannot hold", WatchAction::remux(QStringLiteral("mp4")), withSubtitle,
         QStringLiteral("字幕格式 ASS 无法无损放入 MP4 封装，请改选其他封装，或先去掉这条字幕轨")},
    };
    for (const Case &c : cases) {
        QTemporaryDir workspace;
        enable(c.preset, false, workspace.path());
        // Copied so that the probe holds its own data; probes run on pool threads, away from this
        // loop.
        const MediaMetadata metadata = c.metadata;
        auto manager = makeFakeManager([metadata](const QUrl &) { return metadata; });
        watchtest::makeFile(workspace.filePath(QStringLiteral("待处理/c.mp4")));
        ASSERT_TRUE(watchtest::waitUntil([&] { return manager->lastFailure().has_value(); })) << c.name;
        EXPECT_EQ(manager->lastFailure()->message.text(), c.message) << c.name;
        // Written in the language it is read in, not the one it was made in.
        AppLanguage::apply(AppLanguage::en);
        const QString english = manager->lastFailure()->message.text();
        // Ideographs and full-width punctuation lie from 0x3000 upwards, while curly quotes and
        // dashes lie below it, so the latter may appear in the English text.
        EXPECT_FALSE(std::any_of(english.cbegin(), english.cend(),
                                 [](QChar character) { return character.unicode() >= 0x3000; }))
            << english.toStdString();
        // The language is set for the whole process, so it has to go back before the next message
        // is compared in Chinese.
        AppLanguage::apply(AppLanguage::zhHans);
        EXPECT_EQ(manager->failedKeys().size(), 1) << c.name;
        EXPECT_TRUE(QDir(workspace.filePath(QStringLiteral("已压缩"))).isEmpty()) << c.name;
        EXPECT_TRUE(queue.jobs().isEmpty()) << c.name;
    }
}

// A cap never makes a file bigger: a file already within it is copied as it
// is, unless a new height is asked for; a file above it is compressed.
TEST_F(WatchDispatchTest, AFileWithinItsCapIsCopiedAsItIs)
{
    MediaMetadata small = clipMetadata(10);
    // A cap of 10 stands for 10'000'000 bytes: 66'000 is well within it, the 50'000'000 below is
    // five times over.
    small.fileSize = 66'000;
    small.videoStreamIndex = 0;
    AudioTrackInfo sound;
    // Together with the video stream at 0 this gives the stream list {0, 1} expected of a copy.
    sound.id = 1;
    sound.codec = QStringLiteral("AAC");
    small.audioTracks = {sound};
    MediaMetadata large = small;
    large.fileSize = 50'000'000;
    // Within the cap but not what a compression writes (H.264 and AAC).
    MediaMetadata hevc = small;
    hevc.videoCodec = QStringLiteral("HEVC");
    MediaMetadata vp9 = small;
    vp9.videoCodec = QStringLiteral("VP9");
    vp9.audioTracks.first().codec = QStringLiteral("Opus");
    struct Case {
        const char *name;
        WatchAction preset;
        MediaMetadata metadata;
        bool copied;
        // Set where the source is within the cap but has to be encoded anyway: the result must not
        // outgrow the cap. A source above it is expected to carry no such limit.
        std::optional<qint64> largestOutputBytes = std::nullopt;
    };
    // One case of five is copied. VP9 and Opus would fit into mkv, yet they are encoded, so there
    // it is the codecs and not the container that decide.
    const Case cases[] = {
        {"within the cap", WatchAction::compressCap(10, QStringLiteral("mp4")), small, true},
        {"within the cap, a new height", WatchAction::compressCap(10, QStringLiteral("mp4"), 120), small, false,
         10'000'000},
        {"above the cap", WatchAction::compressCap(10, QStringLiteral("mp4")), large, false},
        {"HEVC within the cap", WatchAction::compressCap(10, QStringLiteral("mp4")), hevc, false, 10'000'000},
        {"VP9 and Opus within the cap, into mkv", WatchAction::compressCap(10, QStringLiteral("mkv")), vp9, false,
         10'000'000},
    };
    for (const Case &c : cases) {
        QTemporaryDir workspace;
        enable(c.preset, false, workspace.path());
        const MediaMetadata metadata = c.metadata;
        auto manager = makeFakeManager([metadata](const QUrl &) { return metadata; });
        // The queue is shared by the passes, and so is an engine whose runs nobody ends, so jobs
        // pile up; the test waits for one more than before and looks at the last.
        const qsizetype before = queue.jobs().size();
        watchtest::makeFile(workspace.filePath(QStringLiteral("待处理/c.mp4")));
        ASSERT_TRUE(watchtest::waitUntil([&] { return queue.jobs().size() > before; })) << c.name;
        const TranscodeOperation &operation = queue.jobs().last()->operation();
        if (c.copied) {
            ASSERT_TRUE(operation.as<TranscodeOperation::Remux>()) << c.name;
            EXPECT_EQ(operation.as<TranscodeOperation::Remux>()->streamIndices, (QList<int>{0, 1})) << c.name;
        } else {
            const auto *compress = operation.as<TranscodeOperation::Compress>();
            ASSERT_TRUE(compress) << c.name;
            EXPECT_EQ(compress->videoEncoder, VideoEncoder::h264) << c.name;
            EXPECT_EQ(compress->largestOutputBytes, c.largestOutputBytes) << c.name;
        }
    }
}

// A workspace that goes away during a run stops the job writing into it and
// says so; moved back, it is watched again and the file converted after all.
TEST_F(WatchDispatchTest, AVanishedWorkspaceStopsItsJobAndTheWatchResumesWhenItReturns)
{
    enable(WatchAction::remux(QStringLiteral("mp4")), false);
    auto manager = makeFakeManager();
    watchtest::makeFile(path(QStringLiteral("待处理/a.mp4")));
    ASSERT_TRUE(watchtest::waitUntil([&] { return engine.count() == 1; }));

    const QString workspace = root.filePath(QStringLiteral("w"));
    const QString away = root.filePath(QStringLiteral("away"));
    // Moved to the Trash, say: no event reaches the inbox's own watch.
    ASSERT_TRUE(QDir().rename(workspace, away));
    // The rename gives the inbox's watch nothing to report, so this depends on the timed look that
    // presenceCheck shortens to 100 ms.
    ASSERT_TRUE(watchtest::waitUntil([&] { return manager->isWorkspaceMissing(); }));
    EXPECT_FALSE(manager->isActive());
    EXPECT_EQ(manager->statusText(),
              QStringLiteral("工作区「w」已不存在或无法访问，自动处理已暂停；文件夹回来后会自动继续"));
    ASSERT_TRUE(watchtest::waitUntil([&] { return engine.run(0)->future.isFinished(); })) << "the job still runs";
    EXPECT_TRUE(engine.run(0)->handle->calls.contains(QStringLiteral("cancel")));
    EXPECT_EQ(manager->recentActivity().first().message.text(),
              QStringLiteral("监控的文件夹已不存在或无法访问，已停止 1 个进行中的任务"));
    // Unlike a cancel by the user, which is recorded as a failure, a stop for this reason records
    // nothing; otherwise the file would be skipped when the folder comes back.
    EXPECT_TRUE(manager->failedKeys().isEmpty()) << "the file is not given up";
    EXPECT_FALSE(manager->lastFailure());

    // Nothing is called on the manager: it has to find the folder and start again by itself.
    ASSERT_TRUE(QDir().rename(away, workspace));
    ASSERT_TRUE(watchtest::waitUntil([&] { return engine.count() == 2; }));
    EXPECT_TRUE(manager->isActive());
    EXPECT_FALSE(manager->isWorkspaceMissing());
    EXPECT_EQ(manager->statusText(), QStringLiteral("正在监控「待处理」（含子文件夹）"));
    // Had the first reservation come back with the folder, the name would be a-tessel 2.mp4.
    EXPECT_EQ(engine.run(1)->destination.fileName(), QStringLiteral("a-tessel.mp4"))
        << "the stopped job's empty reservation is gone";

    // Deleted outright: noticed as well, and the running job stops.
    ASSERT_TRUE(QDir(workspace).removeRecursively());
    ASSERT_TRUE(watchtest::waitUntil([&] { return manager->isWorkspaceMissing(); }));
    ASSERT_TRUE(watchtest::waitUntil([&] { return engine.run(1)->future.isFinished(); }));
    EXPECT_TRUE(manager->inFlight().isEmpty());
}

// The workspace stays but its inbox and output go: the watch pauses, and a
// later look that finds the workspace while those folders are still gone
// does not announce a restart the status then contradicts.
TEST_F(WatchDispatchTest, FoldersGoneFromAWorkspaceThatStaysGiveOneAccount)
{
    enable(WatchAction::remux(QStringLiteral("mp4")), false);
    auto manager = makeFakeManager();
    ASSERT_TRUE(manager->isActive());
    const qsizetype before = manager->recentActivity().size();
    ASSERT_TRUE(QDir(path(QStringLiteral("待处理"))).removeRecursively());
    ASSERT_TRUE(QDir(path(QStringLiteral("已压缩"))).removeRecursively());

    // Noticed, then the next look finds the workspace and starts again,
    // which stops at the missing inbox.
    const QString paused =
        QStringLiteral("找不到「待处理」文件夹（可能被移出工作区、移到了更深的层级或已删除），自动处理已暂停。"
                       "请把它放回工作区第一层，或重新选择工作区。");
    // The workspace may count as missing for a moment before the next look finds it. The three
    // conditions together name the state it settles in: inactive, workspace present, inbox not
    // found.
    ASSERT_TRUE(watchtest::waitUntil([&] {
        return !manager->isActive() && !manager->isWorkspaceMissing() && manager->statusText() == paused;
    })) << manager->statusText().toStdString();
    // One new entry in all: neither a restart nor a second pause is announced.
    ASSERT_EQ(manager->recentActivity().size(), before + 1);
    EXPECT_EQ(manager->recentActivity().first().message.text(),
              QStringLiteral("监控的文件夹已不存在或无法访问，自动处理已暂停"));
}

// A probe that returns after the workspace changed must not send the old
// file into the new workspace, nor record anything about it.
TEST_F(WatchDispatchTest, AWorkspaceChangeDuringTheProbeDropsTheFile)
{
    enable(WatchAction::remux(QStringLiteral("mp4")), false);
    QSemaphore release;
    std::atomic_int returned = 0;
    auto manager = makeFakeManager([&](const QUrl &) {
        // Blocks the worker until the test lets go. The limit of 30 seconds keeps a test that
        // fails early from leaving the thread waiting for good.
        release.tryAcquire(1, 30000);
        ++returned;
        return clipMetadata(10);
    });
    watchtest::makeFile(path(QStringLiteral("待处理/a.mp4")));
    // An in-flight key shows that the file was taken for the old workspace before the change.
    ASSERT_TRUE(watchtest::waitUntil([&] { return !manager->inFlightKeys().isEmpty(); }));

    QTemporaryDir other;
    chosen = other.path();
    manager->chooseWorkspace();
    ASSERT_TRUE(manager->isActive());
    release.release();
    // The counter rises before the probe has returned, so an idle pool is awaited too; only then
    // has the worker handed its result over.
    ASSERT_TRUE(watchtest::waitUntil(
        [&] { return returned.load() == 1 && QThreadPool::globalInstance()->activeThreadCount() == 0; }));
    // Delivers results posted to this thread, and with the second call whatever the first one
    // posted in turn. Without this the checks below could pass simply because nothing had arrived
    // yet.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    EXPECT_TRUE(queue.jobs().isEmpty());
    EXPECT_TRUE(manager->failedKeys().isEmpty());
    EXPECT_FALSE(activityFor(*manager, QStringLiteral("a.mp4")));
    EXPECT_TRUE(QDir(other.filePath(QStringLiteral("已压缩"))).isEmpty());
}

TEST_F(WatchDispatchTest, AFileThatNeverSettlesIsGivenUp)
{
    enable(WatchAction::remux(QStringLiteral("mp4")), false);
    // Set up by hand, since makeManager would put fastTiming over the shorter giveUpAfter.
    WatchFolderManager::Services services;
    services.defaults = &defaults;
    services.probe = [](const QUrl &) { return clipMetadata(10); };
    services.log = [](KlemvoLogger::Level, const QString &) {};
    services.timing = fastTiming();
    services.timing.giveUpAfter = std::chrono::milliseconds(400);
    auto manager = std::make_unique<WatchFolderManager>(engine, queue, std::move(services));
    manager->startIfEnabled();

    const QString file = path(QStringLiteral("待处理/growing.mp4"));
    watchtest::makeFile(file);
    int written = 0;
    // The condition also does the writing: the file grows each time it is asked.
    ASSERT_TRUE(watchtest::waitUntil([&] {
        QFile growing(file);
        // 1 + written++ % 7 is between 1 and 7, so an append is never empty and the size changes
        // each time.
        if (growing.open(QIODevice::Append))
            growing.write(QByteArray(1 + written++ % 7, 'x'));
        return activityFor(*manager, QStringLiteral("growing.mp4")).has_value();
    }));
    const auto activity = activityFor(*manager, QStringLiteral("growing.mp4"));
    // The wording is fixed and speaks of 30 minutes although the limit here is 400 ms.
    EXPECT_EQ(activity->message.text(), QStringLiteral("文件持续在写入超过 30 分钟，已放弃自动处理"));
    EXPECT_TRUE(activity->isFailure);
    // Giving up shows as a failed activity but leaves neither a last failure nor a failed key.
    EXPECT_FALSE(manager->lastFailure());
    EXPECT_TRUE(manager->failedKeys().isEmpty());
    EXPECT_EQ(engine.count(), 0);
}

// Real conversions: the ffmpeg engine, the real queue and probes.
class WatchRealRunTest : public WatchRunFixture {
protected:
    // A skip in SetUp keeps the test body from running, so engine and queue are not used while
    // still null.
    void SetUp() override
    {
        if (!testsupport::haveFFmpeg())
            GTEST_SKIP() << "ffmpeg not available";
        fixture = root.filePath(QStringLiteral("c.mkv"));
        // Two seconds of H.264 picture and AAC tone. Both codecs fit into MP4, so a remux can copy
        // the streams.
        testsupport::makeMediaFixture(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc2=size=160x120:rate=25:duration=2"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("sine=duration=2"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
             QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-c:a"), QStringLiteral("aac"),
             QStringLiteral("-shortest"), fixture});
        engine = FFmpegTranscodeEngine::shared();
        queue = std::make_unique<QueueManager>(*engine);
    }

    // Copies the fixture in four pieces with pauses, as a slow copy would.
    QElapsedTimer writeInChunks(const QString &target)
    {
        QDir().mkpath(QFileInfo(target).path());
        QFile source(fixture);
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        QFile out(target);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // The extra byte keeps a remainder from making a fifth piece: 1002 bytes give a chunk of
        // 251 and pieces of 251, 251, 251 and 249, whereas 250 would leave 2 over.
        const qsizetype chunk = bytes.size() / 4 + 1;
        QElapsedTimer sinceLastWrite;
        for (qsizetype offset = 0; offset < bytes.size(); offset += chunk) {
            // No pause before the first piece, so four pieces have three. qWait keeps the event
            // loop going, which lets the manager look at the half-written file meanwhile.
            if (offset > 0)
                QTest::qWait(150);
            out.write(bytes.mid(offset, chunk));
            // Without the flush the bytes could sit in QFile's buffer during the pause and the
            // file would not visibly grow.
            out.flush();
            // Timed from the write itself: the quiet ticks count from there.
            sinceLastWrite.start();
        }
        out.close();
        return sinceLastWrite;
    }

    // When the real ffmpeg of the held engine is stopped until the test
    // makes the `go` file: before it starts, or once it has written its
    // output and before its exit reaches the engine.
    enum class Hold { beforeStart, beforeExit };

    // Builds heldEngine and heldQueue over ffmpeg behind a script that
    // makes `reached` at the held moment and waits there for `go`; false
    // (and a failure) without ffmpeg.
    bool holdFFmpeg(Hold hold)
    {
        const std::optional<QString> ffmpeg = ProcessRunner::ffmpegPath();
        EXPECT_TRUE(ffmpeg);
        if (!ffmpeg)
            return false;
        // The loop has no limit of its own, so a test has to make go for ffmpeg to get any
        // further. The file stays, and later runs pass straight through.
        const QString wait = QStringLiteral(": > '%1'\nwhile [ ! -e '%2' ]; do sleep 0.05; done\n").arg(reached, go);
        // Before the start, exec puts ffmpeg in the shell's place, so signals and exit status are
        // ffmpeg's own. Before the exit, the status is saved in code first, because the wait
        // commands would overwrite $?. Both arms are wrapped in QString so that the conditional
        // has one type.
        const QString body = hold == Hold::beforeStart
            ? QString(wait + QStringLiteral("exec '%1' \"$@\"\n").arg(*ffmpeg))
            : QString(QStringLiteral("'%1' \"$@\"\ncode=$?\n").arg(*ffmpeg) + wait + QStringLiteral("exit $code\n"));
        const QString wrapper = root.filePath(QStringLiteral("held-ffmpeg"));
        testsupport::writeFile(wrapper, (QStringLiteral("#!/bin/sh\n") + body).toUtf8());
        if (!QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            ADD_FAILURE() << "the held ffmpeg cannot be made executable";
            return false;
        }
        FFmpegTranscodeEngine::Tools tools = FFmpegTranscodeEngine::Tools::application();
        // Holds the path by value, because the engine calls this after holdFFmpeg has returned.
        tools.ffmpeg = [wrapper] { return std::optional<QString>(wrapper); };
        heldEngine = std::make_unique<FFmpegTranscodeEngine>(tools);
        heldQueue = std::make_unique<QueueManager>(*heldEngine);
        return true;
    }

    QString fixture;
    std::shared_ptr<TranscodeEngine> engine;
    std::unique_ptr<QueueManager> queue;
    const QString reached = root.filePath(QStringLiteral("reached"));
    const QString go = root.filePath(QStringLiteral("go"));
    // Ahead of heldQueue, which refers to it and so has to be destroyed first.
    std::unique_ptr<FFmpegTranscodeEngine> heldEngine;
    std::unique_ptr<QueueManager> heldQueue;
};

TEST_F(WatchRealRunTest, ConvertsMirrorsAndMovesWithoutOverwriting)
{
    enable(WatchAction::remux(QStringLiteral("mp4")), true);
    auto manager = makeManager(*engine, *queue);
    ASSERT_TRUE(manager->isActive());

    // The folders a/b do not exist until now, so subfolders made after the start have to be
    // noticed as well.
    const QElapsedTimer sinceLastWrite = writeInChunks(path(QStringLiteral("待处理/a/b/c.mkv")));
    ASSERT_TRUE(watchtest::waitUntil([&] { return queue->jobs().size() == 1; }));
    // Handed over only after the quiet ticks (the first may come early).
    const auto ticks = fastTiming().stabilityTick * (fastTiming().ticksToReady - 1);
    // One tick less than ticksToReady is demanded: with three ticks, say, 2 × 60 = 120 ms, as the
    // first may fall right after the last write.
    EXPECT_GE(sinceLastWrite.elapsed(), ticks.count());

    ASSERT_TRUE(watchtest::waitUntil([&] { return manager->processedKeys().size() == 1; }, 60000));
    const QString output = path(QStringLiteral("已压缩/a/b/c-tessel.mp4"));
    QFile produced(output);
    ASSERT_TRUE(produced.open(QIODevice::ReadOnly));
    // An MP4 file opens with a four-byte box size followed by the box type ftyp, so bytes 4 to 7
    // are compared.
    EXPECT_EQ(produced.read(8).mid(4), QByteArray("ftyp"));
    EXPECT_NEAR(MediaProbe::probe(QUrl::fromLocalFile(output)).duration,
                MediaProbe::probe(QUrl::fromLocalFile(fixture)).duration, 0.15);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("已处理/a/b/c.mkv"))));
    EXPECT_EQ(queue->jobs().size(), 1);
    // Both sources are called c.mkv, so activityFor would show just the newer one. Gathering and
    // sorting the messages makes the comparison independent of their order.
    const auto movedMessages = [&] {
        QStringList messages;
        for (const auto &activity : manager->recentActivity()) {
            if (activity.filename == QStringLiteral("c.mkv") && activity.message.text().startsWith(QStringLiteral("原始文件")))
                messages << activity.message.text();
        }
        messages.sort();
        return messages.join(QLatin1Char('|')).toStdString();
    };
    // The status names the folder it really went to.
    EXPECT_EQ(movedMessages(), "原始文件已移到「已处理/a/b/c.mkv」");

    // A second c.mkv: a new output name and a new name among the originals.
    writeInChunks(path(QStringLiteral("待处理/a/b/c.mkv")));
    // The path is the same as the first file's, so a key made of the path alone would count this
    // one as done.
    ASSERT_TRUE(watchtest::waitUntil([&] { return manager->processedKeys().size() == 2; }, 60000));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("已压缩/a/b/c-tessel 2.mp4"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("已处理/a/b/c 2.mkv"))));
    EXPECT_EQ(queue->jobs().size(), 2);
    EXPECT_EQ(movedMessages(), "原始文件已移到「已处理/a/b/c 2.mkv」|原始文件已移到「已处理/a/b/c.mkv」");
}

TEST_F(WatchRealRunTest, ANameAtTheLimitGivesUpCharactersForItsSuffix)
{
    enable(WatchAction::remux(QStringLiteral("mp4")), true);
    auto manager = makeManager(*engine, *queue);
    // 250 bytes: "-tessel.mp4" takes it past the 255 a name may have.
    const QString stem = QString(82, QChar(0x957F));
    // 82 characters of three bytes and .mkv make 246 + 4 = 250, which still fits as a source name.
    const QString inbox = path(QStringLiteral("待处理/") + stem + QStringLiteral(".mkv"));
    writeInChunks(inbox);
    ASSERT_TRUE(watchtest::waitUntil([&] { return manager->processedKeys().size() == 1 || manager->lastFailure(); },
                                     60000));
    ASSERT_FALSE(manager->lastFailure()) << manager->lastFailure()->message.text().toStdString();
    // With the whole stem the output would take 246 + 11 = 257 bytes; one character less gives 243
    // + 11 = 254.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("已压缩/") + QString(81, QChar(0x957F)) + QStringLiteral("-tessel.mp4"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("已处理/") + stem + QStringLiteral(".mkv"))));
}

TEST_F(WatchRealRunTest, PartialDownloadsWaitAndUnreadableFilesFailUntilCleared)
{
    enable(WatchAction::remux(QStringLiteral("mkv")), false);
    auto manager = makeManager(*engine, *queue);
    const QString download = path(QStringLiteral("待处理/x.mp4.crdownload"));
    ASSERT_TRUE(QFile::copy(fixture, download));
    // The suffix gets it past the name check and the content makes the probe fail.
    watchtest::makeFile(path(QStringLiteral("待处理/bad.mp4")), QByteArray(4096, '\x13'));

    ASSERT_TRUE(watchtest::waitUntil([&] { return manager->lastFailure().has_value(); }, 60000));
    EXPECT_EQ(manager->lastFailure()->filename, QStringLiteral("bad.mp4"));
    EXPECT_TRUE(manager->lastFailure()->message.text().startsWith(QStringLiteral("读取媒体信息失败：")));
    EXPECT_TRUE(queue->jobs().isEmpty());
    EXPECT_FALSE(manager->pending().contains(download));

    ASSERT_TRUE(QFile::rename(download, path(QStringLiteral("待处理/x.mp4"))));
    ASSERT_TRUE(watchtest::waitUntil([&] { return manager->processedKeys().size() == 1; }, 60000));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("已压缩/x-tessel.mkv"))));

    // Until then the failed key keeps bad.mp4 from being looked at again.
    manager->clearFailures();
    ASSERT_TRUE(watchtest::waitUntil(
        [&] { return manager->pending().contains(path(QStringLiteral("待处理/bad.mp4"))); }));
}

// Output folders swapped for links after the names were reserved, one while
// its job waits in the queue and one while its job runs: neither output
// lands through the link, and the file there is kept.
TEST_F(WatchRealRunTest, AnOutputFolderSwappedForALinkReceivesNothing)
{
    // ffmpeg as the engine runs it, once the test lets it start.
    ASSERT_TRUE(holdFFmpeg(Hold::beforeStart));

    // Holds files under the very names the outputs have, so a write through the link would change
    // them.
    const QString victims = root.filePath(QStringLiteral("elsewhere"));
    for (const char *name : {"c-tessel.mp4", "d-tessel.mp4"})
        watchtest::makeFile(victims + QLatin1Char('/') + QString::fromLatin1(name), "precious");
    enable(WatchAction::remux(QStringLiteral("mp4")), false);
    auto manager = makeManager(*heldEngine, *heldQueue);
    for (const char *file : {"x/c.mkv", "y/d.mkv"}) {
        const QString copy = path(QStringLiteral("待处理/") + QString::fromLatin1(file));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).path()));
        ASSERT_TRUE(QFile::copy(fixture, copy));
    }
    // Two jobs and the marker mean that both names are reserved and one ffmpeg is held while the
    // other job waits, which is the moment to swap.
    ASSERT_TRUE(watchtest::waitUntil([&] { return heldQueue->jobs().size() == 2 && QFile::exists(reached); }, 60000));

    for (const char *folder : {"x", "y"}) {
        const QString output = path(QStringLiteral("已压缩/") + QString::fromLatin1(folder));
        // The real folder lives on as x-moved or y-moved while the old path now leads to
        // elsewhere.
        ASSERT_TRUE(QDir().rename(output, output + QStringLiteral("-moved")));
        ASSERT_TRUE(QFile::link(victims, output));
    }
    watchtest::makeFile(go);
    ASSERT_TRUE(watchtest::waitUntil([&] { return manager->failedKeys().size() == 2; }, 60000));

    for (const char *name : {"c-tessel.mp4", "d-tessel.mp4"})
        EXPECT_EQ(testsupport::readFile(victims + QLatin1Char('/') + QString::fromLatin1(name)), "precious") << name;
    // Hidden files are listed too, so a partial under a dotted name would be counted.
    EXPECT_EQ(QDir(victims).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no partial is left there";
    for (const char *name : {"c.mkv", "d.mkv"}) {
        const auto activity = activityFor(*manager, QString::fromLatin1(name));
        ASSERT_TRUE(activity) << name;
        EXPECT_TRUE(activity->message.text().contains(QStringLiteral("目标文件夹在处理期间被移走或替换"))) << activity->message.text().toStdString();
    }
    // The real folders keep no empty file that looks like an output.
    for (const char *folder : {"x-moved", "y-moved"}) {
        const QDir moved(path(QStringLiteral("已压缩/") + QString::fromLatin1(folder)));
        EXPECT_EQ(moved.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList())
            << folder;
    }
}

// The whole output folder swapped for a link once ffmpeg has written the
// partial: the job names the swap, not what it then fails to read through
// the link, and the real folder keeps neither the partial nor the empty
// file that held the name.
TEST_F(WatchRealRunTest, AnOutputFolderSwappedAsTheJobEndsIsNamedAndLeftClean)
{
    ASSERT_TRUE(holdFFmpeg(Hold::beforeExit));

    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    enable(WatchAction::remux(QStringLiteral("mp4")), false);
    auto manager = makeManager(*heldEngine, *heldQueue);
    ASSERT_TRUE(QFile::copy(fixture, path(QStringLiteral("待处理/c.mkv"))));
    // The marker is made after ffmpeg has ended, so its output is in the folder before the swap.
    ASSERT_TRUE(watchtest::waitUntil([&] { return QFile::exists(reached); }, 60000));

    const QString output = path(QStringLiteral("已压缩"));
    const QString real = path(QStringLiteral("已压缩-real"));
    ASSERT_TRUE(QDir().rename(output, real));
    ASSERT_TRUE(QFile::link(elsewhere, output));
    ASSERT_FALSE(QDir(real).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "ffmpeg wrote nothing";
    watchtest::makeFile(go);
    ASSERT_TRUE(watchtest::waitUntil([&] { return manager->lastFailure().has_value(); }, 60000));

    EXPECT_EQ(manager->lastFailure()->filename, QStringLiteral("c.mkv"));
    EXPECT_TRUE(manager->lastFailure()->message.text().contains(QStringLiteral("目标文件夹在处理期间被移走或替换")))
        << manager->lastFailure()->message.text().toStdString();
    // The path 已压缩 now leads to elsewhere, so clearing the real folder cannot go by that path.
    EXPECT_EQ(QDir(real).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
}

// The empty file that holds an output's name is the one thing the output
// may replace: written into by someone else while the job waited, it is
// theirs, and the job fails with the reason instead.
TEST_F(WatchRealRunTest, AReservedNameSomeoneWroteIntoIsNotReplaced)
{
    ASSERT_TRUE(holdFFmpeg(Hold::beforeStart));
    enable(WatchAction::remux(QStringLiteral("mp4")), false);
    auto manager = makeManager(*heldEngine, *heldQueue);
    ASSERT_TRUE(QFile::copy(fixture, path(QStringLiteral("待处理/c.mkv"))));
    ASSERT_TRUE(watchtest::waitUntil([&] { return QFile::exists(reached); }, 60000));

    const QString output = path(QStringLiteral("已压缩/c-tessel.mp4"));
    ASSERT_EQ(QFileInfo(output).size(), 0) << "the name is held by an empty file";
    {
        // The block closes the file and so writes its buffer out before ffmpeg is let go.
        QFile theirs(output);
        ASSERT_TRUE(theirs.open(QIODevice::WriteOnly | QIODevice::Append));
        theirs.write("someone else's output");
    }
    watchtest::makeFile(go);
    ASSERT_TRUE(watchtest::waitUntil([&] { return manager->lastFailure().has_value(); }, 60000));

    EXPECT_TRUE(manager->lastFailure()->message.text().contains(QStringLiteral("「c-tessel.mp4」已经存在")))
        << manager->lastFailure()->message.text().toStdString();
    EXPECT_EQ(testsupport::readFile(output), "someone else's output");
    EXPECT_EQ(QDir(path(QStringLiteral("已压缩"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("c-tessel.mp4")})
        << "no partial is left";
}

TEST_F(WatchRunFixture, FallsBackToPollingWhenEventsAreUnavailable)
{
    enable(WatchAction::remux(QStringLiteral("mp4")), false);
    queuetest::FakeEngine engine;
    QueueManager queue(engine);
    WatchFolderManager::Services services;
    // Claims a FUSE file system for whatever path is asked about, which makes the manager poll
    // instead of relying on events.
    services.fileSystemType = [](const QString &) { return std::optional<long>(DirectoryWatcher::fuseMagic); };
    services.probe = [](const QUrl &) { return clipMetadata(10); };
    auto manager = makeManager(engine, queue, std::move(services));
    EXPECT_TRUE(manager->isActive());
    EXPECT_TRUE(manager->isPolling());
    EXPECT_EQ(manager->statusText(), QStringLiteral("系统文件事件不可用，已降级为每 5 秒轮询"));
    // Lets the scan made at the start go by, so late.mp4 has to be found by a later poll.
    watchtest::waitUntil([&] { return !manager->isScanScheduled(); });

    watchtest::makeFile(path(QStringLiteral("待处理/late.mp4")));
    ASSERT_TRUE(watchtest::waitUntil([&] { return engine.count() == 1; }));

    manager->setEnabled(false);
    EXPECT_FALSE(manager->isPolling());
    EXPECT_EQ(manager->statusText(), QStringLiteral("自动处理已关闭"));
}
