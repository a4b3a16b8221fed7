/*
 * Runs the model downloader against two fake hubs, hf and ms, and checks what ends up on disk, in
 * the requests, in the log and in the events. The fixture points both sources at its hubs,
 * registers files on them and records events and pauses. Tests then script faults or leave partial
 * files behind before they start a download. Most go through download(), while the retry and race
 * tests call downloadFile and raceSources directly to see their outcomes. Progress, tuning and
 * cancellation belong to the fixture, so what one step sets stays in force for later steps of the
 * same test.
 */
#include "FakeModelHub.h"
#include "LogRecorder.h"
#include "ModelTestEnvironment.h"
#include "TestSupport.h"
#include "models/LocalModelDownloader.h"
#include "models/LocalModelPartFiles.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <iostream>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::FakeModelHub;
using Fault = FakeModelHub::Fault;
using FaultKind = FakeModelHub::Fault::Kind;
using namespace LocalModelDownloader;
using EventKind = LocalModelDownloadEvent::Kind;

namespace {

// Gives an existing file a second name through link(2), so both names share one inode. It returns
// false if the new name is already taken or the file system refuses.
bool hardLink(const QString &existing, const QString &name)
{
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(name).constData()) == 0;
}

// Uses lstat, so a symbolic link reports its own inode and not that of its target. 0 means the
// path could not be read.
ino_t inodeOf(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// The number of names the file has, again without following a symbolic link; 0 if the path can't
// be read. A file without further hard links gives 1.
nlink_t linkCount(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_nlink : 0;
}

struct RecordedEvent {
    QString path;
    LocalModelDownloadEvent event;
};

// GoogleTest builds a new fixture for each test, so hubs, log and recorded lists start out empty.
// The callbacks set in SetUp capture this and append to plain vectors, so they suit downloads that
// run on the test's own thread.
class DownloaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hubs' addresses must be in place before a download builds its URLs, otherwise
        // requests would go elsewhere than to the two fake servers.
        environment.setHubs(hf.baseUrl(), ms.baseUrl());
        // With no value for the free space the disk check doesn't stop a download, so only the
        // test that sets a number depends on it.
        environment.setFreeBytes(std::nullopt);
        folder = environment.scratch(QStringLiteral("model"));
        tuning = quickTuning(log.function());
        // Low enough for tiny test files: one of 4999 bytes stays below the race threshold, one of
        // 5000 reaches it.
        tuning.raceThresholdBytes = 5000;
        tuning.onEvent = [this](const QString &path, const LocalModelDownloadEvent &event) {
            events.push_back({path, event});
        };
        // Only notes the length of the pause. It doesn't replace the wait, which still takes
        // place.
        tuning.onPause = [this](double seconds) { pauses.push_back(seconds); };
    }

    void TearDown() override
    {
        if (HasFailure()) {
            for (const auto &line : log.lines())
                std::cerr << line.message.toStdString() << '\n';
        }
    }

    // Registers the file on both hubs under the paths that the repositories h/r and m/r lead to,
    // then returns the matching catalogue entry. Both sources use the same remote name and size,
    // so either can deliver it.
    LocalModelFile file(const QString &name, qint64 size)
    {
        hf.addFile("/h/r/resolve/main/" + name.toUtf8(), size);
        ms.addFile("/models/m/r/resolve/master/" + name.toUtf8(), size);
        return LocalModelFile{name, size, {QStringLiteral("h/r"), QStringLiteral("m/r")}, name, std::nullopt};
    }
    QString at(const QString &name) const { return QDir(folder).filePath(name); }
    // Each source has a partial file of its own for the same target, so bytes from two hubs never
    // mix in one file.
    QString partOf(const QString &name, LocalModelSource source) const
    {
        return LocalModelPartFiles::partFilePath(at(name), source);
    }

    // An empty result means success. Progress and cancellation are the fixture's, so a second run
    // in the same test goes on with the same objects.
    std::optional<DownloadError> run(const std::vector<LocalModelFile> &files)
    {
        return download(files, folder, progress, tuning, cancellation);
    }

    ScopedModelEnvironment environment;
    FakeModelHub hf;
    FakeModelHub ms;
    QString folder;
    testsupport::LogRecorder log;
    LocalModelDownloadTuning tuning;
    LocalDownloadProgress progress;
    DownloadCancellation cancellation;
    std::vector<RecordedEvent> events;
    std::vector<double> pauses;
};

} // namespace

