// The cloud adapters against fake provider services on 127.0.0.1, reached
// through the default factory with every host pointed at loopback.

#include "FakeProviderServer.h"
#include "TranslationWaiting.h"

#include "translation/BaiduTranslationAdapter.h"
#include "translation/BatchingSubtitleTranslator.h"
#include "translation/DefaultTranslationAdapters.h"
#include "translation/LLMStructuredResult.h"
#include "translation/OpenAICompatibleTranslationAdapter.h"
#include "translation/TranslationHttpClient.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using Provider = TranslationProviderID;
using ServerKind = FakeProviderServer::Kind;
using testsupport::HttpResponse;

// One fake service per provider, two for DeepL's hosts.
struct Providers {
    // The services have separate addresses, so their request counts show which host an adapter
    // chose.
    FakeProviderServer openAI{ServerKind::openAI};
    FakeProviderServer gemini{ServerKind::gemini};
    FakeProviderServer baidu{ServerKind::baidu};
    FakeProviderServer deepLFree{ServerKind::deepL};
    FakeProviderServer deepLPaid{ServerKind::deepL};
    // One client serves all adapters made from this struct, including those of a test that builds
    // its own factory with changed hosts.
    std::shared_ptr<TranslationHttpClient> http = std::make_shared<TranslationHttpClient>();

    // The OpenAI base carries "/v1" because its adapter adds only "/chat/completions". The others
    // are bare hosts whose adapters add the full path, such as "/v2/translate" for DeepL.
    TranslationHosts hosts() const
    {
        TranslationHosts h;
        h.openAIBase = openAI.server.url(u"/v1"_qs);
        h.gemini = gemini.server.baseUrl();
        h.baidu = baidu.server.baseUrl();
        h.deepLFree = deepLFree.server.baseUrl();
        h.deepLPaid = deepLPaid.server.baseUrl();
        return h;
    }
    TranslationAdapterFactory factory() const { return makeTranslationAdapterFactory(hosts(), http); }

    // DeepL maps to the paid service because the key from credentialsFor lacks the ":fx" ending.
    // The default branch also covers the custom provider, whose base address points at the OpenAI
    // service.
    FakeProviderServer &serverOf(Provider provider)
    {
        switch (provider) {
        case Provider::gemini:
            return gemini;
        case Provider::baidu:
            return baidu;
        case Provider::deepL:
            return deepLPaid;
        default:
            return openAI;
        }
    }
};

// The fields in order are API key, app id, base address and model. The custom provider's base ends
// in a slash, so its ordinary requests also pass through the trimming of that slash. Providers in
// the default branch get a key made from their raw name, such as "key-gemini", which the header
// checks spell out.
TranslationCredentials credentialsFor(Provider provider, const Providers &p)
{
    switch (provider) {
    case Provider::baidu:
        return {QString::fromLatin1(FakeProviderServer::baiduSecret), u"app-1"_qs, {}, {}};
    case Provider::customOpenAICompatible:
        return {u"sk-custom"_qs, {}, p.openAI.server.url(u"/v1/"_qs), u"kimi"_qs};
    case Provider::deepL:
        return {u"deepl-key"_qs, {}, {}, {}};
    default:
        return {u"key-" + rawValue(provider), {}, {}, {}};
    }
}

// Turns the callback interface into a plain return value by waiting for the one answer. A timeout
// also returns invalidResponse, so the "no answer" failure is what tells it from a real one.
TranslationAdapter::Result translateOnce(const TranslationAdapter &adapter, const QStringList &texts,
                                         const TranslationCredentials &credentials,
                                         const QString &target = u"简体中文"_qs)
{
    std::optional<TranslationAdapter::Result> result;
    adapter.translate(texts, target, credentials, [&](TranslationAdapter::Result r) { result = std::move(r); });
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); })) << "no answer";
    return result.value_or(TranslationError::invalidResponse());
}

// The fake services answer a text with "T:" in front of it, so this is the expected result for a
// list that went through unharmed.
QStringList marked(const QStringList &texts)
{
    QStringList out;
    for (const QString &t : texts)
        out.append(u"T:"_qs + t);
    return out;
}

