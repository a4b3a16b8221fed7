/*
 * Pins down the fixed tables and texts of the translation feature: provider ids and rows,
 * languages and their codes, error messages and the stored form of credentials. Most tests compare
 * a whole list or a table of cases with literal values, so a changed order, spelling or count
 * shows up as a failure. The expected texts are Chinese, which makes the interface language shared
 * state between the tests. The last two switch it to English through a guard object that puts
 * Chinese back when it goes out of scope.
 */
#include "services/AppLanguage.h"
#include "translation/HyMT2Languages.h"
#include "translation/TranslationCredentials.h"
#include "translation/TranslationError.h"
#include "translation/TranslationLanguage.h"
#include "translation/TranslationProviderID.h"
#include "translation/TranslationProviderInfo.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(TranslationProviderID, RawValuesRoundTrip)
{
    QStringList raw;
    // Every id must survive the trip to its raw value and back.
    for (TranslationProviderID provider : allTranslationProviderIDs) {
        raw.append(rawValue(provider));
        EXPECT_EQ(translationProviderIDFromRawValue(rawValue(provider)), provider);
    }
    // Order and spelling both count. A new provider fails here until it is added to the list.
    EXPECT_EQ(raw, (QStringList{"openai", "gemini", "deepl", "baidu", "hymt2", "custom_openai", "aliyun",
                                "tencent", "youdao"}));
    // Raw values are not the enumerator names: customOpenAICompatible is written "custom_openai".
    // The match is also case-sensitive, so "DeepL" is unknown although "deepl" is valid.
    EXPECT_EQ(translationProviderIDFromRawValue(u"customOpenAICompatible"_qs), std::nullopt);
    EXPECT_EQ(translationProviderIDFromRawValue(u"DeepL"_qs), std::nullopt);
}

TEST(TranslationProviderInfo, EveryProviderHasItsRow)
{
    QStringList names;
    for (const TranslationProviderInfo &row : TranslationProviderInfo::all())
        names.append(row.displayName);
    // The rows have an order of their own, different from that of the ids: Hy-MT2 comes before
    // Baidu here and after it there.
    EXPECT_EQ(names, (QStringList{u"OpenAI"_qs, u"Google Gemini"_qs, u"DeepL"_qs, u"Hy-MT2 离线翻译"_qs,
                                  u"百度翻译开放平台"_qs, u"自定义 OpenAI 兼容接口"_qs, u"阿里云机器翻译"_qs,
                                  u"腾讯云机器翻译"_qs, u"有道智云"_qs}));
    // Catches a lookup that goes by position instead of by id, which the differing orders would
    // break.
    for (TranslationProviderID provider : allTranslationProviderIDs)
        EXPECT_EQ(TranslationProviderInfo::info(provider).id, provider);
    EXPECT_EQ(TranslationProviderInfo::info(TranslationProviderID::baidu).displayName, u"百度翻译开放平台"_qs);
}

