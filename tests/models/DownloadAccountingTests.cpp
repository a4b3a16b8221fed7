/*
 * Checks the bookkeeping of a model download that can draw on two sources: the progress shown, the
 * meaning of each error, when a source is given up and which partial file is kept. Failures are
 * made by hand and passed to applyFailure, which updates one source's SourceState, the progress
 * notice and the log, and returns a value when the whole download must end. pauseAfterFailure then
 * reads the wait from that state, and finalError chooses one issue out of the states of both
 * sources. A state therefore has to be carried from one failure to the next, because the counts
 * and the furthest position live in it.
 */
#include "LogRecorder.h"
#include "ModelTestEnvironment.h"
#include "models/LocalDownloadIssue.h"
#include "models/LocalDownloadProgress.h"
#include "models/LocalModelDownloader.h"
#include "models/LocalModelPartFiles.h"
#include "models/LocalRangeFetch.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <cerrno>

using Kind = LocalDownloadIssue::Kind;
using namespace LocalModelDownloader;

namespace {

// The notice as the interface writes it now.
std::optional<QString> noticeText(LocalDownloadProgress &progress)
{
    // Takes one snapshot and works on that, so the notice that is tested is also the one that is
    // rendered.
    const std::optional<LocalizedMessage> notice = progress.snapshot().notice;
    return notice ? std::optional<QString>(notice->text()) : std::nullopt;
}

} // namespace

// The bytes shown are those of finished files plus the current one, held at the highest value so
// far and capped at the total.
TEST(DownloadProgress, DoneBytesNeverGoBackwardsNorPassTheTotal)
{
    LocalDownloadProgress progress;
    progress.setTotal(1000);
    progress.addFinished(600);
    // 600 finished and 300 current bytes make 900.
    progress.setCurrent(300);
    EXPECT_EQ(progress.snapshot().doneBytes, 900);
    // A restart drops the sum to 600, but the display stays at 900 until the new attempt passes
    // it: 350 makes 950.
    progress.setCurrent(0);
    EXPECT_EQ(progress.snapshot().doneBytes, 900);
    progress.setCurrent(350);
    EXPECT_EQ(progress.snapshot().doneBytes, 950);
    // The finished files now fill the total of 1000; another 200 would make 1200 and is cut back
    // to 1000.
    progress.addFinished(400);
    progress.setCurrent(200);
    EXPECT_EQ(progress.snapshot(), (LocalDownloadProgress::Snapshot{1000, 1000, std::nullopt}));
}

// A retry notice stands until the download gets past where it stood
// before the failure; then the bytes show again.
TEST(DownloadProgress, ARetryNoticeGoesOnceBytesAdvancePastTheFailure)
{
    LocalDownloadProgress progress;
    progress.setTotal(1000);
    // Going to 400 and back to 0 leaves 400 as the furthest point, and that is what the notice is
    // measured against, not the position at the time it is set.
    progress.setCurrent(400);
    progress.setCurrent(0);
    progress.setNotice(verbatimMessage(QStringLiteral("网络不稳定，正在重试 1/4…")));
    EXPECT_EQ(noticeText(progress), QStringLiteral("网络不稳定，正在重试 1/4…"));
    // The resumed request reads back what the part file already holds.
    progress.setCurrent(400);
    EXPECT_EQ(noticeText(progress), QStringLiteral("网络不稳定，正在重试 1/4…"));
    // 400 merely reaches the old position; 401 is the first byte of real progress and clears the
    // notice.
    progress.setCurrent(401);
    const LocalDownloadProgress::Snapshot snapshot = progress.snapshot();
    EXPECT_FALSE(snapshot.notice.has_value());
    EXPECT_EQ(snapshot.doneBytes, 401);

    // A finished file moves the position on as well.
    progress.setCurrent(0);
    progress.setNotice(verbatimMessage(QStringLiteral("正在换用另一个下载源，这个文件从头下载…")));
    // The furthest point so far is 401, and 600 finished bytes pass it without any call to
    // setCurrent.
    progress.addFinished(600);
    EXPECT_FALSE(noticeText(progress));
}