// Throws on a body that is not valid JSON, which GoogleTest reports as a failure of the running
// test.
nlohmann::json bodyOf(const testsupport::HttpRequest &request)
{
    return nlohmann::json::parse(request.body.toStdString());
}

TEST(CloudAdapters, RequestsCarryTheKeyOnlyInTheirHeader)
{
    Providers p;
    const auto factory = p.factory();
    const QStringList texts{u"Hello"_qs, u"World"_qs};
    struct Case {
        Provider provider;
        QByteArray path;
        QByteArray header;
        QByteArray headerValue;
    };
    // The custom row expects the same path as the OpenAI row although its base is "/v1/": the
    // slash at the end must not be doubled. Gemini names the model in its path, and with none in
    // the credentials the default one appears there.
    const QList<Case> cases{
        {Provider::openAI, "/v1/chat/completions", "authorization", "Bearer key-openai"},
        {Provider::customOpenAICompatible, "/v1/chat/completions", "authorization", "Bearer sk-custom"},
        {Provider::gemini, "/v1beta/models/gemini-2.0-flash:generateContent", "x-goog-api-key", "key-gemini"},
        {Provider::deepL, "/v2/translate", "authorization", "DeepL-Auth-Key deepl-key"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.provider).toStdString());
        FakeProviderServer &server = p.serverOf(c.provider);
        // The OpenAI and custom cases share one service. Without clearing, the second would find
        // two requests instead of one.
        server.server.clearRequests();
        const auto adapter = factory(c.provider);
        ASSERT_TRUE(adapter);
        const TranslationCredentials credentials = credentialsFor(c.provider, p);
        // The target is given in lower case; DeepL has to turn it into a language code, so names
        // must match whatever their case.
        EXPECT_EQ(translateOnce(*adapter, texts, credentials, u"english"_qs), TranslationAdapter::Result(marked(texts)));
        ASSERT_EQ(server.server.requestCount(), 1);
        const auto request = server.server.requests().first();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, c.path);
        EXPECT_EQ(request.header(c.header), c.headerValue);
        EXPECT_EQ(request.header("content-type"), "application/json");
        // URLs tend to end up in logs, so the key may not travel in the query, not even for
        // Gemini, whose API also accepts it there.
        EXPECT_TRUE(request.query.isEmpty());
        // The key appears nowhere but in its header.
        int occurrences = 0;
        // Counts the headers whose value holds the key, so a second header that repeats it would
        // raise the total to 2.
        for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
            occurrences += it.value().contains(credentials.apiKey.toUtf8()) ? 1 : 0;
        EXPECT_EQ(occurrences, 1);
        EXPECT_FALSE(request.body.contains(credentials.apiKey.toUtf8()));
    }
}