TEST_F(DownloaderTest, PresentFilesNeedNoRequestAndTheDiskCheckHasAMargin)
{
    const auto files = std::vector{file("a.bin", 1000), file("b.bin", 200)};
    ASSERT_TRUE(writePattern(at("a.bin"), 1000));
    ASSERT_TRUE(writePattern(at("b.bin"), 200));
    EXPECT_FALSE(run(files));
    EXPECT_EQ(hf.server().requestCount() + ms.server().requestCount(), 0);
    // Files already present count as done: 1000 + 200 bytes.
    EXPECT_EQ(progress.snapshot().doneBytes, 1200);

    // 1,000 bytes still to fetch, less 20 already in a partial file.
    QFile::remove(at("a.bin"));
    ASSERT_TRUE(writePattern(partOf("a.bin", LocalModelSource::modelScope), 20));
    // One byte less than needed. 1000 - 20 = 980 bytes are still to come, and the margin is added
    // on top; the issue reports both the need and the amount available. With exactly 980 plus the
    // margin the same download goes through, so the limit itself is allowed.
    environment.setFreeBytes(980 + diskMarginBytes - 1);
    const auto full = run(files);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->modelError.issue, LocalDownloadIssue::diskFull(980 + diskMarginBytes, 980 + diskMarginBytes - 1));
    EXPECT_EQ(hf.server().requestCount() + ms.server().requestCount(), 0);
    environment.setFreeBytes(980 + diskMarginBytes);
    EXPECT_FALSE(run(files));
    EXPECT_TRUE(FakeModelHub::holdsPattern(at("a.bin"), 1000));
}

TEST_F(DownloaderTest, ResumesTheLargestPartialFileOnItsSourceAlone)
{
    const auto files = std::vector{file("a.bin", 1000)};
    // Three leftovers compete. The final file is one byte short, so it counts as missing and is
    // replaced, and of the two partial files the larger one, 20 bytes from ModelScope, decides the
    // source.
    ASSERT_TRUE(writePattern(at("a.bin"), 999)); // a leftover one byte short
    ASSERT_TRUE(writePattern(partOf("a.bin", LocalModelSource::huggingFace), 10));
    ASSERT_TRUE(writePattern(partOf("a.bin", LocalModelSource::modelScope), 20));
    EXPECT_FALSE(run(files));
    EXPECT_TRUE(FakeModelHub::holdsPattern(at("a.bin"), 1000));
    // A partial file rules out the race, although this is the first file: only the hub that owns
    // the partial file is asked.
    EXPECT_EQ(hf.server().requestCount(), 0);
    ASSERT_EQ(ms.server().requestCount(), 1);
    // The 20 bytes on disk are offsets 0 to 19, so the request starts at 20.
    EXPECT_EQ(ms.server().requests().first().header("range"), "bytes=20-");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event.kind, EventKind::resumed);
    EXPECT_EQ(events[0].event.source, LocalModelSource::modelScope);
    EXPECT_EQ(events[0].event.offset, 20);
    EXPECT_EQ(log.messagesStartingWith("[models] a.bin 在 ModelScope 上从 20 字节续传").size(), 1);
    // The smaller partial file from the other source is removed once the file is complete.
    EXPECT_FALSE(QFileInfo::exists(partOf("a.bin", LocalModelSource::huggingFace)));

    // A complete partial file becomes the final file without a request.
    QFile::remove(at("a.bin"));
    ASSERT_TRUE(writePattern(partOf("a.bin", LocalModelSource::huggingFace), 1000));
    EXPECT_FALSE(run(files));
    EXPECT_EQ(hf.server().requestCount(), 0);
    EXPECT_TRUE(FakeModelHub::holdsPattern(at("a.bin"), 1000));
}

