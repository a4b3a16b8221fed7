/*
 * Checks which engine, model and language a transcription starts with, and where the list of
 * options comes from. Options are built either from the local model store or from a sibling's
 * capability reply. TranscribeChoice::initial() then weighs them against the choice saved in the
 * settings. The fixture gives each test its own model environment, store and settings file, so a
 * saved choice does not reach the next test.
 */
#include "ModelTestEnvironment.h"
#include "models/LocalModelStore.h"
#include "recognition/TranscribeChoice.h"
#include "services/SettingsStore.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using TesselWhisperContract::TranscribeModel;

namespace {

class ChoiceTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, not as listed here. The settings folder
    // has to stay declared before defaults, whose file path is taken from it.
    ChoiceTest() : environment(8ull << 30), defaults(settings.filePath(QStringLiteral("settings.json"))) {}

    ScopedModelEnvironment environment;
    QTemporaryDir settings;
    SettingsStore defaults;
    // The download function returns an empty optional at once, without fetching a model, and the
    // log function drops its lines.
    LocalModelStore store{[](LocalModelID, LocalDownloadProgress &, const DownloadCancellation &) {
                              return std::optional<DownloadError>();
                          },
                          nullptr, [](KlemvoLogger::Level, const QString &) {}};
};

} // namespace

TEST_F(ChoiceTest, LocalRowsOnAn8GiBMachine)
{
    completeModel(LocalModelID::whisperCppMedium);
    // With the extra argument 1 the SenseVoice row below still comes out as not ready, while
    // medium, completed without it, is ready.
    completeModel(LocalModelID::senseVoice, 1);
    const TranscribeOptions options = localTranscribeOptions(store);
    EXPECT_EQ(options.models, (QList<TranscribeModel>{{"whisperCpp", "large-v3-turbo", false, true},
                                                      {"whisperCpp", "medium", true, true},
                                                      {"senseVoice", "senseVoice", false, true}}));
    EXPECT_EQ(options.languages.size(), 46);
    EXPECT_EQ(options.languages.first(), "auto");
    EXPECT_EQ(options.languages.last(), "my");
    EXPECT_EQ(options.senseVoiceLanguages, QStringList({"auto", "zh", "yue", "en", "ja", "ko"}));
    EXPECT_EQ(options.model("whisperCpp", "medium"), (TranscribeModel{"whisperCpp", "medium", true, true}));
    // A pair that is not among the rows gives an empty result, not a row marked unavailable.
    EXPECT_FALSE(options.model("coreML", "large-v3"));
}

