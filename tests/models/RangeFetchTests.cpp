/*
 * Runs LocalRangeFetch against a local fake server and checks the partial file, the error code,
 * the log and the requests sent. The fixture serves a 1000-byte pattern file. A test queues faults
 * with hub.script, which the server uses up one per request, writes the first bytes of the partial
 * file if it wants a resume, and then fetches from that offset. Errors are compared by the log
 * code that classifyDownloadError gives them. The fetch works through the event loop of the test's
 * own thread, so a test has to wait on it or process events.
 */
#include "FakeModelHub.h"
#include "LogRecorder.h"
#include "ModelTestEnvironment.h"
#include "models/LocalModelPartFiles.h"
#include "models/LocalRangeFetch.h"
#include "services/HttpUserAgent.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>

using testsupport::FakeModelHub;
using Fault = FakeModelHub::Fault;
using FaultKind = FakeModelHub::Fault::Kind;

namespace {

// Values copied out of a fetch, because fetch() destroys the LocalRangeFetch when it returns.
struct FetchRun {
    std::optional<DownloadError> error;
    qint64 written = 0;
    QString summary;
};

class RangeFetchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The size must agree with expectedSize in setup(), or an undisturbed fetch would end in a
        // size mismatch.
        hub.addFile("/f.bin", 1000);
        destination = folder.filePath(QStringLiteral("f.bin"));
        // The path depends on the source as well as the destination: for Hugging Face, f.bin
        // becomes f.bin.hf.part.
        part = LocalModelPartFiles::partFilePath(destination, LocalModelSource::huggingFace);
    }

    // The offset should equal the bytes already in the partial file; the caller writes those
    // first.
    LocalRangeFetch::Setup setup(qint64 offset, const QString &path = QStringLiteral("/f.bin"))
    {
        LocalRangeFetch::Setup s;
        s.source = LocalModelSource::huggingFace;
        s.offset = offset;
        s.url = QUrl(hub.server().url(path));
        s.partPath = part;
        s.expectedSize = 1000;
        s.onBytes = [this](qint64 bytes) { reported.push_back(bytes); };
        s.session.requestTimeout = 10.0;
        s.log = log.function();
        return s;
    }

    FetchRun fetch(qint64 offset, const QString &path = QStringLiteral("/f.bin"))
    {
        LocalRangeFetch f(&manager, setup(offset, path));
        f.start();
        // Nothing can cancel this fresh token, so the wait lasts until the fetch ends or times
        // out.
        f.waitUntilFinished(DownloadCancellation{});
        return FetchRun{f.error(), f.written(), f.summary()};
    }

    // resumed must say whether the offset was above zero, because it changes the code: an unusable
    // range is http416 on a fresh fetch but http416-resume on a resumed one.
    static QString codeOf(const FetchRun &run, bool resumed)
    {
        return run.error ? classifyDownloadError(*run.error, resumed).first.logCode() : QStringLiteral("none");
    }

    FakeModelHub hub;
    QTemporaryDir folder;
    QString destination;
    QString part;
    QNetworkAccessManager manager;
    testsupport::LogRecorder log;
    std::vector<qint64> reported;
};

} // namespace