TEST(CloudAdapters, RequestBodies)
{
    Providers p;
    const auto factory = p.factory();
    const QStringList texts{u"a"_qs, u"b"_qs};

    // The base address in these credentials must have no effect: only the custom provider may
    // choose its host. The request still arrives at the fake service, and the empty model gives
    // way to the default.
    translateOnce(*factory(Provider::openAI), texts, {u"k"_qs, {}, u"https://ignored.example/v1"_qs, {}});
    const nlohmann::json chat = bodyOf(p.openAI.server.requests().last());
    EXPECT_EQ(chat.at("model"), "gpt-4o-mini");
    EXPECT_EQ(chat.at("response_format"), (nlohmann::json{{"type", "json_object"}}));
    EXPECT_EQ(chat.at("temperature"), 0.2);
    ASSERT_EQ(chat.at("messages").size(), 2u);
    // Exactly role and content; the size check catches a field that the two lookups below would
    // not notice.
    EXPECT_EQ(chat.at("messages")[0].size(), 2u);
    EXPECT_EQ(chat.at("messages")[0].at("role"), "system");
    // The JSON shape is described in words here because the "json_object" response format asks for
    // some valid JSON object without fixing its fields.
    EXPECT_EQ(QString::fromStdString(chat.at("messages")[0].at("content").get<std::string>()),
              LLMStructuredResult::systemRules(u"简体中文"_qs)
                  + u"\n\nReturn a JSON object with a single field \"translations\": an array of {\"id\": Int, "
                    "\"text\": String}."_qs);
    EXPECT_EQ(chat.at("messages")[1].at("role"), "user");
    EXPECT_EQ(QString::fromStdString(chat.at("messages")[1].at("content").get<std::string>()),
              LLMStructuredResult::buildStructuredTranslationPrompt(texts));

    // A model in the credentials replaces the default, and for Gemini that shows in the path
    // rather than in the body.
    translateOnce(*factory(Provider::gemini), texts, {u"k"_qs, {}, {}, u"gemini-exp"_qs});
    const auto geminiRequest = p.gemini.server.requests().last();
    EXPECT_EQ(geminiRequest.path, "/v1beta/models/gemini-exp:generateContent");
    const nlohmann::json gemini = bodyOf(geminiRequest);
    // Rules and prompt go out as a single text part with a blank line between them, where the chat
    // request uses a system and a user message.
    EXPECT_EQ(QString::fromStdString(gemini.at("contents")[0].at("parts")[0].at("text").get<std::string>()),
              LLMStructuredResult::systemRules(u"简体中文"_qs) + u"\n\n"_qs
                  + LLMStructuredResult::buildStructuredTranslationPrompt(texts));
    // Compared as parsed JSON, so spacing and the order of keys do not matter, while an extra or
    // missing field does. The schema takes over what the OpenAI request has to say in words.
    EXPECT_EQ(gemini.at("generationConfig"), nlohmann::json::parse(R"({
        "responseMimeType": "application/json",
        "responseSchema": {"type": "OBJECT", "required": ["translations"], "properties": {"translations": {
            "type": "ARRAY", "items": {"type": "OBJECT", "required": ["id", "text"],
            "properties": {"id": {"type": "INTEGER"}, "text": {"type": "STRING"}}}}}}})"));

    // The answer is not looked at here; the point is that a language without a code is turned away
    // before a request goes out.
    translateOnce(*factory(Provider::deepL), texts, credentialsFor(Provider::deepL, p), u"繁體中文"_qs);
    EXPECT_EQ(p.deepLPaid.server.requestCount(), 0) << "zh-Hant has no DeepL code";
    translateOnce(*factory(Provider::deepL), texts, credentialsFor(Provider::deepL, p), u"english"_qs);
    // The whole body is compared, so DeepL gets nothing but the texts and the target code. In this
    // JSON library a braced pair of strings becomes an array, so "a" and "b" stand for the list of
    // texts.
    EXPECT_EQ(bodyOf(p.deepLPaid.server.requests().last()),
              (nlohmann::json{{"text", {"a", "b"}}, {"target_lang", "EN-US"}}));
}