TEST_F(DownloaderTest, RacesTheFirstAndLargeFilesAndKeepsTheSourceForSmallOnes)
{
    hf.setChunkSize(1000);
    // The delay before ModelScope's first byte lets Hugging Face finish the one-byte file first,
    // which fixes the winner of the first race.
    ms.script({Fault::of(FaultKind::slowFirstByte, 3000)});
    // One file for each rule: the first is raced whatever its size, 4999 bytes is below the
    // threshold and stays with the source that won, and 5000 is exactly at the threshold and is
    // raced again.
    const auto files = std::vector{file("first.bin", 1), file("small.bin", 4999), file("large.bin", 5000)};
    EXPECT_FALSE(run(files));
    for (const auto &f : files)
        EXPECT_TRUE(FakeModelHub::holdsPattern(at(f.relativePath), f.size)) << f.relativePath.toStdString();
    QStringList hfPaths;
    for (const auto &request : hf.server().requests())
        hfPaths << QString::fromUtf8(request.path.mid(request.path.lastIndexOf('/') + 1));
    QStringList msPaths;
    for (const auto &request : ms.server().requests())
        msPaths << QString::fromUtf8(request.path.mid(request.path.lastIndexOf('/') + 1));
    // One request per file, also for the raced ones: the winner's transfer runs on to the end and
    // isn't started again after the decision.
    EXPECT_EQ(hfPaths, QStringList({"first.bin", "small.bin", "large.bin"}));
    EXPECT_TRUE(msPaths.contains("first.bin"));
    EXPECT_FALSE(msPaths.contains("small.bin"));
    EXPECT_FALSE(log.messagesStartingWith("[models] 竞速 first.bin：").isEmpty());
    EXPECT_TRUE(log.messagesStartingWith("[models] 竞速 first.bin：").first().endsWith(" → 选 Hugging Face（先下完）"));
    EXPECT_FALSE(log.messagesStartingWith("[models] 竞速 large.bin：").isEmpty());
    EXPECT_FALSE(log.messagesStartingWith("[models] small.bin 单源 Hugging Face HTTP 200").isEmpty());
    // The losing side must leave no partial file behind, or a later run could take it for
    // something to resume.
    for (const auto &f : files)
        EXPECT_FALSE(QFileInfo::exists(partOf(f.relativePath, LocalModelSource::modelScope)));
}

TEST_F(DownloaderTest, RetriesWithGrowingPausesThenSwitchesSource)
{
    const LocalModelFile f = file("a.bin", 1000);
    // Five failures use up the first attempt and its four retries, so the next request has to go
    // to the other source.
    hf.script({Fault::ofStatus(503), Fault::ofStatus(503), Fault::ofStatus(503), Fault::ofStatus(503),
               Fault::ofStatus(503)});
    QNetworkAccessManager manager;
    // downloadFile is called here without download() around it, so the test makes the target
    // folder itself.
    QDir().mkpath(folder);
    std::vector<QString> notices;
    // Takes the place of the fixture's callback and so has to record the pause itself. The notice
    // is read at this moment because it is replaced on the next retry and gone once bytes arrive.
    tuning.onPause = [&](double seconds) {
        pauses.push_back(seconds);
        notices.push_back(progress.snapshot().notice.value_or(LocalizedMessage()).text());
    };
    const FileOutcome outcome = downloadFile(&manager, f, at("a.bin"), LocalModelSource::huggingFace, progress, tuning,
                                             cancellation);
    ASSERT_FALSE(outcome.error);
    EXPECT_EQ(outcome.source, LocalModelSource::modelScope);
    // The pause grows by one step per retry: 1, 2, 3 and 4 times 0.01 seconds. There is no fifth
    // pause, as the switch of source follows at once.
    EXPECT_EQ(pauses, (std::vector<double>{0.01, 0.02, 0.03, 0.04}));
    EXPECT_EQ(notices, (std::vector<QString>{"下载服务器暂时不可用（HTTP 503），正在重试 1/4…",
                                             "下载服务器暂时不可用（HTTP 503），正在重试 2/4…",
                                             "下载服务器暂时不可用（HTTP 503），正在重试 3/4…",
                                             "下载服务器暂时不可用（HTTP 503），正在重试 4/4…"}));
    // The other source delivered the file: the switch's notice gave way to the bytes.
    EXPECT_FALSE(progress.snapshot().notice);
    EXPECT_EQ(log.messagesStartingWith("[models] 换源 a.bin：Hugging Face 重试用完（http503）→ ModelScope，这个文件从 0 开始").size(), 1);
    // Retries on the same source raise no event; only the switch does.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event.kind, EventKind::switchedSource);
    EXPECT_EQ(events[0].event.from, LocalModelSource::huggingFace);
    EXPECT_TRUE(FakeModelHub::holdsPattern(at("a.bin"), 1000));
}