TEST_F(RangeFetchTest, AnswersAreCheckedBeforeAnyByteIsWritten)
{
    struct Case {
        const char *name;
        Fault fault;
        qint64 offset;
        const char *code;
        qint64 partAfter; // pattern bytes the partial file holds afterwards
        const char *note; // a NOTE line that must appear, or ""
    };
    // The resume cases hold 400 bytes beforehand. An answer that starts at 0 can be used by
    // writing from the beginning, which ends at 1000 bytes and not 1400. One that starts at 300
    // fits neither 0 nor 400, and a total of 1001 contradicts the expected 1000, so both are
    // refused with the 400 bytes untouched.
    const QList<Case> cases{
        {"whole file", Fault::of(FaultKind::normal), 0, "none", 1000, ""},
        {"resume kept", Fault::of(FaultKind::normal), 400, "none", 1000, ""},
        {"200 ignores range", Fault::of(FaultKind::ignoreRange), 400, "none", 1000, "[models] Hugging Face 不理 Range（HTTP 200），从头写"},
        {"206 from 0", Fault::of(FaultKind::rangeStart, 0), 400, "none", 1000,
         "[models] Hugging Face 续传回了从 0 开始的 206，清空临时文件从头写"},
        {"206 other start", Fault::of(FaultKind::rangeStart, 300), 400, "http416-resume", 400, ""},
        {"206 wrong total", Fault::of(FaultKind::rangeTotal, 1001), 400, "size-mismatch", 400, ""},
        {"206 without range", Fault::of(FaultKind::noContentRange), 0, "http416", 0, ""},
        {"body too long", Fault::of(FaultKind::longBody, 1), 0, "size-mismatch", -1, ""},
        {"body too short", Fault::of(FaultKind::shortBody, 500), 0, "network", 500, ""},
        {"dropped", Fault::of(FaultKind::drop, 300), 0, "network", -1, ""},
        {"not found", Fault::ofStatus(404), 0, "rejected404", 0, ""},
        {"busy", Fault::ofStatus(503), 0, "http503", 0, ""},
        {"unexpected 204", Fault::ofStatus(204), 0, "unknown", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so a file left by the case before would pass for this one's
        // result.
        QFile::remove(part);
        if (c.offset > 0) {
            // Writes the same pattern the server sends, so a holdsPattern check over all 1000
            // bytes also shows that the join at 400 is right.
            ASSERT_TRUE(writePattern(part, c.offset));
        }
        log.clear();
        hub.script({c.fault});
        const FetchRun run = fetch(c.offset);
        EXPECT_EQ(codeOf(run, c.offset > 0), QString::fromUtf8(c.code));
        // Zero accepts a missing file as well as an empty one. A negative value sets just the
        // upper bound: a dropped connection may leave any amount, but an overlong body must not
        // push the file past 1000 bytes.
        if (c.partAfter == 0) {
            EXPECT_EQ(LocalModels::fileSize(part).value_or(0), 0);
        } else if (c.partAfter > 0) {
            EXPECT_TRUE(FakeModelHub::holdsPattern(part, c.partAfter));
        } else {
            EXPECT_LE(LocalModels::fileSize(part).value_or(0), 1000);
        }
        if (*c.note) {
            EXPECT_EQ(log.messagesStartingWith(QString::fromUtf8(c.note)).size(), 1);
        }
        if (QString::fromUtf8(c.code) == "size-mismatch") {
            // The error names the partial file, not the destination.
            EXPECT_EQ(run.error->modelError.issue.file, "f.bin.hf.part");
        }
    }
    // A resume asks for the rest of the file only.
    EXPECT_EQ(hub.server().requests().at(1).header("range"), "bytes=400-");
    // The first two cases made one request each, so index 0 is the whole-file fetch, which sends
    // no range, and index 1 is the resume at 400.
    EXPECT_TRUE(hub.server().requests().at(0).header("range").isEmpty());
}

TEST_F(RangeFetchTest, RefusalsAreLoggedWithTheServerAndRetryAfterIsKept)
{
    // Four faults for the four fetches below, in this order.
    hub.script({Fault::ofStatus(403), Fault::ofStatus(404), Fault::ofStatus(503), Fault::ofStatus(429, "120")});
    fetch(0);
    fetch(0);
    fetch(0);
    const FetchRun limited = fetch(0);
    const QStringList errors = [&] {
        QStringList lines;
        for (const auto &line : log.lines())
            if (line.level == KlemvoLogger::Level::error)
                lines << line.message;
        return lines;
    }();
    // Must stop here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(errors.size(), 4);
    // The 403 line alone adds the hint about the User-Agent; the 404 line shares its beginning but
    // ends after the host.
    EXPECT_EQ(errors[0], "[models] 服务器拒绝 Hugging Face HTTP 403：127.0.0.1（CDN 对不带 User-Agent 的请求会这样，UA="
                             + httpUserAgent() + "）");
    EXPECT_EQ(errors[1], "[models] 服务器拒绝 Hugging Face HTTP 404：127.0.0.1");
    EXPECT_EQ(errors[2], "[models] 服务器出错 Hugging Face HTTP 503：127.0.0.1");
    ASSERT_TRUE(limited.error);
    // The header text "120" arrives as a number of seconds, for the caller to wait.
    EXPECT_EQ(limited.error->retryAfter, 120.0);
    EXPECT_TRUE(limited.summary.startsWith("Hugging Face HTTP 429 未收到数据 失败 http429")) << limited.summary.toStdString();
}

TEST_F(RangeFetchTest, RedirectsKeepTheHeadersAndStayOnSafeAddresses)
{
    hub.addFile("/final.bin", 1000);
    // One relative and one absolute target, the latter with status 307. The queue is then empty,
    // so the third request gets the file.
    hub.script({Fault::redirectTo("/hop1"), Fault::redirectTo(hub.server().url("/final.bin").toUtf8(), 307)});
    ASSERT_TRUE(writePattern(part, 100));
    EXPECT_EQ(codeOf(fetch(100), true), "none");
    EXPECT_TRUE(FakeModelHub::holdsPattern(part, 1000));
    const auto requests = hub.server().requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[2].path, "/final.bin");
    // Checks the first request and both hops. Without the range, the last server answer would be
    // the whole file instead of the missing 900 bytes.
    for (const auto &request : requests) {
        EXPECT_EQ(request.header("range"), "bytes=100-");
        EXPECT_EQ(request.header("user-agent"), httpUserAgent().toUtf8());
        EXPECT_EQ(request.header("cache-control"), "no-cache");
        // A compressed body would have other byte positions than the file, and offsets and sizes
        // would no longer match.
        EXPECT_EQ(request.header("accept-encoding"), "identity");
    }

    // Plain http to another machine, or an eleventh hop, is refused.
    hub.server().clearRequests();
    hub.script({Fault::redirectTo("http://example.invalid/f.bin")});
    EXPECT_EQ(codeOf(fetch(0), false), "rejected0");
    // The count stays at one because the redirect is refused after the first answer and not
    // followed.
    EXPECT_EQ(hub.server().requestCount(), 1);

    QList<Fault> chain;
    // Eleven redirects are one too many. With one removed, the tenth leads to an eleventh request,
    // which is answered with the file.
    for (int hop = 0; hop < 11; ++hop)
        chain << Fault::redirectTo("/f.bin");
    hub.script(chain);
    EXPECT_EQ(codeOf(fetch(0), false), "rejected0");
    chain.removeLast();
    hub.script(chain);
    EXPECT_EQ(codeOf(fetch(0), false), "none");
}