// Status and envelope answers, mapped per provider.
TEST(CloudAdapters, ErrorAnswers)
{
    Providers p;
    const auto factory = p.factory();
    // An answer as a gateway might give it: not JSON, so no message can be read and the provider's
    // own fallback text is expected.
    const QString html = u"<html>bad gateway</html>"_qs;
    struct Case {
        Provider provider;
        HttpResponse answer;
        TranslationError error;
    };
    const auto json = [](int status, const char *body) { return HttpResponse::json(status, body); };
    // Two texts are sent, so a count mismatch reads as 2 wanted and 1 or 3 received. A DeepL entry
    // without "text" is not counted, whereas entries that are not objects make the answer invalid.
    // A message of the wrong type, such as the number 3, gives the fallback text. Baidu reports
    // errors under status 200: code 54003 is its rate limit, a code that is not a number becomes
    // −1, and a plain HTTP 429 stays a server error.
    const QList<Case> cases{
        {Provider::openAI, json(429, R"({"error":{"message":"slow down"}})"), TranslationError::rateLimited()},
        {Provider::openAI, json(500, R"({"error":{"message":"model overloaded"}})"),
         TranslationError::server(500, verbatimMessage(u"model overloaded"_qs))},
        {Provider::openAI, HttpResponse::text(502, html.toUtf8(), "text/html"),
         TranslationError::server(502, verbatimMessage(u"请求失败"_qs))},
        {Provider::openAI, json(200, R"({"choices":[]})"), TranslationError::invalidResponse()},
        {Provider::openAI, json(200, R"({"choices":[{"message":{"content":"not json"}}]})"),
         TranslationError::invalidResponse()},
        {Provider::gemini, json(429, "{}"), TranslationError::rateLimited()},
        {Provider::gemini, json(400, R"({"error":{"code":400,"message":"API key not valid"}})"),
         TranslationError::server(400, verbatimMessage(u"API key not valid"_qs))},
        {Provider::gemini, HttpResponse::text(502, html.toUtf8(), "text/html"),
         TranslationError::server(502, verbatimMessage(u"Gemini 请求失败"_qs))},
        {Provider::gemini, json(200, R"({"candidates":[]})"), TranslationError::invalidResponse()},
        {Provider::deepL, json(429, R"({"message":"Too many requests"})"), TranslationError::rateLimited()},
        {Provider::deepL, json(500, R"({"message":"Internal error"})"),
         TranslationError::server(500, verbatimMessage(u"Internal error"_qs))},
        {Provider::deepL, json(403, R"({"message":3})"), TranslationError::server(403, verbatimMessage(u"DeepL 请求失败"_qs))},
        {Provider::deepL, HttpResponse::text(502, html.toUtf8(), "text/html"),
         TranslationError::server(502, verbatimMessage(u"DeepL 请求失败"_qs))},
        {Provider::deepL, json(200, R"({"translations":[{"text":"A"}]})"), TranslationError::countMismatch(2, 1)},
        {Provider::deepL, json(200, R"({"translations":[{"text":"A"},{"x":1}]})"),
         TranslationError::countMismatch(2, 1)},
        {Provider::deepL, json(200, R"({"translations":[{"text":"A"},{"text":"B"},{"text":"C"}]})"),
         TranslationError::countMismatch(2, 3)},
        {Provider::deepL, json(200, R"({"translations":["A","B"]})"), TranslationError::invalidResponse()},
        {Provider::baidu, json(429, "{}"), TranslationError::server(429, verbatimMessage(u"百度翻译请求失败"_qs))},
        {Provider::baidu, HttpResponse::text(502, html.toUtf8(), "text/html"),
         TranslationError::server(502, verbatimMessage(u"百度翻译请求失败"_qs))},
        {Provider::baidu, json(200, R"({"error_code":"54003","error_msg":"Invalid Access Limit"})"),
         TranslationError::rateLimited()},
        {Provider::baidu, json(200, R"({"error_code":"52003","error_msg":"UNAUTHORIZED USER"})"),
         TranslationError::server(52003, verbatimMessage(u"UNAUTHORIZED USER"_qs))},
        {Provider::baidu, json(200, R"({"error_code":"abc"})"), TranslationError::server(-1, verbatimMessage(u"未知错误"_qs))},
        {Provider::baidu, json(200, R"({"from":"en"})"), TranslationError::invalidResponse()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.provider).toStdString() + " " + std::to_string(c.answer.status) + " "
                     + c.answer.body.toStdString());
        // The prepared answer is used for the next request, so it has to be queued before the
        // translation starts.
        p.serverOf(c.provider).queue(c.answer);
        const auto result =
            translateOnce(*factory(c.provider), {u"a"_qs, u"b"_qs}, credentialsFor(c.provider, p), u"English"_qs);
        // Holds for the cases with status 200 as well: a reply that cannot be matched to both
        // texts must not come back as a partial list.
        ASSERT_TRUE(std::holds_alternative<TranslationError>(result));
        EXPECT_EQ(std::get<TranslationError>(result), c.error);
    }
}