TEST_F(DownloaderTest, BothSourcesExhaustedGiveTheSpecificIssue)
{
    const auto files = std::vector{file("a.bin", 1000)};
    // The 40 sent along with status 429 comes back as 40.0 in the issue. As the first file is
    // raced, both hubs are asked and both refuse.
    hf.script({Fault::ofStatus(429, "40")});
    ms.script({Fault::ofStatus(404)});
    const auto error = run(files);
    ASSERT_TRUE(error);
    // The overall issue is the rate limit with its waiting time, not the 404. Both reasons stay
    // available in sourceFailures, Hugging Face first.
    EXPECT_EQ(error->modelError.issue, LocalDownloadIssue::rateLimited(40.0));
    EXPECT_EQ(error->modelError.sourceFailures,
              (QList<LocalModelSourceFailure>{{LocalModelSource::huggingFace, LocalDownloadIssue::rateLimited(40.0)},
                                              {LocalModelSource::modelScope, LocalDownloadIssue::requestRejected(404)}}));
    // Neither answer is retried on the same source, so no pause occurs, and the 40 seconds are
    // reported instead of waited out.
    EXPECT_TRUE(pauses.empty());
}

TEST_F(DownloaderTest, AFatalWriteErrorEndsTheDownloadAtOnce)
{
    // The final name fits, its partial file's name (8 bytes longer) does not.
    const QString name = QString(250, u'a');
    const auto files = std::vector{file(name, 1000)};
    const auto error = run(files);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->modelError.issue, LocalDownloadIssue::of(LocalDownloadIssue::Kind::writeFailed));
    // The cause is the local disk, so another attempt would fail in the same way. No retry pause
    // may occur.
    EXPECT_TRUE(pauses.empty());
}

