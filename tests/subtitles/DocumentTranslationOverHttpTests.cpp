// A document's translation over the real translators and real HTTP services
// on 127.0.0.1: what reaches the service when the material is replaced, and
// that "只转字形" reaches none.

#include "FakeProviderServer.h"
#include "FakeTranslators.h"
#include "TranslationWaiting.h"

#include "services/Localization.h"
#include "subtitles/text/ChineseScriptConversion.h"
#include "subtitles/document/SubtitleState.h"
#include "translation/BatchingSubtitleTranslator.h"
#include "translation/DeepLDocumentService.h"
#include "translation/DefaultTranslationAdapters.h"
#include "translation/TranslationHttpClient.h"
#include "subtitles/document/SubtitleTranslationRun.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using Provider = TranslationProviderID;
using testsupport::HttpRequest;
using testsupport::HttpResponse;

// An OpenAI-compatible chat service and DeepL's document service on one
// loopback port. The second chat request and the second look at the
// document, and all after them, are held until the test lets them go, so a
// run is known to be waiting on one; the document service says
// "translating" for ever.
class SlowServices {
public:
    // The handler uses this object's counters and flag. They are declared before the server, so
    // they are ready before it can call answer().
    SlowServices()
        : server([this](const HttpRequest &request) { return answer(request); })
    {
    }
    // A destructor's body runs before the members are destroyed, so a request still in hold() is
    // let go before the server is taken down, also when a failed ASSERT leaves the test early.
    ~SlowServices() { release(); }

    // One way only: nothing sets the flag back, so requests that come after the release are
    // answered at once too.
    void release() { released_ = true; }

    int chatRequests() const { return count("/v1/chat/completions"); }
    int documentRequests() const { return count("/v2/document"); }

private:
    // Counts by the start of the path, so "/v2/document" takes in both the upload and each later
    // look at "/v2/document/DOC1".
    int count(const QByteArray &prefix) const
    {
        int n = 0;
        for (const HttpRequest &request : server.requests())
            n += request.path.startsWith(prefix) ? 1 : 0;
        return n;
    }

    // On the server's own thread; the deadline only ends a hang.
    void hold() const
    {
        for (int waited = 0; !released_ && waited < 120000; waited += 10)
            QThread::msleep(10);
    }

    // Plays both services, told apart by path. The upload needs an exact match, because the paths
    // that ask for a status begin with the same text.
    HttpResponse answer(const HttpRequest &request)
    {
        if (request.path == "/v2/document")
            return HttpResponse::json(200, R"({"document_id":"DOC1","document_key":"KEY1"})");
        if (request.path.startsWith("/v2/document/")) {
            // The counter gives its old value: the first look sees 0 and is answered at once, the
            // second sees 1 and is held. The chat branch below counts in the same way.
            if (statusAnswers_++ > 0)
                hold();
            return HttpResponse::json(200, R"({"document_id":"DOC1","status":"translating"})");
        }
        if (!request.path.startsWith("/v1/chat/completions"))
            return HttpResponse::text(503, "not here");
        if (chatAnswers_++ > 0)
            hold();
        const nlohmann::json body = nlohmann::json::parse(request.body.toStdString(), nullptr, false);
        // The cue lines are read from the second message. Each goes back under its own id with
        // "T:" in front, so the reply always fits the batch that asked.
        const std::string prompt = body.at("messages").at(1).at("content").get<std::string>();
        nlohmann::json translations = nlohmann::json::array();
        for (const FakeProviderServer::LLMItem &item : FakeProviderServer::promptLines(prompt))
            translations.push_back({{"id", item.id}, {"text", "T:" + item.text}});
        // The translations are JSON inside JSON: the inner object is dumped to a string, as the
        // text a model would write, and that string is the content of the reply. The extra braces
        // around "message" make "choices" an array of one object.
        const nlohmann::json reply{
            {"choices",
             {{{"message", {{"role", "assistant"}, {"content", nlohmann::json{{"translations", translations}}.dump()}}}}}}};
        return HttpResponse::json(200, QByteArray::fromStdString(reply.dump()));
    }

    // Atomic because the server's thread uses them while the test's thread calls release().
    std::atomic<int> chatAnswers_{0};
    std::atomic<int> statusAnswers_{0};
    std::atomic<bool> released_{false};

public:
    // Last, so it stops answering before the state above goes away.
    testsupport::LoopbackHttpServer server;
};

