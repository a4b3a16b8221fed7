/*
 * Checks when Chinese subtitles may be converted between scripts locally, and what the conversion
 * does to the text. The direction tests push one condition at a time past its limit: target,
 * sample length, language confidence, share of Han letters, share of foreign lines. Most of them
 * use a fake identifier that is sure of its answer, so a refusal comes from the condition under
 * test; the real identifier is used where detection itself matters. The conversion tests then
 * cover whole strings, mixed cues, character ranges and the names of modes and directions.
 */
#include "subtitles/text/ChineseScriptConversion.h"

#include "subtitles/text/Cld2LanguageIdentifier.h"

#include <gtest/gtest.h>

namespace {

using ChineseScriptConversion::Direction;
using ChineseScriptConversion::Mode;

// Answers every text with the same hypothesis and remembers what it saw.
class FixedLanguageIdentifier final : public LanguageIdentifier {
public:
    // Names no language at all.
    FixedLanguageIdentifier() = default;
    // The code and probability are returned for whatever text is asked about, which lets a test
    // set the confidence to either side of the threshold.
    FixedLanguageIdentifier(const QString &code, double probability)
        : answer_(LanguageHypothesis{code, probability})
    {
    }
    // Const because the interface asks for it, which is why the remembered text has to be mutable.
    std::optional<LanguageHypothesis> mostLikelyLanguage(const QString &text) const override
    {
        lastText = text;
        return answer_;
    }
    // Holds the text of the latest call. The shared constants below are written to as well, so a
    // test that reads this field should use an identifier of its own.
    mutable QString lastText;

private:
    // Stays empty after default construction, which stands for a text in which no language was
    // recognised.
    std::optional<LanguageHypothesis> answer_;
};

const QString kSimplified = u"zh-Hans"_qs;
const QString kTraditional = u"zh-Hant"_qs;

// Four lines of Simplified Chinese, each of which conversion changes.
const QStringList kSimplifiedLines{u"这是一个简体中文的句子"_qs, u"我们说话没有问题"_qs,
                                   u"后来发现头发变长了很多"_qs, u"电视机里面的节目很好看"_qs};
// The same content in the other script, used for the opposite direction and for texts that are
// already in the target script.
const QStringList kTraditionalLines{u"這是一個繁體中文的句子"_qs, u"我們說話沒有問題"_qs,
                                    u"後來發現頭髮變長了很多"_qs, u"電視機裡面的節目很好看"_qs};

// 0.95 lies above the accepted 0.9, so these two never cause a refusal through doubt.
const FixedLanguageIdentifier kSureSimplified(u"zh-Hans"_qs, 0.95);
const FixedLanguageIdentifier kSureTraditional(u"zh-Hant"_qs, 0.95);

// The default identifier claims confident Simplified Chinese for whatever it is given. A test with
// Traditional texts must pass another one, or the source would look as if it were already in the
// target script.
std::optional<Direction> decide(const QStringList &texts, const QString &target,
                                const LanguageIdentifier &identifier = kSureSimplified)
{
    // This overload takes no mode, and the content conditions apply to it; the overload with a
    // mode is tested further down.
    return ChineseScriptConversion::direction(texts, target, identifier);
}

TEST(ChineseScriptDirection, OnlyTheChineseTargetsQualify)
{
    // Targets are matched by tag. English and Japanese are refused although the source is certain,
    // and so is the Chinese display name two lines below, because it is not the tag zh-Hant.
    EXPECT_EQ(decide(kSimplifiedLines, u"en"_qs), std::nullopt);
    EXPECT_EQ(decide(kSimplifiedLines, u"ja"_qs), std::nullopt);
    EXPECT_EQ(decide(kSimplifiedLines, u"繁體中文"_qs), std::nullopt);
    EXPECT_EQ(decide(kSimplifiedLines, kTraditional), Direction::toTraditional);
    // Nothing to convert: the texts are already in the target script.
    EXPECT_EQ(decide(kSimplifiedLines, kSimplified), std::nullopt);
    // The reverse direction needs the identifier that reports Traditional, since direction depends
    // on the reported source script as well as on the target.
    EXPECT_EQ(decide(kTraditionalLines, kSimplified, kSureTraditional), Direction::toSimplified);
}

TEST(ChineseScriptDirection, SampleIsTheTrimmedNonBlankLinesJoined)
{
    FixedLanguageIdentifier identifier(u"zh-Hans"_qs, 0.95);
    // Two blank entries come first, so index 2 is the first real line. It gets padding on both
    // sides, and the sample must contain neither the padding nor the blanks.
    QStringList texts{u"  "_qs, u"\n"_qs};
    texts += kSimplifiedLines;
    texts[2] = u"  "_qs + texts[2] + u"\t"_qs;
    EXPECT_EQ(decide(texts, kTraditional, identifier), Direction::toTraditional);
    // The identifier has to see exactly the four clean lines with a line feed between them,
    // because stray blanks would count towards the minimum length.
    EXPECT_EQ(identifier.lastText, kSimplifiedLines.join(u'\n'));

    // With nothing left after trimming there is no direction, even though the fake identifier
    // would still answer with confidence.
    EXPECT_EQ(decide({u"  "_qs, u"\t\n"_qs}, kTraditional), std::nullopt);
    EXPECT_EQ(decide({}, kTraditional), std::nullopt);
}

TEST(ChineseScriptDirection, NeedsTwentyCharactersLineFeedsIncluded)
{
    // Fifteen characters in all.
    EXPECT_EQ(decide({u"这是一个简体中文的句子我们说话"_qs}, kTraditional), std::nullopt);
    // Nineteen characters and one line feed make twenty.
    EXPECT_EQ(decide({u"这是一个简体中文的句"_qs, u"我们说话没有问题后来"_qs.left(9)}, kTraditional),
              Direction::toTraditional);
    // One character less: 10 + 1 + 8 = 19, just below the minimum of 20.
    EXPECT_EQ(decide({u"这是一个简体中文的句"_qs, u"我们说话没有问题后来"_qs.left(8)}, kTraditional),
              std::nullopt);
}

TEST(ChineseScriptDirection, ConfidenceThreshold)
{
    // The threshold is inclusive: 0.9 passes and 0.89 does not.
    const FixedLanguageIdentifier justSure(u"zh-Hans"_qs, 0.9);
    const FixedLanguageIdentifier unsure(u"zh-Hans"_qs, 0.89);
    // High confidence doesn't help when the language is not Chinese.
    const FixedLanguageIdentifier japanese(u"ja"_qs, 0.99);
    const FixedLanguageIdentifier silent;
    EXPECT_EQ(decide(kSimplifiedLines, kTraditional, justSure), Direction::toTraditional);
    EXPECT_EQ(decide(kSimplifiedLines, kTraditional, unsure), std::nullopt);
    EXPECT_EQ(decide(kSimplifiedLines, kTraditional, japanese), std::nullopt);
    EXPECT_EQ(decide(kSimplifiedLines, kTraditional, silent), std::nullopt);
}

TEST(ChineseScriptDirection, HanShareOfTheLetters)
{
    // Ten Han and ten Latin letters: a share of exactly 0.5 passes; one
    // Latin letter more does not. Digits and punctuation are no letters.
    const QString han = u"这是简体字后来发现头发"_qs.left(10);
    // Han 10 / (10 + 10) = 0.5 passes; with the eleventh Latin letter it is 10 / 21, about 0.48.
    // Counting the digits and punctuation as letters would push the first case below the limit
    // too.
    EXPECT_EQ(decide({han + u" abcdefghij 123，。"_qs}, kTraditional), Direction::toTraditional);
    EXPECT_EQ(decide({han + u" abcdefghijk 123，。"_qs}, kTraditional), std::nullopt);
}

TEST(ChineseScriptDirection, ForeignLineShare)
{
    // Ten lines in the end, so each foreign line adds 0.1 to the share.
    QStringList lines;
    for (int i = 0; i < 8; ++i)
        lines.append(u"这是第几句简体中文的对话"_qs);
    lines.append(u"This is an English line"_qs);
    lines.append(u"这是最后一句简体中文的话"_qs);
    // One foreign line of ten is 0.1, which is not more than 0.1.
    EXPECT_EQ(decide(lines, kTraditional), Direction::toTraditional);
    // Two foreign lines of ten make 0.2. Han letters are still about 0.7 of all letters here (96
    // of 137), so the share of foreign lines is what refuses the text.
    lines[0] = u"Another English sentence"_qs;
    EXPECT_EQ(decide(lines, kTraditional), std::nullopt);
    // Seven Latin letters never make a line foreign.
    lines[0] = u"Abcdefg"_qs;
    // Both lines hold seven Latin letters and no Han, and the digits in this one don't count.
    // Neither is foreign, so the share falls to zero.
    lines[8] = u"Hijklmn 123"_qs;
    EXPECT_EQ(decide(lines, kTraditional), Direction::toTraditional);
}

// Glyphs only toward a Chinese target is a local conversion whatever the
// texts hold: the user's choice decides, never the share of Chinese in them.
TEST(ChineseScriptDirection, GlyphsOnlyStaysLocalWhateverTheTexts)
{
    // Three English lines of ten: too mixed to stay local when the wording is
    // to be rewritten, but glyphs only converts the Chinese lines regardless.
    QStringList mixed;
    // Seven Chinese lines and three English ones give a foreign share of 0.3, well above the
    // allowed 0.1.
    for (int i = 0; i < 7; ++i)
        mixed.append(u"这是第几句简体中文的对话"_qs);
    for (int i = 0; i < 3; ++i)
        mixed.append(u"This is an English line"_qs);
    const QStringList english{u"This is an English line"_qs, u"And another one follows it"_qs};
    const QStringList japanese{u"今日は東京の天気がとても良いですね。"_qs,
                               u"私は毎朝会社まで電車で通勤しています。"_qs};
    // The real identifier is used so that glyph-only mode is seen to ignore an honest verdict of
    // English, Japanese or Korean.
    const Cld2LanguageIdentifier cld2;
    struct Case {
        const char *name;
        QStringList texts;
        Mode mode;
        std::optional<Direction> expected;
        // Most rows convert towards Traditional, so a row names a target only when it differs.
        QString target = kTraditional;
    };
    // Rows come largely in pairs with the same texts under both modes. Glyph-only skips the
    // length, language and share conditions, so two characters or bare symbols are enough, but the
    // target must still be Chinese: into English it gives no direction. The bilingual cues fail
    // the idiomatic check with 19 Han against 56 Latin letters, about 0.25 where 0.5 is needed.
    const QList<Case> cases{
        {"mixed, glyphs only", mixed, Mode::glyphOnly, Direction::toTraditional},
        {"mixed, idiomatic", mixed, Mode::idiomatic, std::nullopt},
        {"English, glyphs only", english, Mode::glyphOnly, Direction::toTraditional},
        {"English, idiomatic", english, Mode::idiomatic, std::nullopt},
        {"English, glyphs only, into English", english, Mode::glyphOnly, std::nullopt, u"en"_qs},
        {"Japanese, glyphs only", japanese, Mode::glyphOnly, Direction::toTraditional},
        {"Chinese, glyphs only", kSimplifiedLines, Mode::glyphOnly, Direction::toTraditional},
        {"bilingual cues, glyphs only",
         {u"我们明天去公园散步吧\nLet's go for a walk in the park tomorrow"_qs,
          u"后来发现头发变长了\nLater I found my hair had grown"_qs},
         Mode::glyphOnly, Direction::toTraditional},
        {"bilingual cues, idiomatic",
         {u"我们明天去公园散步吧\nLet's go for a walk in the park tomorrow"_qs,
          u"后来发现头发变长了\nLater I found my hair had grown"_qs},
         Mode::idiomatic, std::nullopt},
        {"already Traditional, glyphs only", kTraditionalLines, Mode::glyphOnly, Direction::toTraditional},
        {"already Traditional, idiomatic", kTraditionalLines, Mode::idiomatic, std::nullopt},
        {"two characters, glyphs only", {u"软件"_qs}, Mode::glyphOnly, Direction::toTraditional},
        {"an English text with a Chinese name, glyphs only",
         {u"We flew to Beijing and walked along 长安街 for an hour before the rain started"_qs}, Mode::glyphOnly,
         Direction::toTraditional},
        {"Korean, glyphs only", {u"오늘 날씨가 정말 좋네요"_qs, u"大韓民國"_qs}, Mode::glyphOnly, Direction::toTraditional},
        {"blank and symbols only, glyphs only", {u"  "_qs, u"♪♪"_qs, u"123"_qs}, Mode::glyphOnly, Direction::toTraditional},
        {"English, glyphs only, into Simplified", english, Mode::glyphOnly, Direction::toSimplified, kSimplified},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChineseScriptConversion::direction(c.texts, c.target, c.mode, cld2), c.expected);
    }
}