// Pairs each error with the issue the user is told about and with whether the same source is worth
// another try.
TEST(DownloadIssue, ClassifiesEveryKindOfError)
{
    struct Case {
        DownloadError error;
        // Whether the failed request asked for a later part of the file. It decides the meaning of
        // a 416: a resumed request can start again from the beginning, one that already started
        // there cannot.
        bool resumed;
        LocalDownloadIssue issue;
        bool retryable;
    };
    // Neighbouring values mark the borders. A 429 is retried when the server asks for 30 seconds
    // and not when it asks for 31; without a wait it is retried as well. 500, 502 and 503 may pass
    // with time, while 501, 505 and 404 are refusals that would come again. Among the file errors,
    // EBADF is the one that is retried.
    const QList<Case> cases{
        {DownloadError::http(408), false, LocalDownloadIssue::of(Kind::network), true},
        {DownloadError::http(425), false, LocalDownloadIssue::of(Kind::network), true},
        {DownloadError::http(416), true, LocalDownloadIssue::of(Kind::resumeRangeExpired), true},
        {DownloadError::http(416), false, LocalDownloadIssue::of(Kind::rangeUnsupported), false},
        {DownloadError::http(429, 30.0), false, LocalDownloadIssue::rateLimited(30.0), true},
        {DownloadError::http(429, 31.0), false, LocalDownloadIssue::rateLimited(31.0), false},
        {DownloadError::http(429), false, LocalDownloadIssue::rateLimited(std::nullopt), true},
        {DownloadError::http(500), false, LocalDownloadIssue::serverUnavailable(500), true},
        {DownloadError::http(502), false, LocalDownloadIssue::serverUnavailable(502), true},
        {DownloadError::http(503), false, LocalDownloadIssue::serverUnavailable(503), true},
        {DownloadError::http(501), false, LocalDownloadIssue::requestRejected(501), false},
        {DownloadError::http(505), false, LocalDownloadIssue::requestRejected(505), false},
        {DownloadError::http(511), false, LocalDownloadIssue::of(Kind::needsNetworkAuth), false},
        {DownloadError::http(404), false, LocalDownloadIssue::requestRejected(404), false},
        {DownloadError::http(302), false, LocalDownloadIssue::of(Kind::unknown), true},
        {DownloadError::fileSystem(ENOSPC), false, LocalDownloadIssue::diskFull(0, 0), false},
        {DownloadError::fileSystem(EDQUOT), false, LocalDownloadIssue::diskFull(0, 0), false},
        {DownloadError::fileSystem(EACCES), false, LocalDownloadIssue::of(Kind::noWritePermission), false},
        {DownloadError::fileSystem(EROFS), false, LocalDownloadIssue::of(Kind::noWritePermission), false},
        {DownloadError::fileSystem(EPERM), false, LocalDownloadIssue::of(Kind::noWritePermission), false},
        {DownloadError::fileSystem(ELOOP), false, LocalDownloadIssue::of(Kind::writeFailed), false},
        {DownloadError::fileSystem(EIO), false, LocalDownloadIssue::of(Kind::writeFailed), false},
        {DownloadError::fileSystem(EBADF), false, LocalDownloadIssue::of(Kind::unknown), true},
        {DownloadError::networkFailure(NetworkFailure::notConnected), false, LocalDownloadIssue::of(Kind::notConnected), true},
        {DownloadError::networkFailure(NetworkFailure::timedOut), false, LocalDownloadIssue::of(Kind::network), true},
        {DownloadError::networkFailure(NetworkFailure::networkConnectionLost), true, LocalDownloadIssue::of(Kind::network), true},
        {DownloadError::networkFailure(NetworkFailure::cancelled), false, LocalDownloadIssue::of(Kind::unknown), false},
        {DownloadError::networkFailure(NetworkFailure::badURL), false, LocalDownloadIssue::requestRejected(0), false},
        {DownloadError::networkFailure(NetworkFailure::insecureConnection), false, LocalDownloadIssue::requestRejected(0), false},
        {DownloadError::model(LocalDownloadIssue::sizeMismatch("a.part")), false, LocalDownloadIssue::sizeMismatch("a.part"), false},
    };
    for (const Case &c : cases) {
        const auto [issue, retryable] = classifyDownloadError(c.error, c.resumed);
        // The rows have no names, so the code, status and errno are printed to tell which one
        // failed.
        EXPECT_EQ(issue, c.issue) << c.issue.logCode().toStdString() << " from status " << c.error.httpStatus
                                  << " errno " << c.error.errorNumber;
        EXPECT_EQ(retryable, c.retryable) << c.issue.logCode().toStdString();
    }
}