TEST_F(DownloaderTest, OnlyARegularPartialFileIsResumedOrPromoted)
{
    const auto files = std::vector{file("a.bin", 1000)};
    QDir().mkpath(folder);
    const QString elsewhere = environment.scratch("elsewhere");
    // place puts something other than an ordinary partial file at the given path. The download has
    // to clear it away, fetch the file itself and leave the file called elsewhere untouched.
    struct Case {
        const char *name;
        std::function<bool(const QString &part)> place;
    };
    const QList<Case> cases{
        // Would be renamed into place as it is, leaving a.bin a link.
        {"link to a whole file", [&](const QString &part) {
             return writePattern(elsewhere, 1000) && QFile::link(elsewhere, part);
         }},
        {"link to a part", [&](const QString &part) {
             return writePattern(elsewhere, 10) && QFile::link(elsewhere, part);
         }},
        // A second name of another file: promoted, the model would be that
        // file; resumed, the download would append into it.
        {"hard link to a whole file", [&](const QString &part) {
             return writePattern(elsewhere, 1000) && hardLink(elsewhere, part);
         }},
        {"hard link to a part", [&](const QString &part) {
             return writePattern(elsewhere, 10) && hardLink(elsewhere, part);
         }},
        {"folder", [&](const QString &part) {
             return QDir().mkpath(part + "/inner") && writePattern(part + "/inner/x", 5);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the a.bin of the case before would count as present, and the next case
        // would pass without a download. Removing elsewhere makes each case start with a new file
        // there.
        QFile::remove(at("a.bin"));
        QFile::remove(elsewhere);
        const QString part = partOf("a.bin", LocalModelSource::huggingFace);
        ASSERT_TRUE(c.place(part));
        // Stays empty for the folder case, which has no file elsewhere; the checks on that file
        // are then skipped.
        const QByteArray before = QFileInfo::exists(elsewhere) ? testsupport::readFile(elsewhere) : QByteArray();

        EXPECT_FALSE(run(files));
        const QFileInfo result(at("a.bin"));
        EXPECT_FALSE(result.isSymLink());
        EXPECT_TRUE(FakeModelHub::holdsPattern(at("a.bin"), 1000));
        // exists() follows a link and is false for one whose target is gone, so isSymLink is asked
        // as well to notice a dangling link.
        EXPECT_FALSE(QFileInfo(part).exists() || QFileInfo(part).isSymLink());
        if (!before.isEmpty()) {
            EXPECT_EQ(testsupport::readFile(elsewhere), before) << "written through the link";
            // The content can't tell the two apart, since both hold the same pattern. Only the
            // inode shows whether a.bin is a new file or a second name of elsewhere.
            EXPECT_NE(inodeOf(at("a.bin")), inodeOf(elsewhere)) << "the model is the other file";
            // Back to a single name: the hard link at the partial path is gone, and a.bin did not
            // become another one.
            EXPECT_EQ(linkCount(elsewhere), 1);
        }
    }
}

TEST_F(DownloaderTest, CancellingDuringAPauseKeepsThePartialFile)
{
    const auto files = std::vector{file("a.bin", 1000)};
    // The partial file ties the download to Hugging Face without a race, so the dropped connection
    // leads straight to a retry pause.
    ASSERT_TRUE(writePattern(partOf("a.bin", LocalModelSource::huggingFace), 100));
    hf.script({Fault::of(FaultKind::drop, 200)});
    // Makes the pause far longer than the 50 ms until the cancellation, so the cancellation falls
    // inside it. The timer fires only because the wait keeps this thread's event loop running.
    tuning.retryDelayStep = 30.0;
    tuning.onPause = [this](double) { QTimer::singleShot(50, [this] { cancellation.cancel(); }); };
    const auto error = run(files);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isCancellation());
    // Cancelling keeps what was fetched, so a later download can resume there.
    EXPECT_TRUE(QFileInfo::exists(partOf("a.bin", LocalModelSource::huggingFace)));
}

TEST_F(DownloaderTest, RaceRules)
{
    QNetworkAccessManager manager;
    QDir().mkpath(folder);
    // Runs a single race without the retries and the change of source that surround it in a full
    // download. The tuning is read at each call, so the blocks below can change it in between.
    const auto race = [&](const LocalModelFile &f) {
        return raceSources(&manager, allSources(), f, at(f.relativePath), progress, tuning, cancellation);
    };
    // The last log line about the race of this file, or an empty string if there was none; its
    // ending names the winner and the reason.
    const auto decision = [&](const QString &name) {
        const QStringList lines = log.messagesStartingWith("[models] 竞速 " + name + "：");
        return lines.isEmpty() ? QString() : lines.last();
    };

    {
        SCOPED_TRACE("more bytes");
        const LocalModelFile f = file("more.bin", 2000000);
        // Per unit of delay Hugging Face sends 1000 / 200 = 5 bytes and ModelScope 65536 / 20,
        // about 3277. ModelScope is therefore clearly ahead when the race is decided, and the size
        // keeps either from finishing before that.
        hf.setChunkSize(1000);
        hf.setChunkDelay(200);
        ms.setChunkSize(64 * 1024);
        ms.setChunkDelay(20);
        const RaceOutcome outcome = race(f);
        EXPECT_EQ(outcome.winner, LocalModelSource::modelScope);
        EXPECT_TRUE(decision("more.bin").endsWith(" → 选 ModelScope（收到的字节更多）")) << decision("more.bin").toStdString();
        // raceSources leaves the complete file under the winner's partial name. Giving it the
        // final name is up to the caller.
        EXPECT_TRUE(FakeModelHub::holdsPattern(partOf("more.bin", LocalModelSource::modelScope), f.size));
        EXPECT_FALSE(QFileInfo::exists(partOf("more.bin", LocalModelSource::huggingFace)));
    }
    {
        SCOPED_TRACE("other failed");
        const LocalModelFile f = file("other.bin", 1000);
        // The hubs keep their settings from block to block, so the delays of the race before have
        // to be cleared.
        hf.setChunkDelay(0);
        ms.setChunkDelay(0);
        // Hugging Face is still silent when ModelScope answers 404. It wins because the other side
        // failed, not because of its bytes, and the loser's failure is still reported next to the
        // winner.
        hf.script({Fault::of(FaultKind::slowFirstByte, 1500)});
        ms.script({Fault::ofStatus(404)});
        const RaceOutcome outcome = race(f);
        EXPECT_EQ(outcome.winner, LocalModelSource::huggingFace);
        EXPECT_TRUE(decision("other.bin").endsWith("（另一个源出错）"));
        ASSERT_EQ(outcome.failures.size(), 1);
        EXPECT_EQ(outcome.failures[0].source, LocalModelSource::modelScope);
    }
    {
        SCOPED_TRACE("both fail");
        const LocalModelFile f = file("both.bin", 1000);
        hf.script({Fault::of(FaultKind::drop, 300)});
        ms.script({Fault::of(FaultKind::drop, 200)});
        const RaceOutcome outcome = race(f);
        EXPECT_FALSE(outcome.winner);
        EXPECT_TRUE(decision("both.bin").endsWith(" → 两个源都没下成"));
        ASSERT_EQ(outcome.failures.size(), 2);
        EXPECT_EQ(outcome.failures[0].source, LocalModelSource::huggingFace);
        // Without a winner neither side is thrown away: both partial files stay for a later
        // attempt.
        EXPECT_TRUE(QFileInfo::exists(partOf("both.bin", LocalModelSource::huggingFace)));
        EXPECT_TRUE(QFileInfo::exists(partOf("both.bin", LocalModelSource::modelScope)));
    }
    {
        SCOPED_TRACE("tie, then the winner stalls");
        const LocalModelFile f = file("tie.bin", 100000);
        // Each hub sends 100 bytes and then waits for a very long time, so both stand at 100 when
        // the race is decided. With equal counts Hugging Face is chosen.
        hf.setChunkSize(100);
        ms.setChunkSize(100);
        hf.setChunkDelay(60000);
        ms.setChunkDelay(60000);
        // The order of the two times matters: the decision at 0.8 seconds must come before the
        // request timeout of 2 seconds, or both sides would fail before a winner is picked.
        tuning.raceDecisionDelay = 0.8;
        tuning.makeSession = [] {
            DownloadSessionSettings settings;
            settings.requestTimeout = 2.0;
            return settings;
        };
        const RaceOutcome outcome = race(f);
        // A decision was logged, yet the outcome has no winner, because the chosen source timed
        // out before the file was complete. Callers must go by the outcome.
        EXPECT_FALSE(outcome.winner);
        EXPECT_TRUE(decision("tie.bin").endsWith(" → 选 Hugging Face（收到的字节更多）")) << decision("tie.bin").toStdString();
        EXPECT_EQ(log.messagesStartingWith("[models] tie.bin 竞速胜出后中断：Hugging Face").size(), 1);
        ASSERT_FALSE(outcome.failures.isEmpty());
        EXPECT_EQ(outcome.failures.last().source, LocalModelSource::huggingFace);
        EXPECT_TRUE(QFileInfo::exists(partOf("tie.bin", LocalModelSource::huggingFace)));
        // The loser's partial file was already dropped at the decision, so only the chosen
        // source's bytes can be resumed.
        EXPECT_FALSE(QFileInfo::exists(partOf("tie.bin", LocalModelSource::modelScope)));
    }
    {
        SCOPED_TRACE("cancelled");
        const LocalModelFile f = file("cancel.bin", 100000);
        // Pushes the decision out of reach, and the default session settings replace the 2 second
        // timeout set above. With both hubs still stalling after their first chunk, only the
        // cancellation can end this race.
        tuning.raceDecisionDelay = 600.0;
        tuning.makeSession = [] { return DownloadSessionSettings{}; };
        // Cancels once both partial files exist, so the checks below concern a race with bytes on
        // both sides. This block comes last because the cancellation object is shared and stays
        // cancelled.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QFileInfo::exists(partOf("cancel.bin", LocalModelSource::huggingFace))
                && QFileInfo::exists(partOf("cancel.bin", LocalModelSource::modelScope)))
                cancellation.cancel();
        });
        watch.start(10);
        const RaceOutcome outcome = race(f);
        EXPECT_FALSE(outcome.winner);
        EXPECT_TRUE(cancellation.isCancelled());
        EXPECT_TRUE(QFileInfo::exists(partOf("cancel.bin", LocalModelSource::huggingFace)));
        EXPECT_TRUE(QFileInfo::exists(partOf("cancel.bin", LocalModelSource::modelScope)));
    }
}

