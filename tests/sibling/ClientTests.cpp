#include "SiblingTestKit.h"
#include "services/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

using Kind = TesselWhisperPhase::Kind;

// Runs one transcription to its end; the bound only catches a hang.
void transcribe(TesselWhisperClient &client, const QString &media,
                const std::optional<TranscribeChoice> &choice = std::nullopt)
{
    // The spy has to exist before the job starts. wait() counts only signals that arrive while it
    // runs, so the job must end through the event loop and not inside transcribe() itself.
    QSignalSpy ended(&client, &TesselWhisperClient::transcriptionEnded);
    client.transcribe(media, choice);
    // A failed assertion leaves only this helper; the calling test carries on with its own checks.
    ASSERT_TRUE(ended.wait(120000));
}

QString sineClip(const QTemporaryDir &folder)
{
    // The name holds Chinese characters and a space, so each test using the clip also sends such a
    // path through ffmpeg and the client.
    const QString path = folder.filePath(QStringLiteral("正弦 片段.wav"));
    const ProcessResult made = ProcessRunner::run(*ProcessRunner::ffmpegPath(),
                                                  {"-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                                                   "-ac", "2", "-ar", "44100", path});
    // An empty path reports the failure, and callers assert on it before they start a client.
    return made.exitCode == 0 ? path : QString();
}

TesselWhisperClient::CapabilityOutcome capability(TesselWhisperClient &client)
{
    QSignalSpy checked(&client, &TesselWhisperClient::capabilityChecked);
    client.checkCapability();
    // A hang gives the same value as a sibling that does not answer, so a test expecting
    // unreachable needs a further check, such as the elapsed time on the fake clock.
    if (!checked.wait(120000))
        return TesselWhisperClient::CapabilityOutcome::unreachable;
    return checked.first().first().value<TesselWhisperClient::CapabilityOutcome>();
}

} // namespace

TEST(SiblingClient, TranscribesASineClipThroughTheStandIn)
{
    QTemporaryDir folder;
    const QString clip = sineClip(folder);
    ASSERT_FALSE(clip.isEmpty());
    TesselWhisperClient client(standInEnvironment("transcribe", SiblingClock::system(), false));
    transcribe(client, clip, TranscribeChoice{"whisperCpp", "small", "auto"});

    // The message is optional, so value_or supplies an empty one for the failure text.
    ASSERT_EQ(client.phase().kind, Kind::succeeded) << client.phase().message.value_or(LocalizedMessage()).text().toStdString();
    ASSERT_EQ(client.segments().size(), 2);
    EXPECT_EQ(client.segments()[1].text, "wave");
    EXPECT_EQ(client.segments()[1].speaker, "S1");
    EXPECT_EQ(client.usedModel(), "small");
    EXPECT_EQ(client.detectedLanguage(), "en");
    EXPECT_FALSE(client.jobDir());
    EXPECT_TRUE(jobFolders().isEmpty());
    ASSERT_TRUE(client.resultSummary());
    EXPECT_TRUE(client.resultSummary()->contains(" · "));
}

TEST(SiblingClient, SegmentsEndWithTheAudioHandedOver)
{
    QTemporaryDir folder;
    const QString clip = sineClip(folder); // one second
    ASSERT_FALSE(clip.isEmpty());
    TesselWhisperClient client(standInEnvironment("pastTheEnd", SiblingClock::system(), false));
    transcribe(client, clip);

    ASSERT_EQ(client.phase().kind, Kind::succeeded) << client.phase().message.value_or(LocalizedMessage()).text().toStdString();
    const QList<TesselWhisperContract::Segment> segments = client.segments();
    ASSERT_EQ(segments.size(), 2); // those starting at the end or later are gone
    // The first segment already ends inside the one-second clip and keeps its end. The second runs
    // past it and is cut to 1.0, as is its last word.
    EXPECT_EQ(segments[0].end, 0.5);
    EXPECT_NEAR(segments[1].end, 1.0, 0.001);
    ASSERT_TRUE(segments[1].words);
    ASSERT_EQ(segments[1].words->size(), 2);
    EXPECT_NEAR(segments[1].words->at(1).end, 1.0, 0.001);
}

TEST(SiblingClient, CancelWritesTheMarkerAndTheSiblingsAnswerEndsTheJob)
{
    QTemporaryDir folder;
    const QString clip = sineClip(folder);
    ASSERT_FALSE(clip.isEmpty());
    TesselWhisperClient client(standInEnvironment("untilCancelled", SiblingClock::system(), false));
    client.cancel(); // no job yet: nothing to do
    QSignalSpy ended(&client, &TesselWhisperClient::transcriptionEnded);
    bool cancelled = false;
    // Cancels from inside the phase signal, at the first moment the job is seen running. The flag
    // keeps later phase changes, including any that cancel() itself causes, from cancelling again.
    QObject::connect(&client, &TesselWhisperClient::phaseChanged, &client, [&] {
        if (client.phase().kind == Kind::running && !cancelled) {
            cancelled = true;
            client.cancel();
        }
    });
    client.transcribe(clip);
    ASSERT_TRUE(ended.wait(120000));
    // Shows that the job really reached the running phase, so the cancelled ending comes from that
    // call.
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(client.phase().kind, Kind::cancelled);
    EXPECT_FALSE(client.jobDir());
    EXPECT_TRUE(jobFolders().isEmpty());
}

TEST(SiblingClient, TimeLimitsOnTheInjectedClock)
{
    const QString launch = "唤起超时，TesselWhisper 没有响应";
    const QString stalled = "TesselWhisper 长时间无响应，可能已卡死";
    // minElapsed is the time on the fake clock at which the job must fail: 20 seconds without a
    // launch answer, 150 without progress. Zero marks scenarios in which the sibling's own answer
    // ends the job.
    const struct {
        const char *scenario;
        QString message;
        double minElapsed;
    } cases[] = {
        {"silent", launch, 20},
        {"foreign", launch, 20},
        {"stall", stalled, 150},
        {"busy", "TesselWhisper 正忙（可能用户正在手动转录），请稍后重试", 0},
        {"modelUnavailable", "所选模型还没下载，请先在 TesselWhisper 的「模型管理」里下载后重试", 0},
        // A whole result that cannot be read will never change: no stall wait.
        {"loneSurrogate", "TesselWhisper 写回的结果文件无法读取，这次生成已中止", 0},
    };
    QTemporaryDir folder;
    const QString clip = sineClip(folder);
    ASSERT_FALSE(clip.isEmpty());
    for (const auto &c : cases) {
        // The test keeps a share of the clock to read it after the run, and each case gets a new
        // one so that times do not add up.
        auto clock = std::make_shared<FakeClock>();
        TesselWhisperClient client(standInEnvironment(c.scenario, clock));
        transcribe(client, clip);
        EXPECT_EQ(client.phase().kind, TesselWhisperPhase::Kind::failed) << c.scenario;
        EXPECT_EQ(client.phase().message.value_or(LocalizedMessage()).text(), c.message) << c.scenario;
        EXPECT_GE(clock->elapsed(), c.minElapsed) << c.scenario;
        // Together with the line above this leaves a window of one second, so a limit that fires
        // late fails as well as one that fires early.
        EXPECT_LT(clock->elapsed(), c.minElapsed + 1) << c.scenario;
        EXPECT_TRUE(jobFolders().isEmpty()) << c.scenario;
    }
}

TEST(SiblingClient, StallLimitIsStrict)
{
    // A progress record exactly 150 s old is still in time; a little older
    // fails in the very pass that reads it.
    QTemporaryDir folder;
    const QString clip = sineClip(folder);
    ASSERT_FALSE(clip.isEmpty());
    for (const double age : {150.0, 150.4}) {
        auto clock = std::make_shared<FakeClock>();
        int ticks = 0;
        // The first tick writes a progress record already dated age seconds back, and the second
        // writes a success. At 150.0 the client must still be waiting to receive that success; at
        // 150.4 it must have given up before it.
        clock->onTick = [&ticks, age](double now) {
            if (++ticks == 1)
                answerRunningJob("progress.json",
                                 {{"phase", "p"}, {"fraction", 0.5}, {"updatedAt", now - age}});
            else if (ticks == 2)
                answerRunningJob("result.json", {{"status", "succeeded"}});
        };
        TesselWhisperClient client(standInEnvironment("silent", clock));
        transcribe(client, clip);
        if (age == 150.0)
            EXPECT_EQ(client.phase().kind, Kind::succeeded);
        else
            EXPECT_EQ(client.phase(), TesselWhisperPhase::failed(localizedMessage("TesselWhisper 长时间无响应，可能已卡死")));
        EXPECT_TRUE(jobFolders().isEmpty());
    }
}

TEST(SiblingClient, AResultCaughtWhileBeingWrittenIsReadOnTheNextPass)
{
    // The contract lets a sibling write result.json in place; a read that
    // catches it cut short only waits.
    QTemporaryDir folder;
    const QString clip = sineClip(folder);
    ASSERT_FALSE(clip.isEmpty());
    auto clock = std::make_shared<FakeClock>();
    int ticks = 0;
    // Tick 1 reports progress, tick 2 leaves a cut-off result, and ticks 3 and 4 change nothing,
    // so the client meets the broken file more than once before tick 5 completes it.
    clock->onTick = [&ticks](double now) {
        ++ticks;
        if (ticks == 1) {
            answerRunningJob("progress.json", {{"phase", "p"}, {"fraction", 0.5}, {"updatedAt", now}});
        } else if (ticks == 2) {
            const auto job = runningJob();
            ASSERT_TRUE(job);
            // Raw bytes are needed because the text stops inside the status word and is not valid
            // JSON. It already carries the right job ID, so only the cut can make the client wait.
            writeRunningJobFile("result.json", R"({"contractVersion":1,"jobID":")"
                                                   + QByteArray::fromStdString(job->second) + R"(","status":"succ)");
        } else if (ticks == 5) {
            answerRunningJob("result.json", {{"status", "succeeded"}});
        }
    };
    TesselWhisperClient client(standInEnvironment("silent", clock));
    transcribe(client, clip);
    EXPECT_EQ(client.phase().kind, Kind::succeeded) << client.phase().message.value_or(LocalizedMessage()).text().toStdString();
    // Reaching tick 5 proves that the success came from the complete file.
    EXPECT_GE(ticks, 5);
}