// Pins the exact wording and the log codes, including which of them carry a number.
TEST(DownloadIssue, MessagesAndCodes)
{
    EXPECT_EQ(LocalDownloadIssue::requestRejected(404).message(),
              "下载地址被服务器拒绝（HTTP 404），两个下载源都试过了。请稍后重试；一直不行请联系我们。");
    // Status 0 means there was no HTTP answer, as for a bad URL, so the message leaves the number
    // out.
    EXPECT_EQ(LocalDownloadIssue::requestRejected(0).message(),
              "下载地址无效，两个下载源都试过了。请稍后重试；一直不行请联系我们。");
    // Sizes are in powers of ten: 5000000000 bytes read as 5 GB.
    EXPECT_EQ(LocalDownloadIssue::diskFull(5000000000, 1000000000).message(),
              "磁盘空间不足：还需要约 5 GB，当前只剩 1 GB。请清理磁盘后重试。");
    // Zero for both sizes means they are not known, as after an ENOSPC from a write, and the
    // message then gives no figures.
    EXPECT_EQ(LocalDownloadIssue::diskFull(0, 0).message(), "磁盘空间不足，无法保存模型文件。请清理磁盘后重试。");
    EXPECT_EQ(LocalDownloadIssue::serverUnavailable(503).logCode(), "http503");
    EXPECT_EQ(LocalDownloadIssue::requestRejected(404).logCode(), "rejected404");
    EXPECT_EQ(LocalDownloadIssue::of(Kind::resumeRangeExpired).logCode(), "http416-resume");
    EXPECT_EQ(retryNotice(2, 4, LocalDownloadIssue::serverUnavailable(503)).text(), "下载服务器暂时不可用（HTTP 503），正在重试 2/4…");
    EXPECT_EQ(retryNotice(1, 4, LocalDownloadIssue::of(Kind::network)).text(), "网络不稳定，正在重试 1/4…");
    EXPECT_EQ(retryNotice(2, 4, LocalDownloadIssue::of(Kind::notConnected)).text(), "连不上网络，正在重试 2/4…");
    // No connection and an unstable one say different things.
    EXPECT_EQ(LocalDownloadIssue::of(Kind::network).message(),
              "网络连接不稳定，多次重试后仍未成功。请检查网络后点「重试」，已下好的文件不会重下。");
    EXPECT_EQ(LocalDownloadIssue::of(Kind::notConnected).message(),
              "连不上网络：两个下载源都无法连接。请确认这台电脑已联网后点「重试」，已下好的文件不会重下。");
    EXPECT_EQ(LocalDownloadIssue::of(Kind::notConnected).logCode(), "offline");
    // Starting over after an expired resume does not count as a retry, so this notice shows
    // neither the 0 nor the 4.
    EXPECT_EQ(retryNotice(0, 4, LocalDownloadIssue::of(Kind::resumeRangeExpired)).text(), "续传位置已失效，正在从头重新下载这个文件…");
    EXPECT_EQ(retryNotice(3, 4, LocalDownloadIssue::of(Kind::unknown)).text(), "下载出错，正在重试 3/4…");
}

