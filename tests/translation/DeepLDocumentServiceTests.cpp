// Whole-document translation against a fake DeepL document service on
// 127.0.0.1: upload, status polls with injected pauses, download.

#include "TranslationWaiting.h"

#include "LoopbackHttpServer.h"
#include "translation/DeepLDocumentService.h"
#include "translation/TranslationHttpClient.h"

#include <QMutex>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using testsupport::HttpRequest;
using testsupport::HttpResponse;

// Keys ending in ":fx" belong to DeepL's free plan, so this one must lead to the free host. The
// word "secret" in it is what the leak checks search for.
constexpr const char *authKey = "doc-secret:fx";

// Answers the three document requests: the statuses in turn (the last one
// repeats), then `result` as the translated file.
class FakeDocumentService {
public:
    // The handler captures this, so the object must stay where it was built for as long as the
    // server runs.
    FakeDocumentService()
        : server([this](const HttpRequest &request) { return answer(request); })
    {
    }

    // Replaces the whole script at once under the mutex that answer() also takes, so a request
    // never sees new statuses with an old file.
    void script(QList<QByteArray> statusBodies, QByteArray resultFile)
    {
        QMutexLocker lock(&mutex_);
        statuses_ = std::move(statusBodies);
        result_ = std::move(resultFile);
    }

    // Matching the end of the path keeps the three kinds of request apart: "/v2/document" does not
    // match a status path, which ends in "DOC1", nor a result path.
    QList<HttpRequest> requestsTo(const QByteArray &pathSuffix) const
    {
        QList<HttpRequest> matching;
        for (const HttpRequest &request : server.requests()) {
            if (request.path.endsWith(pathSuffix))
                matching.append(request);
        }
        return matching;
    }

private:
    HttpResponse answer(const HttpRequest &request)
    {
        QMutexLocker lock(&mutex_);
        if (request.path == "/v2/document")
            return HttpResponse::json(200, R"({"document_id":"DOC1","document_key":"KEY1"})");
        if (request.path == "/v2/document/DOC1") {
            // Statuses are used up until one is left, which then repeats: with queued and done,
            // the first poll gets queued and later ones done. With no script, value(0) gives an
            // empty body instead of failing an index check.
            const QByteArray body = statuses_.size() > 1 ? statuses_.takeFirst() : statuses_.value(0);
            return HttpResponse::json(200, body);
        }
        if (request.path == "/v2/document/DOC1/result")
            return HttpResponse::text(200, result_, "application/x-subrip");
        return HttpResponse::text(404, "no such path");
    }

    QMutex mutex_;
    QList<QByteArray> statuses_;
    QByteArray result_;

public:
    // Declared last so that it is built after the mutex and the scripted data its handler uses,
    // and destroyed before them.
    testsupport::LoopbackHttpServer server;
};

// Runs the service against the fake and records its pauses and progress. The records pile up and a
// cancellation is never reset, so cases that compare them take a new harness.
struct DocumentHarness {
    FakeDocumentService fake;
    QList<std::uint64_t> sleeps;
    // When set, it receives the wake callback and decides when, or whether, the pause ends. When
    // empty, pauses end at once.
    std::function<void(std::function<void()>)> onSleep;
    QList<std::pair<int, int>> progress;
    std::shared_ptr<TranslationCancellation> cancellation = std::make_shared<TranslationCancellation>();

    // Builds a service with real HTTP operations and only the sleep replaced, so requests really
    // cross the loopback connection while pauses cost no time. The sleep captures this, so the
    // harness must outlive the service.
    DeepLDocumentService service()
    {
        TranslationHosts hosts;
        hosts.deepLFree = fake.server.baseUrl();
        // The .invalid domain is reserved and never resolves, so a request sent to the wrong host
        // cannot succeed.
        hosts.deepLPaid = u"https://paid.invalid"_qs;
        auto operations = DeepLDocumentService::httpOperations(std::make_shared<TranslationHttpClient>(),
                                                               std::make_shared<TranslationHttpClient>());
        operations.sleep = [this](std::uint64_t nanoseconds, std::function<void()> wake) {
            sleeps.append(nanoseconds);
            if (onSleep)
                onSleep(std::move(wake));
            else
                wake();
        };
        return DeepLDocumentService(hosts, operations);
    }

