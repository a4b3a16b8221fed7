/*
 * Checks both ends of a structured translation exchange: the rules and prompt sent out, and the
 * reading of what comes back. A reply takes two steps: items turns the raw text into a list or an
 * error, and mapStructuredTranslations then puts the list into line order by id for the expected
 * count. One table drives both steps and compares exact error values. The last test reads the
 * message out of a provider's error body.
 */
#include "translation/LLMStructuredResult.h"

#include <gtest/gtest.h>

namespace {

using LLMStructuredResult::Item;

TEST(LLMStructuredResult, RulesAndPrompt)
{
    const QString rules = LLMStructuredResult::systemRules(u"简体中文"_qs);
    const QByteArray bytes = rules.toUtf8();
    const QByteArray head = "You are a professional subtitle translator. Translate each input line into ";
    ASSERT_TRUE(bytes.startsWith(QByteArray(head + "简体中文. Rules: (1) Every input line")));
    // Counts UTF-8 bytes after the language name, whose four characters take twelve, so a wording
    // change that alters the length fails even where no other check looks.
    EXPECT_EQ(bytes.size() - head.size() - QByteArray("简体中文").size(), 643);
    EXPECT_TRUE(bytes.contains("never split one input line into two \xE2\x80\x94 each output object"));
    EXPECT_TRUE(bytes.endsWith("Return the result strictly as JSON matching the requested schema."));

    // Texts enter the prompt untouched: the spaces around a stay, giving two after the colon, and
    // the newline inside the second text is kept.
    EXPECT_EQ(LLMStructuredResult::buildStructuredTranslationPrompt({u" a "_qs, u"b\nc"_qs}),
              u"Translate these 2 subtitle lines (each prefixed with its id):\nid=0:  a \nid=1: b\nc"_qs);
}

TEST(LLMStructuredResult, ReadingAndMappingReplies)
{
    using Outcome = std::variant<QStringList, TranslationError>;
    struct Case {
        const char *name;
        const char *reply;
        int count;
        Outcome outcome;
    };
    // The count is compared before the ids: three items for two lines give countMismatch(2, 3),
    // expected then received, although id 1 also repeats. With a matching count, a repeated or
    // out-of-range id is an invalid response. An empty list satisfies a count of 0; a missing one
    // does not.
    const QList<Case> cases{
        {"reversed", R"({"translations":[{"id":1,"text":"B"},{"id":0,"text":" A "}]})", 2,
         QStringList{u" A "_qs, u"B"_qs}},
        {"empty text and extra fields", R"({"x":1,"translations":[{"id":0,"text":"","note":"?"}]})", 1,
         QStringList{u""_qs}},
        {"whole number written with a fraction", R"({"translations":[{"id":0.0,"text":"A"}]})", 1,
         QStringList{u"A"_qs}},
        {"duplicate id, one missing", R"({"translations":[{"id":0,"text":"A"},{"id":0,"text":"B"}]})", 2,
         TranslationError::invalidResponse()},
        {"one too many", R"({"translations":[{"id":0,"text":"A"},{"id":1,"text":"B"},{"id":1,"text":"C"}]})", 2,
         TranslationError::countMismatch(2, 3)},
        {"one short", R"({"translations":[{"id":0,"text":"A"}]})", 2, TranslationError::countMismatch(2, 1)},
        {"id out of range", R"({"translations":[{"id":2,"text":"A"},{"id":0,"text":"B"}]})", 2,
         TranslationError::invalidResponse()},
        {"negative id", R"({"translations":[{"id":-1,"text":"A"}]})", 1, TranslationError::invalidResponse()},
        {"id as a string", R"({"translations":[{"id":"0","text":"A"}]})", 1, TranslationError::invalidResponse()},
        {"element not an object", R"({"translations":["A"]})", 1, TranslationError::invalidResponse()},
        {"not JSON", "Sure! Here are your translations", 1, TranslationError::invalidResponse()},
        {"top level array", R"([{"id":0,"text":"A"}])", 1, TranslationError::invalidResponse()},
        {"no translations", R"({"items":[]})", 0, TranslationError::invalidResponse()},
        {"nothing for nothing", R"({"translations":[]})", 0, QStringList{}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcome = TranslationError::invalidResponse();
        const auto items = LLMStructuredResult::items(QString::fromUtf8(c.reply));
        if (const auto *error = std::get_if<TranslationError>(&items))
            outcome = *error;
        else
            outcome = LLMStructuredResult::mapStructuredTranslations(std::get<QList<Item>>(items), c.count);
        EXPECT_EQ(outcome, c.outcome);
    }
}

TEST(LLMStructuredResult, ProviderErrorMessage)
{
    EXPECT_EQ(LLMStructuredResult::providerErrorMessage(nlohmann::json::parse(R"({"error":{"message":"bad key"}})")),
              u"bad key"_qs);
    // A bare string, a number as the message or a top-level array yields no message, and must not
    // throw.
    for (const char *body : {R"({"error":"bad key"})", R"({"message":"x"})", R"({"error":{"message":3}})", "[1]"})
        EXPECT_EQ(LLMStructuredResult::providerErrorMessage(nlohmann::json::parse(body)), std::nullopt) << body;
}

} // namespace