// A header that cannot be used gives no value, which is different from a wait of zero.
TEST(DownloadIssue, ParsesRangeAndRetryHeaders)
{
    // The pair is the first byte and the total size; the last byte of the range is not part of it.
    EXPECT_EQ(LocalRangeFetch::parseContentRange("bytes 1048576-3095033482/3095033483"),
              (std::pair<qint64, qint64>{1048576, 3095033483}));
    // A missing start, a total given as * and a missing total are each refused, since offset and
    // full size are both needed to tell whether the answer fits the partial file.
    EXPECT_FALSE(LocalRangeFetch::parseContentRange("bytes */1000"));
    EXPECT_FALSE(LocalRangeFetch::parseContentRange("bytes 0-9/*"));
    EXPECT_FALSE(LocalRangeFetch::parseContentRange(QByteArray()));
    EXPECT_FALSE(LocalRangeFetch::parseContentRange("bytes 0-9"));

    // A fixed present makes the date form exact: 10:01:30 against 10:00:00 is 90 seconds.
    const QDateTime now = QDateTime(QDate(2026, 1, 5), QTime(10, 0, 0), QTimeZone::utc());
    EXPECT_EQ(LocalRangeFetch::parseRetryAfter("120", now), 120.0);
    EXPECT_EQ(LocalRangeFetch::parseRetryAfter(" 1.5\r\n", now), 1.5);
    // A negative number becomes 0, and so does a date in the past below: the wait is over, not
    // unknown.
    EXPECT_EQ(LocalRangeFetch::parseRetryAfter("-3", now), 0.0);
    EXPECT_EQ(LocalRangeFetch::parseRetryAfter("Mon, 05 Jan 2026 10:01:30 GMT", now), 90.0);
    EXPECT_EQ(LocalRangeFetch::parseRetryAfter("Mon, 05 Jan 2026 09:00:00 GMT", now), 0.0);
    // No value instead of 0, because the two lead to different pauses: a 429 without a wait pauses
    // 2 seconds, one with 0 goes on at once.
    EXPECT_FALSE(LocalRangeFetch::parseRetryAfter("soon", now));
    EXPECT_FALSE(LocalRangeFetch::parseRetryAfter("", now));
}

namespace {

// The file has 1000 bytes; the offsets and part sizes used with applyFailure below stay under
// that.
const LocalModelFile smallFile{QStringLiteral("f.bin"), 1000, {QStringLiteral("h/r"), QStringLiteral("m/r")},
                               QStringLiteral("f.bin"), std::nullopt};

// offset is where the failed request began and reached is how far the file had come when it broke
// off. Both at 0 describe a request from the start that brought nothing.
DownloadAttemptFailure failureOf(const DownloadError &error, qint64 offset = 0, qint64 reached = 0,
                                 LocalModelSource source = LocalModelSource::huggingFace)
{
    return DownloadAttemptFailure{source, error, offset, reached};
}

} // namespace

// Two runs of failures against a limit of 4 retries: one that stands still and uses them up, one
// that moves ahead each time and does not.
TEST(DownloadAccounting, CountsAttemptsUntilTheSourceIsExhausted)
{
    QTemporaryDir folder;
    const QString destination = folder.filePath(QStringLiteral("f.bin"));
    testsupport::LogRecorder log;
    LocalDownloadProgress progress;
    const LocalModelDownloadTuning tuning;

    SourceState state;
    const QStringList notices{"网络不稳定，正在重试 1/4…", "网络不稳定，正在重试 2/4…", "网络不稳定，正在重试 3/4…",
                              "网络不稳定，正在重试 4/4…"};
    for (int i = 0; i < 4; ++i) {
        // An empty result means that the download as a whole may go on; whether this source may is
        // kept in state.
        EXPECT_FALSE(applyFailure(failureOf(DownloadError::networkFailure(NetworkFailure::timedOut)), state, smallFile,
                                  destination, progress, 4, log.function()));
        EXPECT_FALSE(state.exhausted);
        // The pause grows with the count: 2, 4, 6 and 8 seconds.
        EXPECT_EQ(pauseAfterFailure(state, tuning), 2.0 * (i + 1));
        EXPECT_EQ(noticeText(progress), notices[i]);
    }
    // Four retries are allowed, so it is the fifth failure in a row that gives the source up.
    applyFailure(failureOf(DownloadError::networkFailure(NetworkFailure::timedOut)), state, smallFile, destination,
                 progress, 4, log.function());
    EXPECT_TRUE(state.exhausted);
    EXPECT_EQ(log.messagesStartingWith("[models] f.bin Hugging Face 第 5 次失败").size(), 1);

    // Each failure that gets farther restarts the count, so it never runs out.
    SourceState advancing;
    // Six failures, more than the limit, but each gets 100 bytes farther than the best so far. The
    // count is cleared and the failure itself then counted, so it stands at 1 each time and not at
    // 0.
    for (qint64 reached = 100; reached <= 600; reached += 100) {
        applyFailure(failureOf(DownloadError::http(503), 0, reached), advancing, smallFile, destination, progress, 4,
                     log.function());
        EXPECT_FALSE(advancing.exhausted);
        EXPECT_EQ(advancing.attempts, 1);
    }
    // With the count back at 1 the pause is back at its first step as well.
    EXPECT_EQ(pauseAfterFailure(advancing, tuning), 2.0);
    EXPECT_FALSE(log.messagesStartingWith("[models] f.bin Hugging Face 推进到 600 字节（之前最远 500），重试计数清零").isEmpty());
}