    // Turns the callback interface into a blocking call: it starts the translation, then waits
    // until the completion callback has filled result. The callbacks refer to locals here, which
    // is why it must not return early in normal use.
    DeepLDocumentTranslator::Result run(const QList<SubtitleCue> &cues, const QString &target = u"简体中文"_qs)
    {
        DeepLDocumentService translator = service();
        std::optional<DeepLDocumentTranslator::Result> result;
        translator.translate(
            cues, target, QString::fromLatin1(authKey), [this](int done, int total) { progress.append({done, total}); },
            cancellation, [&](DeepLDocumentTranslator::Result r) { result = std::move(r); });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); })) << "the translation never finished";
        // After a timeout the test goes on with a recognisable reason instead of throwing on an
        // empty optional.
        return result.value_or(DeepLDocumentTranslator::UnavailableReason(u"no result"_qs));
    }
};

// Gives a successful result a text of its own, so a test expecting a failure reason prints a
// readable mismatch.
QString reasonOf(const DeepLDocumentTranslator::Result &result)
{
    const auto *reason = std::get_if<DeepLDocumentTranslator::UnavailableReason>(&result);
    return reason ? *reason : u"(translated)"_qs;
}

// The first two cues form one sentence, since "Hello," does not end it. The last one starts past
// an hour and ends at 3601.0004 s, which is written as 01:00:01,000, covering the hour field and
// rounding.
QList<SubtitleCue> threeCues()
{
    return {SubtitleCue::make(0, 1.5, u"Hello,"_qs), SubtitleCue::make(1.5, 3, u"World."_qs),
            SubtitleCue::make(3600.25, 3601.0004, u"Bye."_qs)};
}

const QByteArray queued = R"({"document_id":"DOC1","status":"queued"})";
const QByteArray translating = R"({"document_id":"DOC1","status":"translating","seconds_remaining":3})";
const QByteArray done = R"({"document_id":"DOC1","status":"done","billed_characters":17})";