TEST(CloudAdapters, ChatModelRepliesAreMappedById)
{
    using Item = FakeProviderServer::LLMItem;
    struct Case {
        const char *name;
        FakeProviderServer::LLMReshape reshape;
        TranslationAdapter::Result result;
    };
    const QList<Case> cases{
        {"reordered",
         [](std::vector<Item> items) {
             // The items arrive as 2, 1, 0 and the result must still read a, b, c, so position in
             // the reply counts for nothing.
             std::reverse(items.begin(), items.end());
             return items;
         },
         QStringList{u"T:a"_qs, u"T:b"_qs, u"T:c"_qs}},
        {"duplicate id",
         [](std::vector<Item> items) {
             // The ids become 0, 1, 0. The count of three is right, so only a check of the ids
             // themselves can notice that 0 comes twice and 2 is missing.
             items[2].id = 0;
             return items;
         },
         TranslationError::invalidResponse()},
        {"one short",
         [](std::vector<Item> items) {
             // Here the ids that did arrive are valid, and the error names both counts, 3 wanted
             // and 2 received.
             items.pop_back();
             return items;
         },
         TranslationError::countMismatch(3, 2)},
    };
    for (Provider provider : {Provider::openAI, Provider::gemini}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(rawValue(provider).toStdString() + " " + c.name);
            // New services for each case, so that a reshape set for one cannot carry over into the
            // next.
            Providers p;
            p.serverOf(provider).reshapeLLMReply(c.reshape);
            EXPECT_EQ(translateOnce(*p.factory()(provider), {u"a"_qs, u"b"_qs, u"c"_qs},
                                    credentialsFor(provider, p)),
                      c.result);
        }
    }
    // Gemini reads the first part only.
    Providers p;
    // The reply now holds a further part after the one with the translations. The expected result
    // is the same as without it.
    p.gemini.addSecondPart(true);
    EXPECT_EQ(translateOnce(*p.factory()(Provider::gemini), {u"a"_qs}, credentialsFor(Provider::gemini, p)),
              TranslationAdapter::Result(QStringList{u"T:a"_qs}));
}

TEST(CloudAdapters, BaiduSignsItsQueryAndKeepsBlankCuesInPlace)
{
    Providers p;
    const auto adapter = p.factory()(Provider::baidu);
    const TranslationCredentials credentials = credentialsFor(Provider::baidu, p);
    // "+", "&", "=" and "%" must reach the service as the text that was signed.
    const QStringList texts{u"a + b & c = 100%"_qs, u"   "_qs, u"first\nsecond"_qs, u""_qs, u"你好"_qs};
    // Blank cues are left out of the request and put back at their own index unchanged. The line
    // break inside a cue turns into a space, because Baidu takes one text per line and a break
    // would split the cue and shift all later answers.
    EXPECT_EQ(translateOnce(*adapter, texts, credentials, u"ENGLISH"_qs),
              TranslationAdapter::Result(QStringList{u"T:a + b & c = 100%"_qs, u"   "_qs, u"T:first second"_qs,
                                                     u""_qs, u"T:你好"_qs}));
    // The non-blank cues travel together, so five texts cost one request.
    ASSERT_EQ(p.baidu.server.requestCount(), 1);
    const auto request = p.baidu.server.requests().first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/api/trans/vip/translate");
    QStringList names;
    const QUrlQuery query(QString::fromLatin1(request.query));
    // Names are compared in the order they appear in the query, so a repeated, missing or moved
    // parameter fails the check.
    for (const auto &[name, value] : query.queryItems())
        names.append(name);
    EXPECT_EQ(names, (QStringList{u"q"_qs, u"from"_qs, u"to"_qs, u"appid"_qs, u"salt"_qs, u"sign"_qs}));
    EXPECT_EQ(query.queryItemValue(u"to"_qs), u"en"_qs);
    EXPECT_EQ(query.queryItemValue(u"from"_qs), u"auto"_qs);
    // toInt gives 0 for a missing or malformed value, which the lower bound then rejects. The
    // bounds are those of a number with exactly eight digits.
    const int salt = query.queryItemValue(u"salt"_qs).toInt();
    EXPECT_GE(salt, 10000000);
    EXPECT_LE(salt, 99999999);
    // The secret itself never travels.
    EXPECT_FALSE(request.target.contains(FakeProviderServer::baiduSecret));

    // Only blanks: nothing is sent.
    EXPECT_EQ(translateOnce(*adapter, {u""_qs, u" \t"_qs}, credentials, u"English"_qs),
              TranslationAdapter::Result(QStringList{u""_qs, u" \t"_qs}));
    // Still the one request from before: the call with only blanks was answered without the
    // network.
    EXPECT_EQ(p.baidu.server.requestCount(), 1);

    // A wrong key gives a sign the service rejects.
    TranslationCredentials wrong = credentials;
    // Only the key changes, so the request is well formed and the rejection must come from the
    // sign, which shows that the key takes part in it.
    wrong.apiKey = u"other"_qs;
    EXPECT_EQ(translateOnce(*adapter, {u"a"_qs}, wrong, u"English"_qs),
              TranslationAdapter::Result(TranslationError::server(54001, verbatimMessage(u"Invalid Sign"_qs))));

    // The adjacent literals join into "app-1q12345678k", in the order of app id, text, salt and
    // key. The digest is checked against Qt's own over the same bytes.
    EXPECT_EQ(BaiduTranslationAdapter::md5Hex(u"app-1" "q" "12345678" "k"_qs),
              QString::fromLatin1(QCryptographicHash::hash("app-1q12345678k", QCryptographicHash::Md5).toHex()));
    EXPECT_EQ(BaiduTranslationAdapter::md5Hex(u""_qs), u"d41d8cd98f00b204e9800998ecf8427e"_qs);
}