TEST(SiblingClient, AResultNameThatIsNeverReadEndsTheJobAtOnce)
{
    // What stands at result.json's name in place of a file: whatever it
    // leads to, it is never read, so waiting would only meet the stall limit.
    QTemporaryDir folder;
    const QString clip = sineClip(folder);
    ASSERT_FALSE(clip.isEmpty());
    const QString aside = folder.filePath(QStringLiteral("aside.json"));
    const struct {
        const char *name;
        // Puts the obstacle at the result path and returns whether that worked. The job ID lets a
        // case write an answer that matches the job.
        std::function<bool(const QString &result, const std::string &jobID)> place;
    } cases[] = {
        {"link to a whole result",
         [&](const QString &result, const std::string &jobID) {
             // The link's target is a complete, matching success, so a client that followed the
             // link would succeed and fail the test. The file is closed before it is linked, which
             // flushes the whole text to disk.
             QFile file(aside);
             return file.open(QIODevice::WriteOnly)
                    && file.write(QByteArray::fromStdString(
                           nlohmann::json{{"contractVersion", 1}, {"jobID", jobID}, {"status", "succeeded"}}.dump()))
                           > 0
                    && (file.close(), QFile::link(aside, result));
         }},
        {"dangling link", [&](const QString &result, const std::string &) { return QFile::link(aside + "-gone", result); }},
        {"folder", [&](const QString &result, const std::string &) { return QDir().mkdir(result); }},
        {"pipe",
         [&](const QString &result, const std::string &) {
             // Opening a pipe for reading normally blocks until a writer appears, and none ever
             // does here.
             return ::mkfifo(QFile::encodeName(result).constData(), 0600) == 0;
         }},
        {"file over the size limit",
         [&](const QString &result, const std::string &) {
             QFile file(result);
             // resize() sets the length to 64 * 1024 * 1024 + 1 = 67108865 bytes without writing
             // any content.
             return file.open(QIODevice::WriteOnly) && file.resize(64LL * 1024 * 1024 + 1);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(aside);
        auto clock = std::make_shared<FakeClock>();
        int ticks = 0;
        bool placed = false;
        clock->onTick = [&](double now) {
            if (++ticks == 1) {
                // Fresh progress gets the client past the launch wait, so the later failure must
                // come from what stands at the result's name.
                answerRunningJob("progress.json", {{"phase", "p"}, {"fraction", 0.5}, {"updatedAt", now}});
            } else if (ticks == 2) {
                const auto job = runningJob();
                ASSERT_TRUE(job);
                placed = c.place(job->first.filePath(QStringLiteral("result.json")), job->second);
            }
        };
        TesselWhisperClient client(standInEnvironment("silent", clock));
        transcribe(client, clip);
        // Without this check, a case whose obstacle was never created would be harder to tell from
        // a client that ignored it.
        EXPECT_TRUE(placed);
        EXPECT_EQ(client.phase(), TesselWhisperPhase::failed(localizedMessage("TesselWhisper 写回的结果文件无法读取，这次生成已中止")));
        // The stall limit is 150 seconds, so ending in under 5 shows that the client gave up on
        // the name itself.
        EXPECT_LT(clock->elapsed(), 5) << "waited for the stall limit";
        EXPECT_TRUE(jobFolders().isEmpty());
    }
}

TEST(SiblingClient, FailedAudioPreparationKeepsNoFolder)
{
    TesselWhisperClient client(standInEnvironment("transcribe", std::make_shared<FakeClock>()));
    transcribe(client, "/nonexistent/片段 1.mp4");
    EXPECT_EQ(client.phase().kind, Kind::failed);
    // The message has to name the file as well as the failed step.
    EXPECT_TRUE(client.phase().message->text().startsWith("音频抽取失败："));
    EXPECT_TRUE(client.phase().message->text().contains("片段 1.mp4"));
    EXPECT_TRUE(jobFolders().isEmpty());
}

TEST(SiblingClient, CapabilityOutcomes)
{
    TesselWhisperClient ready(standInEnvironment("capabilityReady", std::make_shared<FakeClock>()));
    EXPECT_EQ(capability(ready), TesselWhisperClient::CapabilityOutcome::ok);
    ASSERT_TRUE(ready.transcribeOptions());
    EXPECT_EQ(ready.transcribeOptions()->defaultModel, "small");
    // A successful check does not move the phase back to idle.
    EXPECT_EQ(ready.phase().kind, Kind::checkingCapability);

    // No job overrides: still reachable, but nothing to choose from.
    TesselWhisperClient plain(standInEnvironment("capabilityOld", std::make_shared<FakeClock>()));
    EXPECT_EQ(capability(plain), TesselWhisperClient::CapabilityOutcome::ok);
    EXPECT_FALSE(plain.transcribeOptions());

    auto clock = std::make_shared<FakeClock>();
    TesselWhisperClient silent(standInEnvironment("silent", clock));
    EXPECT_EQ(capability(silent), TesselWhisperClient::CapabilityOutcome::unreachable);
    // The capability check gives up after the same 20 seconds as the launch wait of a
    // transcription.
    EXPECT_GE(clock->elapsed(), 20);
    EXPECT_LT(clock->elapsed(), 21);

    SiblingEnvironment missing = standInEnvironment("silent", std::make_shared<FakeClock>());
    // Replaced before the client is built from this environment, so the check finds nothing
    // installed and the phase ends idle.
    missing.installStatus = [] { return TesselWhisperDetector::InstallStatus::notInstalled; };
    TesselWhisperClient absent(missing);
    EXPECT_EQ(capability(absent), TesselWhisperClient::CapabilityOutcome::notInstalled);
    EXPECT_EQ(absent.phase().kind, Kind::idle);
    EXPECT_TRUE(jobFolders().isEmpty());
}

TEST(SiblingClient, AbandonedWaitLeavesPhaseAndFolder)
{
    QTemporaryDir folder;
    const QString clip = sineClip(folder);
    ASSERT_FALSE(clip.isEmpty());
    auto clock = std::make_shared<FakeClock>();
    TesselWhisperClient client(standInEnvironment("silent", clock));
    // Set after the client exists because the callback refers to it. The wait is abandoned on the
    // first tick, before any answer could arrive.
    clock->onTick = [&client](double) { client.abandonWait(); };
    transcribe(client, clip);
    // The end signal still arrives, since transcribe() waits for it, but the phase stays where it
    // was and the job folder is kept.
    EXPECT_EQ(client.phase().kind, Kind::waitingForLaunch);
    ASSERT_TRUE(client.jobDir());
    EXPECT_TRUE(QFileInfo::exists(*client.jobDir()));
    // The client leaves this folder in place, so the test deletes it to keep the jobFolders()
    // checks of other tests valid.
    TesselWhisperDetector::removeJobDirectory(*client.jobDir());
}
