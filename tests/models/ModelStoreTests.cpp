/*
 * Runs LocalModelStore with a download function the tests control and checks the status, outcomes,
 * revision, log lines and files that follow. The function waits on the store's worker while the
 * test thread spins the event loop in QTest::qWaitFor, because results come back through
 * callbacks. The two sides meet in the flags of ScriptedDownload, so a test sets them before the
 * step that depends on them. The script and the log are declared before the store that calls them,
 * so they outlive it. The last test passes an empty function to reach the built-in downloader.
 */
#include "NoBusSleepInhibitor.h"
#include "FakeLogin1.h"
#include "LogRecorder.h"
#include "ModelTestEnvironment.h"
#include "PrivateBus.h"
#include "models/LocalModelStore.h"
#include "services/AppLanguage.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

using Status = LocalModelStore::Status;
using StatusKind = LocalModelStore::Status::Kind;

namespace {

// A download the test steers: it waits on the worker until the test lets it
// end, then makes the files complete (or not) and answers as scripted.
struct ScriptedDownload {
    // Atomic because the worker and the test thread touch these flags at the same time.
    std::atomic_int calls{0};
    std::atomic_bool release{false};
    std::atomic_bool makeComplete{true};
    // Not atomic, so it may change only while no download runs: the test sets it after one outcome
    // has arrived and before the next download() call.
    std::optional<DownloadError> answer;

    LocalModelStore::DownloadFunction function()
    {
        // Captures this, so the ScriptedDownload must stay alive and in place for as long as the
        // store may call the function.
        return [this](LocalModelID id, LocalDownloadProgress &progress,
                      const DownloadCancellation &cancellation) -> std::optional<DownloadError> {
            ++calls;
            progress.setTotal(LocalModels::totalBytes(id));
            // A recognisable count: the first test waits for exactly 1000 done bytes to know that
            // progress has reached the store's status.
            progress.setCurrent(1000);
            while (!release && !cancellation.isCancelled())
                QThread::msleep(5);
            // Checked again after the loop so that cancellation wins when both flags are set, and
            // no files are made.
            if (cancellation.isCancelled())
                return DownloadError::cancellation();
            if (makeComplete) {
                for (const LocalModelFile &file : LocalModels::files(id))
                    makeSparseFile(LocalModels::filePath(id, file), file.size);
            }
            // An empty answer means no error, yet the store does not take that as success: with
            // makeComplete false the outcome is still false.
            return answer;
        };
    }
};

using testsupport::noBusInhibitor;

} // namespace

TEST(ModelStore, OneDownloadPerModelHeldAwakeAndJoined)
{
    ScopedModelEnvironment environment;
    testsupport::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    testsupport::FakeLogin1 login1(bus.connect(QStringLiteral("login1")));
    ASSERT_TRUE(login1.isRegistered());
    const QDBusConnection client = bus.connect(QStringLiteral("client"));
    // The inhibitor gets its connection from this function, so its calls land on the fake login
    // service of the private bus.
    SleepInhibitor inhibitor([client] { return client; });
    ScriptedDownload script;
    testsupport::LogRecorder log;
    LocalModelStore store(script.function(), &inhibitor, log.function());

    std::vector<bool> outcomes;
    // The second request arrives while the first is open and must join it: both callbacks are
    // answered, but the function runs once.
    store.download(LocalModelID::senseVoice, [&](bool complete) { outcomes.push_back(complete); });
    store.download(LocalModelID::senseVoice, [&](bool complete) { outcomes.push_back(complete); });
    // No events have been processed since the call, so the snapshot must still be zero, whatever
    // the worker has reported by now.
    EXPECT_EQ(store.status(LocalModelID::senseVoice), Status::downloading({0, 0, std::nullopt}));
    EXPECT_TRUE(store.isDownloading(LocalModelID::senseVoice));

    ASSERT_TRUE(QTest::qWaitFor([&] { return login1.calls().size() == 1; }, 20000));
    const auto call = login1.calls().first();
    EXPECT_EQ(call.what, "sleep:idle");
    EXPECT_EQ(call.who, "Klemvo");
    EXPECT_EQ(call.why, "Downloading senseVoice");
    EXPECT_EQ(call.mode, "block");
    // Seeing the 1000 bytes proves the worker is inside the function, so the inhibitor must still
    // be held at this point.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store.status(LocalModelID::senseVoice).snapshot.doneBytes == 1000; }, 20000));
    EXPECT_FALSE(login1.isReleased(0));

    // Created after the start, so the single revision counted below belongs to the finish alone.
    QSignalSpy revision(&store, &LocalModelStore::revisionChanged);
    script.release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 2; }, 20000));
    EXPECT_EQ(outcomes, (std::vector<bool>{true, true}));
    EXPECT_EQ(script.calls.load(), 1);
    EXPECT_EQ(login1.calls().size(), 1);
    EXPECT_EQ(revision.count(), 1);
    EXPECT_EQ(store.status(LocalModelID::senseVoice), Status::of(StatusKind::downloaded));
    EXPECT_EQ(log.messagesStartingWith("模型 senseVoice 下载完成").size(), 1);
    // The release travels over the bus, so it may arrive after the callbacks and has to be waited
    // for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return login1.isReleased(0); }, 20000));

    // A complete model needs no download and changes nothing.
    QSignalSpy tasks(&store, &LocalModelStore::tasksChanged);
    // Stays false if the store answers false, so the wait below checks the outcome as well as the
    // reply.
    bool answered = false;
    store.download(LocalModelID::senseVoice, [&](bool complete) { answered = complete; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 20000));
    EXPECT_EQ(tasks.count(), 0);
    EXPECT_EQ(script.calls.load(), 1);
}