// The first refused resume throws the partial file away and starts over free of charge; a second
// one is taken as a source that does not support ranges.
TEST(DownloadAccounting, ExpiredResumeRestartsOnceThenGivesUp)
{
    QTemporaryDir folder;
    const QString destination = folder.filePath(QStringLiteral("f.bin"));
    const QString part = LocalModelPartFiles::partFilePath(destination, LocalModelSource::huggingFace);
    // The partial file has to exist on disk, or its removal below would prove nothing.
    ASSERT_TRUE(writePattern(part, 400));
    LocalDownloadProgress progress;
    progress.setTotal(1000);
    progress.setCurrent(400);
    SourceState state;
    testsupport::LogRecorder log;

    // An offset of 400 marks the request as resumed. The failure costs no attempt and no pause,
    // since the next request is a different one that starts from byte 0.
    applyFailure(failureOf(DownloadError::http(416), 400, 400), state, smallFile, destination, progress, 4, log.function());
    EXPECT_FALSE(QFileInfo::exists(part));
    EXPECT_EQ(state.attempts, 0);
    EXPECT_FALSE(state.exhausted);
    EXPECT_EQ(noticeText(progress), "续传位置已失效，正在从头重新下载这个文件…");
    EXPECT_EQ(pauseAfterFailure(state, LocalModelDownloadTuning{}), 0.0);

    // The same error again, once more on a resumed request. state remembers that the restart has
    // been used, which keeps the download from starting over without end, and the issue changes
    // from an expired position to missing range support.
    applyFailure(failureOf(DownloadError::http(416), 300, 300), state, smallFile, destination, progress, 4, log.function());
    EXPECT_TRUE(state.exhausted);
    EXPECT_EQ(state.lastIssue, LocalDownloadIssue::of(Kind::rangeUnsupported));

    SourceState fromStart;
    // A 416 on a request from byte 0 leaves nothing to throw away, so the source is given up at
    // the first failure.
    applyFailure(failureOf(DownloadError::http(416)), fromStart, smallFile, destination, progress, 4, log.function());
    EXPECT_TRUE(fromStart.exhausted);
}

// Separates errors that stop the download, errors that are waited out and errors that give up one
// source.
TEST(DownloadAccounting, FatalIssuesEndTheDownloadAndRetryAfterSetsThePause)
{
    QTemporaryDir folder;
    const QString destination = folder.filePath(QStringLiteral("f.bin"));
    LocalDownloadProgress progress;
    testsupport::LogRecorder log;
    // A full disk, a folder without write permission, a failing device or a network that wants a
    // login would meet the other source just the same, so the whole download ends.
    for (const DownloadError &error : {DownloadError::fileSystem(ENOSPC), DownloadError::fileSystem(EACCES),
                                       DownloadError::http(511), DownloadError::fileSystem(EIO)}) {
        SourceState state;
        const auto fatal = applyFailure(failureOf(error), state, smallFile, destination, progress, 4, log.function());
        ASSERT_TRUE(fatal);
        // The failure is not blamed on a source: the list of source failures is empty and the
        // source is not marked as used up.
        EXPECT_TRUE(fatal->sourceFailures.isEmpty());
        EXPECT_FALSE(state.exhausted);
    }
    EXPECT_EQ(classifyDownloadError(DownloadError::fileSystem(ENOSPC), false).first.message(),
              "磁盘空间不足，无法保存模型文件。请清理磁盘后重试。");

    const LocalModelDownloadTuning tuning;
    // The server's wait replaces the usual pause, even when it is 0; without one the first step of
    // 2 seconds applies. 30 is the longest wait that is accepted.
    for (const auto &[retryAfter, pause] : QList<std::pair<std::optional<double>, double>>{
             {10.0, 10.0}, {0.0, 0.0}, {std::nullopt, 2.0}, {30.0, 30.0}}) {
        SourceState state;
        applyFailure(failureOf(DownloadError::http(429, retryAfter)), state, smallFile, destination, progress, 4,
                     log.function());
        EXPECT_EQ(pauseAfterFailure(state, tuning), pause);
    }
    SourceState tooLong;
    // One second over the limit: the source is given up instead of being waited for.
    applyFailure(failureOf(DownloadError::http(429, 31.0)), tooLong, smallFile, destination, progress, 4, log.function());
    EXPECT_TRUE(tooLong.exhausted);
}