// A document over the standard translators, every host on 127.0.0.1, its
// adapters counted as they are made.
struct LoopbackDocument {
    explicit LoopbackDocument(const QString &origin)
    {
        TranslationHosts hosts;
        // This base carries "/v1" itself, as does the one in the credentials below, so chat
        // requests arrive under the path that SlowServices counts. The other hosts take the bare
        // origin.
        hosts.openAIBase = origin + u"/v1"_qs;
        hosts.gemini = origin;
        hosts.baidu = origin;
        hosts.deepLFree = origin;
        hosts.deepLPaid = origin;
        auto http = std::make_shared<TranslationHttpClient>();
        TranslationAdapterFactory standard = makeTranslationAdapterFactory(hosts, http);
        // The factory gets its own share of the counter, so counting stays valid however long the
        // translator keeps the factory.
        auto made = adaptersMade;
        auto factory = [standard, made](Provider provider) {
            ++*made;
            return standard(provider);
        };
        DeepLDocumentService::Operations operations = DeepLDocumentService::httpOperations(http, http);
        // Polls close together, so a poll after the replace would show.
        operations.sleep = [](std::uint64_t, std::function<void()> wake) {
            QTimer::singleShot(50, QCoreApplication::instance(), std::move(wake));
        };
        // Each of these providers gets a full record, so a run is not held up by a missing key.
        // The store is shared with the document, which lets a test read afterwards how often it
        // was loaded.
        for (const Provider provider : {Provider::customOpenAICompatible, Provider::openAI, Provider::gemini,
                                        Provider::deepL, Provider::baidu})
            credentials->records.insert(provider, TranslationCredentials{u"key"_qs, u"app"_qs, origin + u"/v1"_qs,
                                                                         u"model"_qs});
        document = std::make_unique<SubtitleState>(std::make_shared<BatchingSubtitleTranslator>(factory),
                                                   std::make_shared<DeepLDocumentService>(hosts, operations),
                                                   credentials);
    }

    // These initialisers run before the constructor's body, which already uses the counter and the
    // store. The document comes last and so is destroyed first.
    std::shared_ptr<int> adaptersMade = std::make_shared<int>(0);
    std::shared_ptr<fakes::CredentialStore> credentials = std::make_shared<fakes::CredentialStore>();
    std::unique_ptr<SubtitleState> document;
};

// The seconds wrap at 60, so cue 61 has the same times as cue 1; only the numbers and the texts
// tell all cues apart. The prefix shows which import a cue came from.
QString numberedSRT(int count, const QString &prefix)
{
    QString srt;
    for (int i = 0; i < count; ++i)
        srt += QStringLiteral("%1\n00:00:%2,000 --> 00:00:%2,500\n%3 %1\n\n").arg(i + 1).arg(i % 60, 2, 10, QChar(u'0')).arg(prefix);
    return srt;
}

// Importing, generating, emptying or closing while a run waits on the
// service: the run sends nothing more, and the new document shows nothing
// of it.
TEST(DocumentTranslationOverHttp, ReplacingTheMaterialStopsTheRequests)
{
    struct Action {
        const char *name;
        std::function<void(std::unique_ptr<SubtitleState> &)> replace;
    };
    // The actions take the owning pointer because one of them destroys the document: d->reset()
    // empties it and keeps the object, while d.reset() deletes it and leaves the pointer null.
    const QList<Action> actions{
        {"导入 SRT", [](std::unique_ptr<SubtitleState> &d) { d->loadSRTText(numberedSRT(3, u"new"_qs), u"b.srt"_qs); }},
        {"生成字幕",
         [](std::unique_ptr<SubtitleState> &d) {
             d->loadRawSegments({TimedText{0, 1, u"new"_qs}}, u"clip.mp4"_qs, RecognitionSegmentation::original);
         }},
        {"清空", [](std::unique_ptr<SubtitleState> &d) { d->reset(); }},
        {"closing the document", [](std::unique_ptr<SubtitleState> &d) { d.reset(); }},
    };
    struct Job {
        const char *name;
        Provider provider;
    };
    const Job jobs[] = {{"batches to a chat model", Provider::customOpenAICompatible},
                        {"DeepL's document service", Provider::deepL}};
    for (const Job &job : jobs) {
        for (const Action &action : actions) {
            SCOPED_TRACE(std::string(job.name) + ", " + action.name);
            // Declared before the document, so the services outlive it and its HTTP client at the
            // end of each round.
            SlowServices services;
            LoopbackDocument loopback(services.server.baseUrl());
            // A reference to the owner, not to the document: after the closing action it is null,
            // hence the checks on doc below.
            std::unique_ptr<SubtitleState> &doc = loopback.document;
            // 200 cues: ten batches of 20, or one document.
            doc->loadSRTText(numberedSRT(200, u"old"_qs), u"a.srt"_qs);
            doc->translationRun().setTargetLanguageName(u"English"_qs);
            doc->translationRun().setSelectedProvider(job.provider);
            bool finished = false;
            doc->translationRun().translate([&] { finished = true; });
            // Waiting on the second batch, or between two looks at the document.
            const bool chat = job.provider != Provider::deepL;
            // Two chat requests mean that the first batch was answered and the second is held.
            // Three document requests are the upload, the first look and the held second look.
            ASSERT_TRUE(waitUntil([&] { return chat ? services.chatRequests() >= 2 : services.documentRequests() >= 3; }));
            // Progress has to be there before the replacement, or finding none afterwards would
            // prove nothing.
            ASSERT_TRUE(doc->translationRun().translationProgress().has_value());

            action.replace(doc);
            // Taken straight after the replacement and before the release, so a request set off by
            // the late answer cannot slip into the number compared below.
            const int sent = services.server.requestCount();
            if (doc) {
                // Checked while the old request is still held: the document must be free at once,
                // not only when the old run reports its end.
                EXPECT_FALSE(doc->translationRun().isTranslating());
                EXPECT_EQ(doc->translationRun().translationProgress(), std::nullopt);
            }
            // Now the held answer can come in. It must neither start the next batch or look nor
            // put its text into the new document.
            services.release();
            // Once the run has ended it can send nothing.
            ASSERT_TRUE(waitUntil([&] { return finished; })) << "the old run went on";
            EXPECT_EQ(services.server.requestCount(), sent) << "requests after the material was replaced";
            if (doc) {
                // Asked again after the old run's end, since its last callback could bring
                // progress back or leave an error. Being stopped by a replacement is not reported
                // as one.
                EXPECT_EQ(doc->translationRun().translationProgress(), std::nullopt);
                EXPECT_EQ(doc->translationRun().translationErrorMessage(), std::nullopt);
                EXPECT_FALSE(doc->hasTranslation());
            }
        }
    }
}