TEST(ModelStore, CancelFailureAndClearFailure)
{
    ScopedModelEnvironment environment;
    ScriptedDownload script;
    testsupport::LogRecorder log;
    LocalModelStore store(script.function(), &noBusInhibitor(), log.function());
    const LocalModelID id = LocalModelID::whisperCppMedium;

    std::optional<bool> outcome;
    store.download(id, [&](bool complete) { outcome = complete; });
    // Waits until the function has been entered, so that cancel() meets a running download and not
    // one still to start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.calls.load() == 1; }, 20000));
    // release is still false, so the cancellation is the one thing that can end the worker's loop.
    store.cancel(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
    EXPECT_FALSE(*outcome);
    // A cancelled download is no failure: the model returns to notDownloaded and no message is
    // kept.
    EXPECT_EQ(store.status(id), Status::of(StatusKind::notDownloaded));
    EXPECT_FALSE(store.failure(id));
    EXPECT_EQ(log.messagesStartingWith("模型 whisperCpp.medium 下载已取消").size(), 1);

    // With release set beforehand the next download does not wait; it makes no files and answers
    // with the 404.
    script.release = true;
    script.makeComplete = false;
    script.answer = DownloadError::model(LocalDownloadIssue::requestRejected(404));
    outcome.reset();
    store.download(id, [&](bool complete) { outcome = complete; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
    EXPECT_FALSE(*outcome);
    EXPECT_EQ(store.status(id), Status::failed(LocalDownloadIssue::requestRejected(404).userMessage()));
    // Kept as what happened: another interface language writes it anew.
    {
        // The destructor puts zhHans back when the block ends, since later expectations compare
        // Chinese text.
        struct English {
            English() { AppLanguage::apply(AppLanguage::en); }
            ~English() { AppLanguage::apply(AppLanguage::zhHans); }
        } english;
        const QString shown = store.status(id).message.text();
        EXPECT_TRUE(shown.contains(u"HTTP 404"_qs)) << shown.toStdString();
        for (const QChar c : shown)
            EXPECT_NE(c.script(), QChar::Script_Han) << shown.toStdString();
    }

    // The second clearFailure finds nothing to clear, so the revision goes up by one and not by
    // two.
    const qint64 before = store.revision();
    store.clearFailure(id);
    store.clearFailure(id);
    EXPECT_EQ(store.revision(), before + 1);
    EXPECT_EQ(store.status(id), Status::of(StatusKind::notDownloaded));

    // A stored message does not hide a complete model.
    outcome.reset();
    // The script still answers 404, which stores a failure again before the files are completed
    // without the store's help.
    store.download(id, [&](bool complete) { outcome = complete; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
    completeModel(id);
    EXPECT_TRUE(store.failure(id));
    EXPECT_EQ(store.status(id), Status::of(StatusKind::downloaded));
}

TEST(ModelStore, OutdatedTurboFolderGoesOnlyAfterACompleteDownload)
{
    ScopedModelEnvironment environment;
    ScriptedDownload script;
    script.release = true;
    testsupport::LogRecorder log;
    LocalModelStore store(script.function(), &noBusInhibitor(), log.function());
    const LocalModelID id = LocalModelID::coreMLLargeV3Turbo;
    const QString outdated = LocalModels::outdatedVersionPaths(id).first();
    // The old folder gets a subfolder, so removing it later has to work on a folder that is not
    // empty.
    ASSERT_TRUE(QDir().mkpath(outdated + "/AudioEncoder.mlmodelc"));

    // The function reports no error but leaves the files missing. That gives a false outcome and
    // notDownloaded, not failed, and the old version must survive it.
    script.makeComplete = false;
    std::optional<bool> outcome;
    store.download(id, [&](bool complete) { outcome = complete; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
    EXPECT_FALSE(*outcome);
    EXPECT_TRUE(QFileInfo::exists(outdated));
    EXPECT_EQ(store.status(id), Status::of(StatusKind::notDownloaded));

    script.makeComplete = true;
    outcome.reset();
    store.download(id, [&](bool complete) { outcome = complete; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
    EXPECT_TRUE(*outcome);
    EXPECT_FALSE(QFileInfo::exists(outdated));
    EXPECT_EQ(log.messagesStartingWith("已删除旧版本模型目录 openai_whisper-large-v3-v20240930_turbo_632MB").size(), 1);
}

TEST(ModelStore, TheRealDownloaderRefusesCoreMLWithItsReason)
{
    ScopedModelEnvironment environment;
    // The empty function makes the store fall back to its own downloader.
    LocalModelStore store({}, &noBusInhibitor(), testsupport::LogRecorder().function());
    std::optional<bool> outcome;
    store.download(LocalModelID::coreMLLargeV3, [&](bool complete) { outcome = complete; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
    EXPECT_FALSE(*outcome);
    EXPECT_EQ(store.status(LocalModelID::coreMLLargeV3).kind, StatusKind::failed);
    // The expected text is Chinese, so it depends on the interface language being zhHans here.
    EXPECT_EQ(store.status(LocalModelID::coreMLLargeV3).message.text(),
              u"CoreML 模型只能在 macOS 上运行，Linux 上无法使用"_qs);
}