// When both sources fail the user sees one issue, so the one that says more has to win, wherever
// it stands in the pair.
TEST(DownloadAccounting, FinalErrorPrefersASpecificIssue)
{
    testsupport::LogRecorder log;
    const auto make = [](std::optional<LocalDownloadIssue> hf, std::optional<LocalDownloadIssue> ms) {
        // Static, because the lambda returns a pointer to the array and a local one would be gone
        // by then. Each call overwrites the states of the one before, so they are reset first and
        // the pointer is used at once.
        static SourceState states[2];
        states[0] = SourceState{};
        states[1] = SourceState{};
        states[0].lastIssue = hf;
        states[1].lastIssue = ms;
        return states;
    };
    // An unstable network says little, so the 503 wins although it belongs to the second source.
    EXPECT_EQ(finalError("f.bin", make(LocalDownloadIssue::of(Kind::network), LocalDownloadIssue::serverUnavailable(503)),
                         log.function())
                  .first,
              LocalDownloadIssue::serverUnavailable(503));
    // The call above may have logged a line with the same beginning, and the check below expects
    // exactly one.
    log.clear();
    const auto [issue, failures] =
        finalError("f.bin", make(LocalDownloadIssue::rateLimited(std::nullopt), LocalDownloadIssue::requestRejected(404)),
                   log.function());
    // Both issues are specific here, so the first source's is taken. The other one is not lost:
    // failures and the log line name both.
    EXPECT_EQ(issue, LocalDownloadIssue::rateLimited(std::nullopt));
    EXPECT_EQ(failures.size(), 2);
    EXPECT_EQ(log.messagesStartingWith("[models] f.bin 两个源都失败："),
              QStringList{"[models] f.bin 两个源都失败：Hugging Face http429；ModelScope rejected404"});
    EXPECT_EQ(finalError("f.bin", make(LocalDownloadIssue::of(Kind::network), LocalDownloadIssue::of(Kind::network)),
                         log.function())
                  .first,
              LocalDownloadIssue::of(Kind::network));
    // "No connection" only when neither source got through.
    const struct {
        std::optional<LocalDownloadIssue> hf, ms;
        LocalDownloadIssue expected;
    } connection[] = {
        {LocalDownloadIssue::of(Kind::notConnected), LocalDownloadIssue::of(Kind::notConnected),
         LocalDownloadIssue::of(Kind::notConnected)},
        {LocalDownloadIssue::of(Kind::notConnected), std::nullopt, LocalDownloadIssue::of(Kind::notConnected)},
        {LocalDownloadIssue::of(Kind::notConnected), LocalDownloadIssue::of(Kind::network), LocalDownloadIssue::of(Kind::network)},
        {LocalDownloadIssue::of(Kind::network), LocalDownloadIssue::of(Kind::notConnected), LocalDownloadIssue::of(Kind::network)},
        {LocalDownloadIssue::of(Kind::notConnected), LocalDownloadIssue::serverUnavailable(502),
         LocalDownloadIssue::serverUnavailable(502)},
    };
    // Offline beside an unstable network gives the unstable network in either order, offline
    // beside a source without an issue stays offline, and a 502 wins over offline because a server
    // did answer.
    for (const auto &which : connection)
        EXPECT_EQ(finalError("f.bin", make(which.hf, which.ms), log.function()).first, which.expected)
            << which.expected.logCode().toStdString();
}