// The SenseVoice files at their real sizes from two hubs; the serving hub dies
// half way and comes back while the downloader pauses, and the download
// resumes from the partial file.
TEST_F(DownloaderTest, SenseVoiceEndToEndSurvivesAHubRestart)
{
    const auto modelFiles = LocalModels::files(LocalModelID::senseVoice);
    for (const LocalModelFile &f : modelFiles) {
        for (LocalModelSource source : allSources()) {
            FakeModelHub &hub = source == LocalModelSource::huggingFace ? hf : ms;
            // The path is taken from the address the downloader itself will build, so names that
            // differ between the hubs match without a second table.
            hub.addFile(f.source.downloadURL(f.remotePathFor(source), source)->path(QUrl::FullyEncoded).toUtf8(), f.size);
        }
    }
    hf.setChunkSize(256 * 1024);
    // With equal chunks, a delay of 5 against 40 makes Hugging Face eight times as fast, so it is
    // the likely winner of the race.
    hf.setChunkDelay(5);
    ms.setChunkSize(256 * 1024);
    ms.setChunkDelay(40);
    // The first retry pause lasts one step, a full second here, which gives the stopped hub time
    // to come back before the next attempt.
    tuning.retryDelayStep = 1.0;
    tuning.raceThresholdBytes = 32000000;
    auto shared = std::make_shared<LocalDownloadProgress>();
    // -1 means that no race has been won yet; otherwise it holds the source as a number. It is
    // atomic because the worker thread writes it while this thread polls it.
    std::atomic_int winner{-1};
    tuning.onEvent = [&winner](const QString &, const LocalModelDownloadEvent &event) {
        if (event.kind == EventKind::raceWon)
            winner = static_cast<int>(event.source);
    };
    // The fixture's callback would append to a plain vector from the worker thread. The fixture's
    // onEvent is replaced above for the same reason.
    tuning.onPause = {};
    std::optional<DownloadError> result;
    std::atomic_bool done{false};
    // result is an ordinary variable, so it is read only after the worker has been waited for.
    // done is set after it and is what the loops poll.
    QThread *worker = QThread::create([&] {
        result = download(LocalModelID::senseVoice, *shared, tuning, cancellation);
        done = true;
    });
    worker->start();

    // Whichever hub won the race (the faster one, unless the machine is very
    // busy) is the one that dies half way.
    const qint64 half = modelFiles[0].size / 2;
    // One limit of 240 seconds for both waiting loops together, not for each.
    QDeadlineTimer deadline(240000);
    while (!(winner >= 0 && shared->snapshot().doneBytes >= half) && !done && !deadline.hasExpired())
        QThread::msleep(2);
    ASSERT_FALSE(done.load()) << "the download ended before the hub could be stopped";
    const auto serving = static_cast<LocalModelSource>(winner.load());
    FakeModelHub &hub = serving == LocalModelSource::huggingFace ? hf : ms;
    hub.server().stop();
    // The hub addresses aren't set again, so the server has to return at its old one for the retry
    // to reach it.
    ASSERT_TRUE(hub.server().restart());
    while (!done && !deadline.hasExpired())
        QThread::msleep(20);
    worker->wait();
    delete worker;
    ASSERT_TRUE(done.load());
    ASSERT_FALSE(result) << result->message().toStdString();

    for (const LocalModelFile &f : modelFiles)
        EXPECT_TRUE(FakeModelHub::holdsPattern(LocalModels::filePath(LocalModelID::senseVoice, f), f.size))
            << f.relativePath.toStdString();
    // Collects the resume requests for the model file that reached the restarted hub; requests
    // without a Range header start from the beginning and are left out.
    QList<QByteArray> ranges;
    for (const auto &request : hub.server().requests()) {
        if (request.path.endsWith("model.int8.onnx") && !request.header("range").isEmpty())
            ranges << request.header("range");
    }
    ASSERT_FALSE(ranges.isEmpty());
    const QStringList resumed =
        log.messagesStartingWith("[models] model.int8.onnx 在 " + sourceLabel(serving) + " 上从 ");
    ASSERT_FALSE(resumed.isEmpty());
    // Takes the number out of the log line: everything after the first separator, then the part up
    // to the next space. A line that goes on with "20 字节续传" gives 20.
    const QString offset = resumed.first().section(QStringLiteral("上从 "), 1).section(QLatin1Char(' '), 0, 0);
    EXPECT_GT(offset.toLongLong(), 0);
    // The offset in the log and the one sent to the hub must agree, or the partial file would get
    // a gap or repeated bytes.
    EXPECT_EQ(ranges.first(), "bytes=" + offset.toUtf8() + "-") << resumed.first().toStdString();
    EXPECT_FALSE(log.messagesStartingWith("[models] 竞速 model.int8.onnx：").isEmpty());
    // Progress ends at exactly the total size, so the bytes kept across the restart were counted
    // once.
    EXPECT_EQ(shared->snapshot().doneBytes, LocalModels::totalBytes(LocalModelID::senseVoice));
}