TEST(DeepLDocumentService, TranslatesAndMapsTextMovedBetweenBlocks)
{
    DocumentHarness h;
    const QList<SubtitleCue> cues = threeCues();
    // The service moved the second block's words into the first and left it
    // empty; it answers with a byte-order mark and CR LF line ends.
    h.fake.script({queued, translating, done},
                  "\xEF\xBB\xBF" "1\r\n00:00:00,000 --> 00:00:01,500\r\n你好世界。\r\n\r\n"
                  "2\r\n00:00:01,500 --> 00:00:03,000\r\n\r\n"
                  "3\r\n01:00:00,250 --> 01:00:01,000\r\n再见。\r\n");
    const auto result = h.run(cues);
    ASSERT_TRUE(std::holds_alternative<DeepLDocumentTranslator::Translations>(result)) << reasonOf(result).toStdString();
    const auto &translations = std::get<DeepLDocumentTranslator::Translations>(result);
    // The first block holds the whole sentence, five characters long. The word boundary at 2 is
    // nearest to the middle, 2.5, so the first cue gets two characters and the second the other
    // three.
    EXPECT_EQ(translations.value(cues[0].id), u"你好"_qs);
    EXPECT_EQ(translations.value(cues[1].id), u"世界。"_qs);
    EXPECT_EQ(translations.value(cues[2].id), u"再见。"_qs);
    // Progress is reported at the start and at the end only; status polls add nothing.
    EXPECT_EQ(h.progress, (QList<std::pair<int, int>>{{0, 3}, {3, 3}}));
    // Three polls have two pauses between them, with none before the first or after done. Both
    // last two seconds, although the translating status announces three seconds remaining.
    EXPECT_EQ(h.sleeps, (QList<std::uint64_t>{2'000'000'000, 2'000'000'000}));

    const QList<HttpRequest> uploads = h.fake.requestsTo("/v2/document");
    ASSERT_EQ(uploads.size(), 1);
    const HttpRequest &upload = uploads.first();
    // The boundary differs from upload to upload, so the pattern checks its shape and captures it;
    // the exact body below is then built with the captured value.
    const QRegularExpression contentType(u"^multipart/form-data; boundary=(KlemvoBoundary-[0-9A-F]{8}-[0-9A-F]{4}-"
                                         "[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})$"_qs);
    const auto match = contentType.match(QString::fromLatin1(upload.header("content-type")));
    ASSERT_TRUE(match.hasMatch()) << upload.header("content-type").toStdString();
    const QByteArray boundary = match.captured(1).toLatin1();
    // The uploaded file uses plain LF line ends and has no newline after the last block. The
    // multipart framing around it uses CR LF.
    const QByteArray srt = "1\n00:00:00,000 --> 00:00:01,500\nHello,\n\n2\n00:00:01,500 --> 00:00:03,000\nWorld.\n\n"
                           "3\n01:00:00,250 --> 01:00:01,000\nBye.";
    EXPECT_EQ(upload.body, "--" + boundary + "\r\nContent-Disposition: form-data; name=\"target_lang\"\r\n\r\nZH\r\n--"
                               + boundary
                               + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"subtitle.srt\"\r\n"
                                 "Content-Type: application/x-subrip\r\n\r\n"
                               + srt + "\r\n--" + boundary + "--\r\n");

    const QList<HttpRequest> statuses = h.fake.requestsTo("/v2/document/DOC1");
    ASSERT_EQ(statuses.size(), 3);
    // Compared as parsed JSON, so spacing in the body does not matter.
    EXPECT_EQ(nlohmann::json::parse(statuses.first().body.toStdString()), (nlohmann::json{{"document_key", "KEY1"}}));
    EXPECT_EQ(statuses.first().header("content-type"), "application/json");
    ASSERT_EQ(h.fake.requestsTo("/result").size(), 1);
    // The key travels only in the Authorization header, on the free host.
    for (const HttpRequest &request : h.fake.server.requests()) {
        EXPECT_EQ(request.header("authorization"), QByteArray("DeepL-Auth-Key ") + authKey);
        EXPECT_FALSE(request.target.contains("secret"));
        EXPECT_FALSE(request.body.contains("secret"));
        EXPECT_TRUE(request.header("user-agent").startsWith("Klemvo/"));
    }
}

TEST(DeepLDocumentService, UploadLimitIs140000Bytes)
{
    // One block: "1\n", a 29-byte time line, "\n", then the text.
    const qsizetype overhead = DeepLDocumentService::makeSRT({SubtitleCue::make(0, 1, u"x"_qs)}).toUtf8().size() - 1;
    ASSERT_EQ(overhead, 32);
    {
        DocumentHarness h;
        // An error status ends the run right after the upload, which is enough to show that the
        // size was accepted.
        h.fake.script({R"({"status":"error","message":"stop here"})"}, {});
        // 140000 - 32 = 139968 letters make a file of exactly 140000 bytes, the largest size
        // allowed.
        const auto result = h.run({SubtitleCue::make(0, 1, QString(140000 - overhead, u'a'))});
        EXPECT_EQ(reasonOf(result), u"DeepL 文档翻译失败：stop here"_qs);
        ASSERT_EQ(h.fake.requestsTo("/v2/document").size(), 1);
        EXPECT_TRUE(h.fake.requestsTo("/v2/document").first().body.contains(QByteArray(140000 - overhead, 'a')));
    }
    DocumentHarness h;
    // One letter more gives 140001 bytes, which is refused before any request or progress report.
    const auto result = h.run({SubtitleCue::make(0, 1, QString(140001 - overhead, u'a'))});
    EXPECT_EQ(reasonOf(result), u"字幕文件超过 DeepL SRT 上传上限（140001 字节）"_qs);
    EXPECT_EQ(h.fake.server.requestCount(), 0);
    EXPECT_TRUE(h.progress.isEmpty());
}