TEST_F(RangeFetchTest, CancelWithDiscardDeletesThePartialFile)
{
    // Ten chunks of 100 bytes, 50 ms apart, take about half a second, which leaves time to cancel
    // in the middle.
    hub.setChunkSize(100);
    hub.setChunkDelay(50);
    {
        LocalRangeFetch f(&manager, setup(0));
        f.start();
        // Events are processed by hand because waitUntilFinished would run to the end. The
        // deadline keeps a stalled fetch from hanging the test.
        QDeadlineTimer deadline(20000);
        while (f.received() < 100 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Without this check the file's absence afterwards would prove nothing.
        ASSERT_TRUE(QFileInfo::exists(part));
        // The argument asks for the partial file to be discarded; the result is checked after the
        // wait, once the fetch has ended.
        f.cancel(true);
        f.waitUntilFinished(DownloadCancellation{});
        EXPECT_FALSE(QFileInfo::exists(part));
        EXPECT_EQ(codeOf(FetchRun{f.error(), 0, {}}, false), "unknown");
    }
    hub.setChunkDelay(0);
    LocalRangeFetch done(&manager, setup(0));
    done.start();
    done.waitUntilFinished(DownloadCancellation{});
    ASSERT_TRUE(QFileInfo::exists(part));
    // Discarding also works on a fetch that has already finished, and here the file is gone as
    // soon as the call returns.
    done.cancel(true);
    EXPECT_FALSE(QFileInfo::exists(part));
}

TEST_F(RangeFetchTest, ASilentServerTimesOut)
{
    hub.script({Fault::of(FaultKind::silent)});
    LocalRangeFetch::Setup s = setup(0);
    // Replaces the fixture's 10 seconds so that the test ends quickly.
    s.session.requestTimeout = 0.3;
    LocalRangeFetch f(&manager, s);
    f.start();
    f.waitUntilFinished(DownloadCancellation{});
    ASSERT_TRUE(f.error());
    // The timeout can be told apart in this field; the log code is the same "network" that a
    // dropped connection gets.
    EXPECT_EQ(f.error()->network, NetworkFailure::timedOut);
    EXPECT_EQ(classifyDownloadError(*f.error(), false).first.logCode(), "network");
}