TEST(TranslationLanguage, FindIgnoresCaseButNotBlanks)
{
    // Adding or removing a language has to change this count.
    ASSERT_EQ(TranslationLanguage::all().size(), 28);
    EXPECT_EQ(TranslationLanguage::all().first().id, u"zh-Hans"_qs);
    EXPECT_EQ(TranslationLanguage::all().first().displayName, u"简体中文"_qs);

    struct Case {
        QString name;
        std::optional<QString> id;
    };
    // The names are matched in the language's own spelling. Case is folded, but a leading blank is
    // enough to miss, so callers must trim what the user typed.
    const QList<Case> cases{
        {u"english"_qs, u"en"_qs},
        {u"ENGLISH"_qs, u"en"_qs},
        {u" English"_qs, std::nullopt},
        {u"繁體中文"_qs, u"zh-Hant"_qs},
        {u"粤语"_qs, u"yue"_qs},
        {u"Klingon"_qs, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<TranslationLanguage> found = TranslationLanguage::find(c.name);
        EXPECT_EQ(found ? std::optional<QString>(found->id) : std::nullopt, c.id) << c.name.toStdString();
    }
    // Having no DeepL code goes with the note that UnsupportedNotes expects for zh-Hant, while
    // Baidu has its own code for the same language.
    EXPECT_EQ(TranslationLanguage::find(u"繁體中文"_qs)->deeplCode, std::nullopt);
    EXPECT_EQ(TranslationLanguage::find(u"繁體中文"_qs)->baiduCode, u"cht"_qs);
}

TEST(TranslationLanguage, KoreanTargets)
{
    const std::optional<TranslationLanguage> korean = TranslationLanguage::find(QStringLiteral("한국어"));
    ASSERT_TRUE(korean);
    // isKorean takes a name, not an id, and has to recognise names the user made up. The table's
    // own name, an English one and a Chinese one all count, even with words added after them.
    EXPECT_TRUE(TranslationLanguage::isKorean(korean->displayName));
    EXPECT_TRUE(TranslationLanguage::isKorean(QStringLiteral("Korean (custom)")));
    EXPECT_TRUE(TranslationLanguage::isKorean(QStringLiteral("朝鲜语（自定义）")));
    EXPECT_FALSE(TranslationLanguage::isKorean(QStringLiteral("日本語")));
}

TEST(TranslationError, Messages)
{
    struct Case {
        TranslationError error;
        QString message;
    };
    // countMismatch takes the expected count first and the actual one second. server puts the
    // status in front of the message, except that -1 shows the message alone, or a general text if
    // the message is empty.
    const QList<Case> cases{
        {TranslationError::unsupportedLanguage(u"粤语"_qs),
         u"「粤语」不在该服务商支持的语言列表里，请换一个目标语言或换一个服务商"_qs},
        {TranslationError::countMismatch(20, 19),
         u"翻译结果条数不匹配（应为 20 条，实际 19 条），已跳过这批，不写回字幕"_qs},
        {TranslationError::server(500, verbatimMessage(u"busy"_qs)), u"翻译服务出错（HTTP 500）：busy"_qs},
        // Failures without an HTTP answer speak for themselves.
        {TranslationError::server(-1, verbatimMessage(u"无法连接到 127.0.0.1（连接被拒绝）"_qs)), u"无法连接到 127.0.0.1（连接被拒绝）"_qs},
        {TranslationError::server(-1, verbatimMessage(QString())), u"翻译失败"_qs},
        {TranslationError::missingCredentials(), u"还没有填写该服务商的 API Key"_qs},
        {TranslationError::invalidResponse(), u"翻译服务返回的内容无法解析"_qs},
        {TranslationError::rateLimited(), u"请求过于频繁，已达到该服务商的限流"_qs},
    };
    // errorDescription is the full text for the user, while message holds only the part given to
    // server.
    for (const Case &c : cases)
        EXPECT_EQ(c.error.errorDescription(), c.message);

    // Equality covers the values as well as the kind: the same message under another status
    // differs, and so does the same expected count with another actual one.
    EXPECT_EQ(TranslationError::server(429, verbatimMessage(u"a"_qs)), TranslationError::server(429, verbatimMessage(u"a"_qs)));
    EXPECT_NE(TranslationError::server(429, verbatimMessage(u"a"_qs)), TranslationError::server(500, verbatimMessage(u"a"_qs)));
    EXPECT_NE(TranslationError::countMismatch(2, 1), TranslationError::countMismatch(2, 0));
}

TEST(TranslationProviderInfo, SelectableAreTheProvidersThatTranslate)
{
    QList<TranslationProviderID> ids;
    for (const TranslationProviderInfo &row : TranslationProviderInfo::selectable())
        ids.append(row.id);
    // Six of the nine rows, in the order of all(). Aliyun, Tencent and Youdao have rows but are
    // not offered.
    EXPECT_EQ(ids, (QList<TranslationProviderID>{TranslationProviderID::openAI, TranslationProviderID::gemini,
                                                 TranslationProviderID::deepL, TranslationProviderID::hymt2,
                                                 TranslationProviderID::baidu,
                                                 TranslationProviderID::customOpenAICompatible}));
    // This holds for every row, including those that cannot be selected.
    for (const TranslationProviderInfo &row : TranslationProviderInfo::all()) {
        EXPECT_TRUE(row.signupURL.isValid() && row.signupURL.scheme() == u"https"_qs) << rawValue(row.id).toStdString();
        EXPECT_FALSE(row.note.isEmpty());
    }
    EXPECT_EQ(TranslationProviderInfo::info(TranslationProviderID::hymt2).signupURL.path(),
              u"/tencent/Hy-MT2-1.8B-GGUF"_qs);
}

TEST(TranslationLanguage, UnsupportedNotes)
{
    struct Case {
        const char *language;
        TranslationProviderID provider;
        // nullopt means that the provider supports the language.
        std::optional<QString> note;
    };
    // Support is decided for each pair: zh-Hant fails only for DeepL among the three tried, and bg
    // fails for Hy-MT2 but not for DeepL.
    const QList<Case> cases{
        {"zh-Hant", TranslationProviderID::deepL, u"DeepL 不支持"_qs},
        {"zh-Hant", TranslationProviderID::baidu, std::nullopt},
        {"zh-Hant", TranslationProviderID::hymt2, std::nullopt},
        {"wyw", TranslationProviderID::hymt2, u"Hy-MT2 离线翻译 不支持"_qs},
        {"yue", TranslationProviderID::hymt2, u"Hy-MT2 离线翻译 不支持"_qs},
        {"bg", TranslationProviderID::hymt2, u"Hy-MT2 离线翻译 不支持"_qs},
        {"bg", TranslationProviderID::deepL, std::nullopt},
    };
    // Finds a language by its id, as find() goes by name. An unknown id gives a
    // default-constructed language.
    auto row = [](const char *id) {
        for (const TranslationLanguage &language : TranslationLanguage::all()) {
            if (language.id == QLatin1String(id))
                return language;
        }
        return TranslationLanguage{};
    };
    for (const Case &c : cases)
        EXPECT_EQ(row(c.language).unsupportedNote(c.provider), c.note) << c.language;

    // The chat models take any language; Hy-MT2 offers the 17 of its map.
    int offline = 0;
    // Of the 28 languages 17 must come without a Hy-MT2 note, which leaves 11 with one. The count
    // has to agree with the size of the map below.
    for (const TranslationLanguage &language : TranslationLanguage::all()) {
        EXPECT_EQ(language.unsupportedNote(TranslationProviderID::openAI), std::nullopt);
        EXPECT_EQ(language.unsupportedNote(TranslationProviderID::gemini), std::nullopt);
        if (!language.unsupportedNote(TranslationProviderID::hymt2))
            ++offline;
    }
    EXPECT_EQ(offline, 17);
    EXPECT_EQ(hymt2LanguageMap().size(), 17);
    // The map is keyed by exact id: "zh-hans" misses, although the lookup by name ignores case.
    EXPECT_EQ(hymt2LanguageCode(u"zh-Hans"_qs), u"zh-CN"_qs);
    EXPECT_EQ(hymt2LanguageCode(u"zh-hans"_qs), std::nullopt);
}

TEST(TranslationError, QuotaOrRateLimit)
{
    EXPECT_TRUE(TranslationError::rateLimited().isQuotaOrRateLimit());
    // The status alone decides, since the message is empty in both loops. A plain 403 or 503 does
    // not count as a limit.
    for (int status : {402, 429, 456, 529})
        EXPECT_TRUE(TranslationError::server(status, verbatimMessage(QString())).isQuotaOrRateLimit()) << status;
    for (int status : {-1, 400, 403, 500, 503})
        EXPECT_FALSE(TranslationError::server(status, verbatimMessage(QString())).isQuotaOrRateLimit()) << status;
    // The numbers here are counts, chosen to look like status codes, and must not be taken for
    // them.
    EXPECT_FALSE(TranslationError::countMismatch(429, 402).isQuotaOrRateLimit());
    EXPECT_FALSE(TranslationError::missingCredentials().isQuotaOrRateLimit());
}

TEST(TranslationCredentials, StoredRecord)
{
    // The quote inside the key proves that toJSON escapes its strings, or the text could not be
    // read back.
    const TranslationCredentials record{u"k\"x"_qs, u"app"_qs, u"https://h/v1"_qs, u"m"_qs};
    EXPECT_EQ(TranslationCredentials::fromJSON(record.toJSON()), record);
    // Unknown members such as "x" are ignored, and empty strings are valid values.
    EXPECT_EQ(TranslationCredentials::fromJSON(R"({"apiKey":"k","appID":"","baseURL":"","model":"","x":1})"),
              (TranslationCredentials{u"k"_qs, {}, {}, {}}));
    // A record is read whole or not at all. A missing member, a null, an array instead of an
    // object and plain text each give nullopt, with no default filled in.
    for (const char *unreadable : {R"({"apiKey":"k","appID":"","baseURL":""})",
                                   R"({"apiKey":"k","appID":"","baseURL":"","model":null})",
                                   R"(["k","","",""])", "not json"})
        EXPECT_EQ(TranslationCredentials::fromJSON(unreadable), std::nullopt) << unreadable;
}

} // namespace