TEST(DeepLDocumentService, GivesUp)
{
    const QByteArray goodFile = "1\n00:00:00,000 --> 00:00:01,500\nA\n\n2\n00:00:01,500 --> 00:00:03,000\nB\n\n"
                                "3\n01:00:00,250 --> 01:00:01,000\nC";
    // One failing run: what the fake answers, the reason expected, and how many status requests
    // and pauses happen before the service stops.
    struct Case {
        const char *name;
        QList<QByteArray> statuses;
        QByteArray file;
        QString reason;
        int statusRequests;
        int sleeps;
    };
    // A document that stays queued is polled 25 times with 24 pauses, so no pause follows the last
    // poll. Of two error fields, error_message wins over message. Status names are case-sensitive,
    // so "Queued" counts as unknown. A downloaded file must keep the block count and the time
    // lines to the millisecond.
    const QList<Case> cases{
        {"stays queued", {queued}, goodFile, u"DeepL 文档翻译超时"_qs, 25, 24},
        {"error with both fields", {queued, R"({"status":"error","error_message":"bad file","message":"other"})"},
         goodFile, u"DeepL 文档翻译失败：bad file"_qs, 2, 1},
        {"error with neither field", {R"({"status":"error"})"}, goodFile, u"DeepL 文档翻译失败：未知错误"_qs, 1, 0},
        {"unknown status", {R"({"status":"Queued"})"}, goodFile, u"DeepL 文档翻译失败：未知状态：Queued"_qs, 1, 0},
        {"status not a string", {R"({"status":1})"}, goodFile, u"翻译服务返回的内容无法解析"_qs, 1, 0},
        {"time line one millisecond off", {done},
         "1\n00:00:00,000 --> 00:00:01,500\nA\n\n2\n00:00:01,500 --> 00:00:03,000\nB\n\n"
         "3\n01:00:00,250 --> 01:00:01,001\nC",
         u"DeepL 译文结构跟原字幕对不上，已放弃这次文档翻译结果"_qs, 1, 0},
        {"one block short", {done},
         "1\n00:00:00,000 --> 00:00:01,500\nA\n\n2\n00:00:01,500 --> 00:00:03,000\nB",
         u"DeepL 译文结构跟原字幕对不上，已放弃这次文档翻译结果"_qs, 1, 0},
        {"not UTF-8", {done}, "1\n00:00:00,000 --> 00:00:01,500\n\xFF\xFE", u"译文解码失败"_qs, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DocumentHarness h;
        h.fake.script(c.statuses, c.file);
        EXPECT_EQ(reasonOf(h.run(threeCues())), c.reason);
        EXPECT_EQ(h.fake.requestsTo("/v2/document/DOC1").size(), c.statusRequests);
        EXPECT_EQ(h.sleeps.size(), c.sleeps);
        // The start is reported once the run gets going, but the closing {3, 3} must not appear
        // after a failure.
        EXPECT_EQ(h.progress, (QList<std::pair<int, int>>{{0, 3}}));
    }

    DocumentHarness h;
    // One harness serves both refusals, so the request count below covers the two of them: neither
    // an empty cue list nor an unsupported language may reach the server.
    EXPECT_EQ(reasonOf(h.run({})), u"没有字幕"_qs);
    EXPECT_EQ(reasonOf(h.run(threeCues(), u"繁體中文"_qs)), u"DeepL 文档翻译不支持该目标语言"_qs);
    EXPECT_EQ(h.fake.server.requestCount(), 0);
}

TEST(DeepLDocumentService, CancellationStopsWithoutAnotherRequest)
{
    {
        SCOPED_TRACE("during a pause");
        DocumentHarness h;
        h.fake.script({queued}, {});
        // Kept outside the run so that the wake can still be called after run() has returned.
        std::function<void()> pendingWake;
        h.onSleep = [&](std::function<void()> wake) {
            pendingWake = std::move(wake);
            // The wake is withheld, so the run can only finish if cancelling ends it without
            // waiting for the pause.
            h.cancellation->cancel();
        };
        EXPECT_EQ(reasonOf(h.run(threeCues())), u"已取消"_qs);
        // The upload and the first status poll.
        EXPECT_EQ(h.fake.server.requestCount(), 2);
        ASSERT_TRUE(pendingWake);
        // A late wake, arriving when the service created in run() is already gone, must do
        // nothing. Processing events afterwards gives a stray request the chance to show up in the
        // count.
        pendingWake();
        QCoreApplication::processEvents();
        EXPECT_EQ(h.fake.server.requestCount(), 2);
    }
    {
        SCOPED_TRACE("before the upload");
        DocumentHarness h;
        h.cancellation->cancel();
        EXPECT_EQ(reasonOf(h.run(threeCues())), u"已取消"_qs);
        EXPECT_EQ(h.fake.server.requestCount(), 0);
    }
    {
        SCOPED_TRACE("when done");
        DocumentHarness h;
        h.fake.script({queued, done}, {});
        h.onSleep = [&](std::function<void()> wake) {
            // Cancelled only once the last status is on its way.
            wake();
            // The order matters: cancelling before the wake would repeat the first case, whereas
            // here a done status can still come back and must not lead to a download.
            h.cancellation->cancel();
        };
        EXPECT_EQ(reasonOf(h.run(threeCues())), u"已取消"_qs);
        EXPECT_TRUE(h.fake.requestsTo("/result").isEmpty());
    }
}

TEST(DeepLDocumentService, SrtWritingAndReading)
{
    // Negative times are written as zero.
    EXPECT_EQ(DeepLDocumentService::srtTimestamp(-3), u"00:00:00,000"_qs);
    // Half a millisecond rounds up to one.
    EXPECT_EQ(DeepLDocumentService::srtTimestamp(0.0005), u"00:00:00,001"_qs);
    // 3723.4567 s is 1 h, 2 min and 3.4567 s; the fraction rounds to 457 ms.
    EXPECT_EQ(DeepLDocumentService::srtTimestamp(3723.4567), u"01:02:03,457"_qs);
    // 360000 s is 100 hours; the hour field grows to three digits instead of wrapping.
    EXPECT_EQ(DeepLDocumentService::srtTimestamp(360000), u"100:00:00,000"_qs);

    const QList<SubtitleCue> cues{SubtitleCue::make(0, 1, u" two\nlines "_qs), SubtitleCue::make(1, 2, u""_qs)};
    const QString srt = DeepLDocumentService::makeSRT(cues);
    // Text is written exactly as it is, outer spaces included, and an empty cue ends with its time
    // line. Reading the file back trims the text, so the round trip below yields "two\nlines" and
    // an empty string.
    EXPECT_EQ(srt, u"1\n00:00:00,000 --> 00:00:01,000\n two\nlines \n\n2\n00:00:01,000 --> 00:00:02,000"_qs);
    using Block = DeepLDocumentService::IndexedBlock;
    const QList<Block> blocks = DeepLDocumentService::parseBlocks(srt);
    EXPECT_EQ(blocks, (QList<Block>{{1, u"00:00:00,000"_qs, u"00:00:01,000"_qs, u"two\nlines"_qs},
                                    {2, u"00:00:01,000"_qs, u"00:00:02,000"_qs, u""_qs}}));
    EXPECT_TRUE(DeepLDocumentService::structureMatches(blocks, blocks, 2));
    // The last argument is the number of blocks expected, so two identical lists still fail when
    // three are wanted.
    EXPECT_FALSE(DeepLDocumentService::structureMatches(blocks, blocks, 3));
    // Parts without a number or a time line are skipped.
    EXPECT_EQ(DeepLDocumentService::parseBlocks(u"x\n1 --> 2\n\n\n\n+3\r 1 --> 2 \rtext\n\n4\n1 -> 2\nt"_qs),
              (QList<Block>{{3, u"1"_qs, u"2"_qs, u"text"_qs}}));
}

} // namespace