TEST(ChineseScriptDirection, RealIdentifierOnChineseAndJapanese)
{
    // Runs the same decision with real detection, which shows that the codes and probabilities it
    // reports fit what the decision expects. The fake identifiers can't show that.
    const Cld2LanguageIdentifier cld2;
    EXPECT_EQ(decide(kSimplifiedLines, kTraditional, cld2), Direction::toTraditional);
    EXPECT_EQ(decide(kTraditionalLines, kSimplified, cld2), Direction::toSimplified);
    const QStringList japanese{u"今日は東京の天気がとても良いですね。"_qs,
                               u"私は毎朝会社まで電車で通勤しています。"_qs};
    EXPECT_EQ(decide(japanese, kTraditional, cld2), std::nullopt);
    // The confidence check takes one text and no identifier, so the lines are joined by hand.
    EXPECT_TRUE(ChineseScriptConversion::isConfidentlyChinese(kSimplifiedLines.join(u'\n')));
    EXPECT_FALSE(ChineseScriptConversion::isConfidentlyChinese(
        u"This is plainly an English sentence about the weather today."_qs));
}

TEST(ChineseScriptConversion, ConvertsBothWays)
{
    // The full-width comma, the space and the Latin letters come through unchanged.
    EXPECT_EQ(ChineseScriptConversion::convert(u"后来发现头发，电视 OK"_qs, Direction::toTraditional),
              u"後來發現頭髮，電視 OK"_qs);
    EXPECT_EQ(ChineseScriptConversion::convert(u"後來發現頭髮"_qs, Direction::toSimplified), u"后来发现头发"_qs);
    EXPECT_EQ(ChineseScriptConversion::convert(QString(), Direction::toSimplified), QString());
    // The identifier names the source script first, so converting to Simplified is Hant-Hans.
    EXPECT_EQ(ChineseScriptConversion::transformIdentifier(Direction::toSimplified), u"Hant-Hans"_qs);
    EXPECT_EQ(ChineseScriptConversion::transformIdentifier(Direction::toTraditional), u"Hans-Hant"_qs);
}