TEST_F(ChoiceTest, InitialChoiceRules)
{
    const auto options = [](QList<TranscribeModel> rows) {
        TranscribeOptions o;
        o.models = rows;
        // The defaults are set even when rows is empty; the "nothing stored" case below relies on
        // them.
        o.defaultEngine = "whisperCpp";
        o.defaultModel = "large-v3-turbo";
        return o;
    };
    const TranscribeModel turbo{"whisperCpp", "large-v3-turbo", false, true};
    const TranscribeModel medium{"whisperCpp", "medium", false, true};
    const TranscribeModel senseVoice{"senseVoice", "senseVoice", false, true};
    // Takes the row by value, so turbo, medium and senseVoice stay not ready and can be used again
    // in other cases.
    const auto ready = [](TranscribeModel row) {
        row.ready = true;
        return row;
    };
    struct Case {
        const char *name;
        std::optional<TranscribeChoice> stored;
        TranscribeOptions options;
        TranscribeChoice expected;
    };
    // The order of preference is the stored pair if ready, then the first ready row, then the
    // stored pair if it is at least listed, then the defaults. In the second case medium is stored
    // but not ready, so the ready senseVoice row wins. The first case stores "ja" and still
    // expects "auto", as the language is not saved.
    const QList<Case> cases{
        {"stored and ready", TranscribeChoice{"whisperCpp", "medium", "ja"},
         options({ready(turbo), ready(medium), senseVoice}), {"whisperCpp", "medium", "auto"}},
        {"first ready row", TranscribeChoice{"whisperCpp", "medium", "auto"},
         options({turbo, medium, ready(senseVoice)}), {"senseVoice", "senseVoice", "auto"}},
        {"stored, nothing ready", TranscribeChoice{"whisperCpp", "medium", "auto"}, options({turbo, medium, senseVoice}),
         {"whisperCpp", "medium", "auto"}},
        {"stored pair not listed", TranscribeChoice{"coreML", "large-v3", "auto"}, options({turbo, medium}),
         {"whisperCpp", "large-v3-turbo", "auto"}},
        {"nothing stored", std::nullopt, options({}), {"whisperCpp", "large-v3-turbo", "auto"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the choice saved by the case before would still be there, and "nothing
        // stored" would find coreML large-v3.
        defaults.remove(TranscribeChoice::defaultsKey);
        if (c.stored)
            c.stored->save(defaults);
        EXPECT_EQ(TranscribeChoice::initial(c.options, defaults), c.expected);
    }
}

TEST_F(ChoiceTest, StoredFormIsADictionaryWithoutTheLanguage)
{
    TranscribeChoice{"whisperCpp", "large-v2", "ja"}.save(defaults);
    const auto stored = defaults.value(TranscribeChoice::defaultsKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, (nlohmann::json{{"engine", "whisperCpp"}, {"model", "large-v2"}}));
    EXPECT_EQ(TranscribeChoice::load(defaults), (TranscribeChoice{"whisperCpp", "large-v2", "auto"}));

    // A missing model, an empty object, JSON text inside a string and a model that is a number
    // each have to load as no choice at all, not as a half-filled one.
    for (const nlohmann::json &bad : {nlohmann::json{{"engine", "whisperCpp"}}, nlohmann::json::object(),
                                      nlohmann::json(R"({"engine":"whisperCpp","model":"medium"})"),
                                      nlohmann::json{{"engine", "whisperCpp"}, {"model", 3}}}) {
        defaults.setValue(TranscribeChoice::defaultsKey, bad);
        EXPECT_FALSE(TranscribeChoice::load(defaults)) << bad.dump();
    }
}

TEST(TranscribeOptionsNames, DisplayAndLanguageNames)
{
    // Pairs without a display name fall back to the raw identifiers, as in "coreML · medium" and
    // "whisperCpp · tiny". For senseVoice the model name does not matter.
    const QList<std::tuple<QString, QString, QString>> names{
        {"coreML", "small", "CoreML · Small"},
        {"coreML", "large-v3", "CoreML · Large v3"},
        {"coreML", "medium", "coreML · medium"},
        {"whisperCpp", "large-v3-turbo", "whisper.cpp · Turbo"},
        {"whisperCpp", "large-v3-turbo-q5_0", "whisper.cpp · Turbo 量化版"},
        {"whisperCpp", "large-v2", "whisper.cpp · Large v2"},
        {"whisperCpp", "tiny", "whisperCpp · tiny"},
        {"senseVoice", "anything", "多语增强（SenseVoice）"},
    };
    for (const auto &[engine, model, title] : names)
        EXPECT_EQ(TranscribeOptions::displayName(engine, model), title);

    EXPECT_EQ(TranscribeOptions::languageName("auto", "en_US"), "自动检测");
    EXPECT_EQ(TranscribeOptions::languageName("ja", "zh_CN"), "日语");
    EXPECT_EQ(TranscribeOptions::languageName("ja", "en_US"), "Japanese");
    // A code without a known name comes back unchanged.
    EXPECT_EQ(TranscribeOptions::languageName("qqz", "zh_CN"), "qqz");
}

TEST(TranscribeOptionsFromSibling, CapabilityReplies)
{
    // Adds the fields shared by the replies, so each case spells out only its capabilities. The
    // result is dereferenced unchecked, so the JSON passed in has to form a valid Result.
    const auto reply = [](const char *json) {
        auto object = nlohmann::json::parse(json);
        object.update({{"contractVersion", 1}, {"jobID", "J"}, {"status", "succeeded"}});
        return *TesselWhisperContract::Result::fromJson(object);
    };
    // Without job overrides the reply gives no options, even though its one model is ready and
    // available. An empty model list gives none either.
    EXPECT_FALSE(TranscribeOptions::fromResult(reply(
        R"({"supportsJobOverrides":false,"transcribeModels":[{"engine":"a","model":"b","ready":true,"available":true}]})")));
    EXPECT_FALSE(TranscribeOptions::fromResult(reply(R"({"supportsJobOverrides":true,"transcribeModels":[]})")));
    // The unavailable row is left out of models but still supplies the default engine and model,
    // since the reply has no top-level pair. Without recognitionLanguages the list is just "auto".
    const auto onlyUnavailable = TranscribeOptions::fromResult(reply(
        R"({"supportsJobOverrides":true,"transcribeModels":[{"engine":"coreML","model":"small","ready":false,"available":false}]})"));
    ASSERT_TRUE(onlyUnavailable);
    EXPECT_TRUE(onlyUnavailable->models.isEmpty());
    EXPECT_EQ(onlyUnavailable->defaultEngine, "coreML");
    EXPECT_EQ(onlyUnavailable->defaultModel, "small");
    EXPECT_EQ(onlyUnavailable->languages, QStringList{"auto"});
    // Here the reply carries its own engine, model and languages, and the languages are taken over
    // in their order.
    const auto full = TranscribeOptions::fromResult(reply(
        R"({"supportsJobOverrides":true,"engine":"whisperCpp","model":"medium","recognitionLanguages":["auto","en"],
            "transcribeModels":[{"engine":"whisperCpp","model":"medium","ready":true,"available":true}]})"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->models.size(), 1);
    EXPECT_EQ(full->languages, QStringList({"auto", "en"}));
    EXPECT_EQ(full->defaultModel, "medium");
}