TEST(CloudAdapters, FailuresBeforeAnyRequest)
{
    Providers p;
    const auto factory = p.factory();
    struct Case {
        const char *name;
        Provider provider;
        TranslationCredentials credentials;
        QString target;
        TranslationError error;
    };
    // One message serves both refused schemes. Plain http is let through for the local machine
    // only, and another scheme such as ftp is refused even there.
    const TranslationError clearText = TranslationError::server(
        -1, verbatimMessage(u"自定义接口地址必须以 https:// 开头（本机地址除外），否则 API Key 会被明文发送"_qs));
    // Each row must fail on what its name says. The custom rows without a base or a model count as
    // missing credentials, not as a bad address, and a base that is no URL is told apart from one
    // with the wrong scheme. The last DeepL row shows that language names are not trimmed: "
    // English" with a leading blank has no code.
    const QList<Case> cases{
        {"openai without key", Provider::openAI, {}, u"English"_qs, TranslationError::missingCredentials()},
        {"custom without base", Provider::customOpenAICompatible, {u"k"_qs, {}, {}, u"m"_qs}, u"English"_qs,
         TranslationError::missingCredentials()},
        {"custom without model", Provider::customOpenAICompatible, {u"k"_qs, {}, u"https://x.example/v1"_qs, {}},
         u"English"_qs, TranslationError::missingCredentials()},
        {"custom over plain http", Provider::customOpenAICompatible,
         {u"k"_qs, {}, u"http://example.com/v1"_qs, u"m"_qs}, u"English"_qs, clearText},
        {"custom over another scheme", Provider::customOpenAICompatible,
         {u"k"_qs, {}, u"ftp://127.0.0.1/v1"_qs, u"m"_qs}, u"English"_qs, clearText},
        {"custom base not a URL", Provider::customOpenAICompatible, {u"k"_qs, {}, u"not a url"_qs, u"m"_qs},
         u"English"_qs, TranslationError::invalidResponse()},
        {"gemini model with spaces", Provider::gemini, {u"k"_qs, {}, {}, u"my model"_qs}, u"English"_qs,
         TranslationError::invalidResponse()},
        {"baidu without app id", Provider::baidu, {u"k"_qs, {}, {}, {}}, u"English"_qs,
         TranslationError::missingCredentials()},
        {"baidu free-text target", Provider::baidu, credentialsFor(Provider::baidu, p), u"Klingon"_qs,
         TranslationError::unsupportedLanguage(u"Klingon"_qs)},
        {"deepl without key", Provider::deepL, {}, u"English"_qs, TranslationError::missingCredentials()},
        {"deepl no code", Provider::deepL, {u"k"_qs, {}, {}, {}}, u"文言文"_qs,
         TranslationError::unsupportedLanguage(u"文言文"_qs)},
        {"deepl name with a blank", Provider::deepL, {u"k"_qs, {}, {}, {}}, u" English"_qs,
         TranslationError::unsupportedLanguage(u" English"_qs)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(translateOnce(*factory(c.provider), {u"a"_qs}, c.credentials, c.target),
                  TranslationAdapter::Result(c.error));
    }
    // Summed over all five services, so a request sent to the wrong provider would be noticed as
    // well.
    EXPECT_EQ(p.openAI.server.requestCount() + p.gemini.server.requestCount() + p.baidu.server.requestCount()
                  + p.deepLFree.server.requestCount() + p.deepLPaid.server.requestCount(),
              0);

    // Configured hosts follow the same rule.
    TranslationHosts plain = p.hosts();
    // The key "k" does not end in ":fx", so DeepL takes the paid host, which is the one changed
    // here. The refusal must come although this address is set by configuration and not by the
    // user.
    plain.deepLPaid = u"http://deepl.example"_qs;
    EXPECT_EQ(translateOnce(*makeTranslationAdapterFactory(plain, p.http)(Provider::deepL), {u"a"_qs},
                            {u"k"_qs, {}, {}, {}}, u"English"_qs),
              TranslationAdapter::Result(clearText));
}

TEST(CloudAdapters, CustomBaseAddressLosesOneTrailingSlash)
{
    Providers p;
    const auto adapter = p.factory()(Provider::customOpenAICompatible);
    // The three bases end in one slash, two slashes and none. The last also reaches the service by
    // the name localhost over plain http, which counts as the local machine just like 127.0.0.1.
    for (const QString &base : {p.openAI.server.url(u"/v1/"_qs), p.openAI.server.url(u"/v1//"_qs),
                                u"http://localhost:%1/v1"_qs.arg(p.openAI.server.port())}) {
        SCOPED_TRACE(base.toStdString());
        EXPECT_EQ(translateOnce(*adapter, {u"a"_qs}, {u"k"_qs, {}, base, u"m"_qs}),
                  TranslationAdapter::Result(QStringList{u"T:a"_qs}));
    }
    const auto requests = p.openAI.server.requests();
    // Fatal, since the checks below index into the list.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].path, "/v1/chat/completions");
    // Only one slash is taken off "/v1//", so one remains and the path keeps a double slash.
    EXPECT_EQ(requests[1].path, "/v1//chat/completions");
    EXPECT_EQ(requests[2].path, "/v1/chat/completions");
    EXPECT_EQ(bodyOf(requests[0]).at("model"), "m");
}

TEST(CloudAdapters, DeepLHostFollowsTheKey)
{
    Providers p;
    const auto adapter = p.factory()(Provider::deepL);
    struct Case {
        QString key;
        bool free;
    };
    // Only a key that ends in exactly ":fx" goes to the free host. Capitals or a blank after it
    // lead to the paid one, so the key is compared as typed, without trimming. A key of one blank
    // is not empty and is therefore sent rather than reported as missing.
    for (const Case &c : {Case{u"abc:fx"_qs, true}, Case{u"abc:FX"_qs, false}, Case{u"abc:fx "_qs, false},
                          Case{u" "_qs, false}}) {
        SCOPED_TRACE(c.key.toStdString());
        // Both services are emptied for each key, so the counts below concern this key alone and
        // show that the other host was left in peace.
        p.deepLFree.server.clearRequests();
        p.deepLPaid.server.clearRequests();
        EXPECT_EQ(translateOnce(*adapter, {u"a"_qs}, {c.key, {}, {}, {}}, u"English"_qs),
                  TranslationAdapter::Result(QStringList{u"T:a"_qs}));
        EXPECT_EQ(p.deepLFree.server.requestCount(), c.free ? 1 : 0);
        EXPECT_EQ(p.deepLPaid.server.requestCount(), c.free ? 0 : 1);
        const auto &server = c.free ? p.deepLFree : p.deepLPaid;
        // A header's trailing blanks are not part of its value on the wire.
        EXPECT_EQ(server.server.requests().first().header("authorization"),
                  QByteArray("DeepL-Auth-Key " + c.key.toUtf8()).trimmed());
    }
}

TEST(CloudAdapters, FactoryBatchSizesThroughTheTranslator)
{
    Providers p;
    const auto factory = p.factory();
    struct Case {
        Provider provider;
        QList<qsizetype> batches;
    };
    // The same 45 cues show the batch size each adapter sets: 20 + 20 + 5 for the chat models, 30
    // + 15 for Baidu, and a single batch for DeepL, whose limit is therefore at least 45.
    const QList<Case> cases{
        {Provider::openAI, {20, 20, 5}},
        {Provider::gemini, {20, 20, 5}},
        {Provider::customOpenAICompatible, {20, 20, 5}},
        {Provider::baidu, {30, 15}},
        {Provider::deepL, {45}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.provider).toStdString());
        FakeProviderServer &server = p.serverOf(c.provider);
        // Needed because the OpenAI and custom cases count requests on the same service.
        server.server.clearRequests();
        // A new translator for each provider starts with an empty cache, so all 45 cues have to be
        // sent.
        BatchingSubtitleTranslator translator(factory);
        QList<SubtitleTranslator::Item> items;
        for (int i = 0; i < 45; ++i)
            items.append({QUuid::createUuid(), u"cue "_qs + QString::number(i)});
        std::optional<SubtitleTranslator::Result> result;
        // The progress callback and the cancellation token are both left empty here; a caller may
        // do without them.
        translator.translate(items, c.provider, u"English"_qs, credentialsFor(c.provider, p), {}, {},
                             [&](SubtitleTranslator::Result r) { result = std::move(r); });
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result->failedCount, 0);
        EXPECT_FALSE(result->lastError);
        EXPECT_EQ(result->translations.size(), 45);
        // The last cue sits in the last batch, so its text shows that results are joined to the
        // right ids across batches.
        EXPECT_EQ(result->translations.value(items[44].id), u"T:cue 44"_qs);

        QList<qsizetype> batches;
        // Counts the cues in each request from what arrived at the service, which needs a
        // different reading for each wire format.
        for (const auto &request : server.server.requests()) {
            if (c.provider == Provider::baidu) {
                const QUrlQuery query(QString::fromLatin1(request.query));
                // Baidu gets its texts as lines of one parameter. It has to be decoded in full
                // first, or the escaped line breaks would not split.
                batches.append(query.queryItemValue(u"q"_qs, QUrl::FullyDecoded).split(u'\n').size());
            } else if (c.provider == Provider::deepL) {
                batches.append(qsizetype(bodyOf(request).at("text").size()));
            } else {
                const nlohmann::json body = bodyOf(request);
                // Gemini keeps the rules and the prompt in one text, while the chat format has the
                // prompt in the second message, after the system rules.
                const std::string prompt = c.provider == Provider::gemini
                                               ? body.at("contents")[0].at("parts")[0].at("text").get<std::string>()
                                               : body.at("messages")[1].at("content").get<std::string>();
                batches.append(qsizetype(FakeProviderServer::promptLines(prompt).size()));
            }
        }
        EXPECT_EQ(batches, c.batches);
    }
    // A null adapter is how the factory says that a provider is not supported; the translator then
    // ends the run with invalidResponse.
    for (Provider provider : {Provider::aliyun, Provider::tencent, Provider::youdao})
        EXPECT_FALSE(factory(provider));
    // Asks only for the id and sends nothing, since these adapters use the default hosts and not
    // the fake services.
    for (Provider provider : {Provider::openAI, Provider::gemini, Provider::deepL, Provider::baidu,
                              Provider::customOpenAICompatible})
        EXPECT_EQ(makeDefaultTranslationAdapter(provider)->providerID(), provider);

    // Both providers are served by the same class and differ only in configuration, which the
    // checks below compare.
    const auto openAI = std::dynamic_pointer_cast<const OpenAICompatibleTranslationAdapter>(factory(Provider::openAI));
    const auto custom =
        std::dynamic_pointer_cast<const OpenAICompatibleTranslationAdapter>(factory(Provider::customOpenAICompatible));
    // A failed cast gives null, so this must stop the test before the pointers are used.
    ASSERT_TRUE(openAI && custom);
    // This flag is why a base address in the credentials has no effect for OpenAI while the custom
    // provider depends on it.
    EXPECT_FALSE(openAI->configuration().allowsCustomBaseURL);
    EXPECT_EQ(openAI->configuration().defaultModel, u"gpt-4o-mini"_qs);
    EXPECT_TRUE(custom->configuration().allowsCustomBaseURL);
    // With no default base or model to fall back on, a custom provider that lacks either one ends
    // in missingCredentials.
    EXPECT_TRUE(custom->configuration().defaultBaseURL.isEmpty());
    EXPECT_TRUE(custom->configuration().defaultModel.isEmpty());
    EXPECT_EQ(TranslationHosts{}.openAIBase, u"https://api.openai.com/v1"_qs);
}

} // namespace