// With "只转字形" and a Chinese target, no translation service is made or
// asked, whatever the texts hold: the Chinese writing is converted on this
// computer, everything else stays as it is, and the run says how many cues
// it left unchanged. The provider and its key do not matter.
TEST(DocumentTranslationOverHttp, CharactersOnlyAsksNoService)
{
    struct Case {
        const char *name;
        QString target;
        QStringList texts;
        QStringList expected;
        int unchanged;
    };
    const QString simplified = u"简体中文"_qs;
    const QString traditional = u"繁體中文"_qs;
    // Only the writing changes, not the choice of words: "軟體" becomes "软体", not "软件". One
    // simplified character can have two traditional forms, so the word around it decides:
    // "后来发现头发变长了" needs 發 in the first word and 髮 in the second. Japanese and Korean cues stay
    // whole even where they hold Chinese characters, as "大韓民國" does under a Simplified target,
    // while a Chinese name in an English line is converted on its own.
    const QList<Case> cases{
        {"bilingual cues", traditional,
         {u"我们明天去公园散步吧\nLet's go for a walk in the park tomorrow"_qs,
          u"后来发现头发变长了\nLater I found my hair had grown"_qs, u"电视上的节目\nThe show on TV"_qs},
         {u"我們明天去公園散步吧\nLet's go for a walk in the park tomorrow"_qs,
          u"後來發現頭髮變長了\nLater I found my hair had grown"_qs, u"電視上的節目\nThe show on TV"_qs},
         0},
        {"already in the target script", traditional,
         {u"這是一個繁體中文的句子"_qs, u"我們說話沒有問題"_qs, u"後來發現頭髮變長了很多"_qs},
         {u"這是一個繁體中文的句子"_qs, u"我們說話沒有問題"_qs, u"後來發現頭髮變長了很多"_qs},
         3},
        {"Traditional into Simplified", simplified,
         {u"這是一個句子"_qs, u"我們說話沒有問題"_qs},
         {u"这是一个句子"_qs, u"我们说话没有问题"_qs},
         0},
        {"Chinese cues beside English ones", traditional,
         {u"这是简体中文"_qs, u"This line is English"_qs, u"后来发现"_qs, u"And so is this one"_qs},
         {u"這是簡體中文"_qs, u"This line is English"_qs, u"後來發現"_qs, u"And so is this one"_qs},
         2},
        {"a few words", traditional, {u"软件"_qs}, {u"軟件"_qs}, 0},
        {"English only", traditional,
         {u"Let's go for a walk in the park tomorrow"_qs, u"Later I found my hair had grown"_qs, u"The end"_qs},
         {u"Let's go for a walk in the park tomorrow"_qs, u"Later I found my hair had grown"_qs, u"The end"_qs},
         3},
        {"English with one Chinese name", traditional,
         {u"We flew to Beijing and walked along 长安街 for an hour"_qs, u"before the rain started"_qs,
          u"and then we went back to the hotel"_qs},
         {u"We flew to Beijing and walked along 長安街 for an hour"_qs, u"before the rain started"_qs,
          u"and then we went back to the hotel"_qs},
         2},
        {"Japanese", traditional,
         {u"今日は東京の天気がとても良いですね。"_qs, u"私は毎朝会社まで電車で通勤しています。"_qs},
         {u"今日は東京の天気がとても良いですね。"_qs, u"私は毎朝会社まで電車で通勤しています。"_qs},
         2},
        {"Korean with hanja", simplified,
         {u"오늘 날씨가 정말 좋네요"_qs, u"大韓民國 만세"_qs},
         {u"오늘 날씨가 정말 좋네요"_qs, u"大韓民國 만세"_qs},
         2},
        {"blank and symbols only", simplified, {u"  "_qs, u"♪♪"_qs, u"123"_qs}, {u"  "_qs, u"♪♪"_qs, u"123"_qs}, 3},
        {"music, numbers and a name between Chinese cues", simplified,
         {u"♪♪♪"_qs, u"這個軟體很好用"_qs, u"2024"_qs, u"OK"_qs, u"頭髮"_qs},
         {u"♪♪♪"_qs, u"这个软体很好用"_qs, u"2024"_qs, u"OK"_qs, u"头发"_qs},
         3},
    };
    // LoopbackDocument stores no credentials for hymt2, so the last round also shows that the run
    // goes through without a key.
    for (const Provider provider : {Provider::deepL, Provider::customOpenAICompatible, Provider::hymt2}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(rawValue(provider).toStdString() + ", " + c.name);
            // Every host of every provider, counting what reaches it.
            testsupport::LoopbackHttpServer service(
                [](const HttpRequest &) { return HttpResponse::text(503, "not here"); });
            LoopbackDocument loopback(service.baseUrl());
            SubtitleState &doc = *loopback.document;
            QList<SubtitleCue> cues;
            // Cue i runs from i to i + 0.8 seconds, so the cues keep the order of the texts and
            // never overlap.
            for (qsizetype i = 0; i < c.texts.size(); ++i)
                cues.append(SubtitleCue::make(double(i), i + 0.8, c.texts[i]));
            doc.setCues(cues);
            doc.translationRun().setSelectedProvider(provider);
            doc.translationRun().setTargetLanguageName(c.target);
            // This mode is what keeps the run on this computer, so it has to be set before
            // translate() is called.
            doc.translationRun().setChineseScriptMode(ChineseScriptConversion::Mode::glyphOnly);

            bool finished = false;
            doc.translationRun().translate([&] { finished = true; });
            // Checked without waiting: the callback must have run before translate() returned.
            EXPECT_TRUE(finished) << "a characters-only run waits for nothing";
            QStringList translations;
            // Unchanged cues get a translation too, equal to their own text. The placeholder makes
            // a cue without one fail the comparison instead of passing for an empty text.
            for (const SubtitleCue &cue : doc.cues())
                translations.append(cue.translatedText.value_or(u"<none>"_qs));
            EXPECT_EQ(translations, c.expected);
            // Set even when no cue changed: it tells that the run was a script conversion, not
            // that it found something to convert.
            EXPECT_TRUE(doc.translationRun().usedScriptConversion().has_value());
            EXPECT_EQ(doc.translationRun().translationErrorMessage(), std::nullopt);
            // There are three outcomes: every cue unchanged gives the long notice that points to
            // the other mode, some unchanged gives only the count, and none gives no notice. With
            // 3 of 3 unchanged the first applies, with 2 of 4 the second. The test for all has to
            // come first, because that case is above zero as well.
            EXPECT_EQ(doc.translationRun().translationNotice()
                          ? std::optional<QString>(doc.translationRun().translationNotice()->text())
                          : std::nullopt,
                      c.unchanged == c.texts.size()
                          ? std::optional<QString>(localizedFormat(
                                "没有需要转换的字形：%1$@ 条字幕都保持原样。「只转字形」只在本机换简繁字形，不会翻译；要把其他语言译成中文，请改选「地道用词」",
                                {QString::number(c.unchanged)}))
                      : c.unchanged > 0 ? std::optional<QString>(localizedFormat(
                                              "%1$@ 条字幕没有需要转换的字形，保持原样", {QString::number(c.unchanged)}))
                                        : std::nullopt);
            // The three counts cover different ways out: an adapter made but never used, a key
            // read from the store, and any request that reaches a host, including one from the
            // document service, which does not go through the counted factory.
            EXPECT_EQ(*loopback.adaptersMade, 0) << "a translation service was made";
            EXPECT_EQ(loopback.credentials->loads, 0);
            EXPECT_EQ(service.requestCount(), 0);
        }
    }
}

} // namespace