// Choosing the file to resume from also cleans up: whatever is not chosen is deleted.
TEST(PartFiles, ResumeCandidateKeepsOnlyTheLargestUsablePartialFile)
{
    QTemporaryDir folder;
    const QString destination = folder.filePath(QStringLiteral("f.bin"));
    const QString hf = LocalModelPartFiles::partFilePath(destination, LocalModelSource::huggingFace);
    const QString ms = LocalModelPartFiles::partFilePath(destination, LocalModelSource::modelScope);
    EXPECT_TRUE(hf.endsWith("/f.bin.hf.part"));
    EXPECT_TRUE(ms.endsWith("/f.bin.ms.part"));
    const QList<LocalModelSource> both = allSources();
    struct Case {
        qint64 hfSize; // -1: no file
        qint64 msSize;
        QList<LocalModelSource> sources;
        std::optional<LocalModelSource> best;
        qint64 size;
    };
    // Out of 1000 bytes: the larger file wins, and a tie goes to the first source. 1001 bytes
    // cannot belong to this file, and an empty file is nothing to resume. In the last row the
    // larger file comes from a source that is not on offer, so the 20 bytes win over the 30.
    const QList<Case> cases{
        {10, 20, both, LocalModelSource::modelScope, 20},
        {20, 20, both, LocalModelSource::huggingFace, 20},
        {1001, 20, both, LocalModelSource::modelScope, 20},
        {0, -1, both, std::nullopt, 0},
        {30, 20, {LocalModelSource::modelScope}, LocalModelSource::modelScope, 20},
    };
    for (const Case &c : cases) {
        if (c.hfSize >= 0) {
            ASSERT_TRUE(writePattern(hf, c.hfSize));
        }
        if (c.msSize >= 0) {
            ASSERT_TRUE(writePattern(ms, c.msSize));
        }
        const auto [best, size] = LocalModelPartFiles::resumeCandidate(destination, 1000, c.sources);
        EXPECT_EQ(best, c.best);
        EXPECT_EQ(size, c.size);
        // At most one file is left, the chosen one. With no choice both must be gone, including
        // the empty one.
        EXPECT_EQ(QFileInfo::exists(hf), (best == LocalModelSource::huggingFace));
        EXPECT_EQ(QFileInfo::exists(ms), (best == LocalModelSource::modelScope));
        // Clears the way for the next row, where -1 relies on there being no file.
        QFile::remove(hf);
        QFile::remove(ms);
    }
}

// A partial file of the right size becomes the final file; one of the wrong size is refused and
// removed.
TEST(PartFiles, PromotionReplacesTheFinalFileOrRefusesAWrongSize)
{
    QTemporaryDir folder;
    const QString destination = folder.filePath(QStringLiteral("f.bin"));
    const QString hf = LocalModelPartFiles::partFilePath(destination, LocalModelSource::huggingFace);
    const QString ms = LocalModelPartFiles::partFilePath(destination, LocalModelSource::modelScope);
    // An old final file of 3 bytes, so the check below shows that it is replaced and not kept or
    // added to.
    ASSERT_TRUE(writePattern(destination, 3));
    ASSERT_TRUE(writePattern(hf, 1000));
    ASSERT_TRUE(writePattern(ms, 10));
    // The function returns an error or nothing, so false means success.
    EXPECT_FALSE(LocalModelPartFiles::promotePartFile(hf, destination, 1000));
    EXPECT_TRUE(testsupport::FakeModelHub::holdsPattern(destination, 1000));
    EXPECT_FALSE(QFileInfo::exists(hf));
    // The other source's partial file goes as well, since the file is now complete.
    EXPECT_FALSE(QFileInfo::exists(ms));

    ASSERT_TRUE(writePattern(ms, 999));
    const auto error = LocalModelPartFiles::promotePartFile(ms, destination, 1000);
    ASSERT_TRUE(error);
    // The issue names the final file, not the partial one the bytes were in.
    EXPECT_EQ(error->modelError.issue, LocalDownloadIssue::sizeMismatch("f.bin"));
    // Removed, so that a later run does not resume from a file known to have the wrong size.
    EXPECT_FALSE(QFileInfo::exists(ms));
}