// A cue's Chinese lines change; a Japanese or Korean line keeps its kanji
// or hanja, and Latin text passes through.
TEST(ChineseScriptConversion, ConvertsOnlyTheChineseLinesOfACue)
{
    // Each line of a cue is judged by itself. The Japanese and Korean rows hold characters such as
    // 会 and 韩 that a plain conversion would change, so they fail if the protection is lost. The
    // English row with 长安街 shows that Latin letters around Chinese characters don't protect them.
    const struct {
        const char *name;
        QString text;
        QString expected;
    } cases[] = {
        {"Chinese beside English", u"后来发现头发\nLater I found my hair"_qs, u"後來發現頭髮\nLater I found my hair"_qs},
        {"Japanese", u"私は会社まで電車で通勤しています。"_qs, u"私は会社まで電車で通勤しています。"_qs},
        {"Japanese beside Chinese", u"会社に行きます\n我们去公司"_qs, u"会社に行きます\n我們去公司"_qs},
        {"Korean with hanja", u"大韩民国 만세"_qs, u"大韩民国 만세"_qs},
        {"English with a Chinese name", u"We walked along 长安街"_qs, u"We walked along 長安街"_qs},
        {"English only", u"The end"_qs, u"The end"_qs},
        {"empty", QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChineseScriptConversion::convertChineseRuns(c.text, Direction::toTraditional), c.expected);
    }
}