// The table keeps the names of the language it was first built in (stored
// target languages are those names), but shows each in the interface
// language in use now.
TEST(TranslationLanguage, NamesShowInTheInterfaceLanguageWhileStoredNamesStay)
{
    // Besides checking the name, this makes sure the table is built while the interface is still
    // Chinese. If this test ran alone and its first use came after the switch, the stored names
    // would be English.
    ASSERT_EQ(TranslationLanguage::all().last().displayName, u"粤语"_qs);
    // The destructor restores Chinese however the test ends, so the tests that expect Chinese
    // texts still hold afterwards.
    struct English {
        English() { AppLanguage::apply(AppLanguage::en); }
        ~English() { AppLanguage::apply(AppLanguage::zhHans); }
    } english;
    // Names written in their own language, such as English and 한국어, stay as they are; those stored
    // in Chinese are translated.
    const struct {
        QString stored;
        QString shown;
    } cases[] = {
        {u"阿拉伯语"_qs, u"Arabic"_qs}, {u"越南语"_qs, u"Vietnamese"_qs}, {u"文言文"_qs, u"Classical Chinese"_qs},
        {u"粤语"_qs, u"Cantonese"_qs},  {u"English"_qs, u"English"_qs},   {u"한국어"_qs, u"한국어"_qs},
        // A name the user typed is shown as typed.
        {u"Klingon"_qs, u"Klingon"_qs},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TranslationLanguage::shownName(c.stored), c.shown) << c.stored.toStdString();
    // Lookup still goes by the stored Chinese name while the interface is English, so a saved
    // target language keeps working.
    EXPECT_EQ(TranslationLanguage::find(u"阿拉伯语"_qs)->id, u"ar"_qs);
}