TEST(ChineseScriptConversion, HanCharacters)
{
    // The rows test both ends of three ranges: 4E00 to 9FFF, 3400 to 4DBF and F900 to FAFF.
    // U+20000 lies outside the basic plane and doesn't count, nor does U+3007. A combining accent
    // changes nothing: 中 with an accent is still Han, and an accented e is still not.
    const std::pair<QString, bool> cases[] = {
        {u"中"_qs, true},       {u"\u4E00"_qs, true}, {u"\u9FFF"_qs, true}, {u"\u3400"_qs, true},
        {u"\u4DBF"_qs, true},   {u"\uF900"_qs, true}, {u"\uFAFF"_qs, true}, {u"A"_qs, false},
        {u"あ"_qs, false},      {u"\U00020000"_qs, false}, {u"\u3007"_qs, false},
        {u"e\u0301"_qs, false}, {u"中\u0301"_qs, true}};
    for (const auto &[character, han] : cases)
        EXPECT_EQ(ChineseScriptConversion::containsHanCharacter(character), han) << character.toStdString();
}

TEST(ChineseScriptConversion, ModesAndTitles)
{
    EXPECT_EQ(ChineseScriptConversion::rawValue(Mode::glyphOnly), u"glyphOnly"_qs);
    EXPECT_EQ(ChineseScriptConversion::rawValue(Mode::idiomatic), u"idiomatic"_qs);
    // Raw values are matched exactly, including case, so a capital letter gives no mode instead of
    // a default.
    EXPECT_EQ(ChineseScriptConversion::modeFromRawValue(u"idiomatic"_qs), Mode::idiomatic);
    EXPECT_EQ(ChineseScriptConversion::modeFromRawValue(u"Idiomatic"_qs), std::nullopt);
    EXPECT_EQ(ChineseScriptConversion::title(Mode::glyphOnly), u"只转字形"_qs);
    EXPECT_EQ(ChineseScriptConversion::title(Mode::idiomatic), u"地道用词"_qs);
    EXPECT_EQ(ChineseScriptConversion::title(Direction::toSimplified), u"繁体 → 简体（字符级转换）"_qs);
    EXPECT_EQ(ChineseScriptConversion::title(Direction::toTraditional), u"简体 → 繁体（字符级转换）"_qs);
    // Looks for one phrase, so the rest of the help text can be reworded without touching this
    // test.
    EXPECT_TRUE(ChineseScriptConversion::helpText(Mode::idiomatic).contains(u"约 0.45 秒一条"_qs));
}

} // namespace