// Provider names and notes follow the interface language.
TEST(TranslationProviderInfo, NamesFollowTheInterfaceLanguage)
{
    // The starting point for the comparison after the block.
    ASSERT_EQ(TranslationProviderInfo::info(TranslationProviderID::baidu).displayName, u"百度翻译开放平台"_qs);
    {
        struct English {
            English() { AppLanguage::apply(AppLanguage::en); }
            ~English() { AppLanguage::apply(AppLanguage::zhHans); }
        } english;
        // Fetched after the switch, so that the row is in the new language.
        const TranslationProviderInfo &baidu = TranslationProviderInfo::info(TranslationProviderID::baidu);
        EXPECT_NE(baidu.displayName, u"百度翻译开放平台"_qs);
        const QString shown = baidu.displayName + baidu.note;
        // Name and note are joined and searched for Chinese characters, which finds an
        // untranslated part without fixing the English wording.
        for (const QChar c : shown)
            EXPECT_FALSE(c.script() == QChar::Script_Han) << shown.toStdString();
        // A brand name reads the same in both languages.
        EXPECT_EQ(TranslationProviderInfo::selectable().first().displayName, u"OpenAI"_qs);
    }
    // The guard has gone, so the Chinese name must be back. Unlike the language table, the
    // provider rows do not keep the language of their first use.
    EXPECT_EQ(TranslationProviderInfo::info(TranslationProviderID::baidu).displayName, u"百度翻译开放平台"_qs);
}
