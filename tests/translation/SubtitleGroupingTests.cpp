/*
 * Fixes the rules for translating subtitle cues in groups and handing the result back cue by cue.
 * Cues are gathered into units by sentence end, size and content, their texts are joined, and a
 * translated text is later cut up again over the source cues, at natural breaks where possible. A
 * separate check decides whether the subtitles are already in the target language, using letter
 * counts, chunks of text and a language recogniser. That recogniser is replaced here by a scripted
 * one, so the thresholds can be tested exactly.
 */
#include "translation/SubtitleGrouping.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace SubtitleGrouping;

TEST(SubtitleGrouping, EndsSentence)
{
    struct Case {
        QString text;
        bool ends;
    };
    // Trailing whitespace and closing quotes or brackets are looked past to find the end mark. A
    // full stop after a known abbreviation or initials does not end a sentence, nor do two dots,
    // while the single character … does.
    const QList<Case> cases{
        {u"He left."_qs, true},
        {u"这样就好。"_qs, true},
        {u"真的吗？」  "_qs, true},
        {u"Really?!\"\n"_qs, true},
        {u"Wait…"_qs, true},
        {u"she said “no.”"_qs, true},
        {u"(the end.) "_qs, true},
        {u"Ask Mr."_qs, false},
        {u"Ask Mrs."_qs, false},
        {u"See Fig."_qs, false},
        {u"and so on etc."_qs, false},
        {u"Made in the U.S."_qs, false},
        {u"Well.."_qs, false},
        {u"Dr."_qs, false},
        {u"a doctor, Dr"_qs, false},
        {u"no end mark"_qs, false},
        {u"   "_qs, false},
        {u""_qs, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(endsSentence(c.text), c.ends) << c.text.toStdString();
}

TEST(SubtitleGrouping, GroupUnits)
{
    const QString a200(200, u'a');
    struct Case {
        const char *name;
        QStringList texts;
        std::optional<QString> marker;
        QList<Unit> units;
    };
    // Units hold cue indexes and stop at four cues or 320 characters: 200 + 120 fits, 200 + 121
    // does not. A single cue above the limit still gets its own unit. The last case has 121 code
    // units in its second text, but the combining accent belongs to the character before it, so it
    // counts as 120. An empty marker must act as none, since every text contains the empty string.
    const QList<Case> cases{
        {"five short cues", {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs}, std::nullopt, {{0, 1, 2, 3}, {4}}},
        {"sentence end closes", {u"One."_qs, u"two"_qs, u"three."_qs, u"four"_qs}, std::nullopt, {{0}, {1, 2}, {3}}},
        {"200 + 120 join", {a200, QString(120, u'b')}, std::nullopt, {{0, 1}}},
        {"200 + 121 do not", {a200, QString(121, u'b')}, std::nullopt, {{0}, {1}}},
        {"400 alone", {QString(400, u'c'), u"next"_qs}, std::nullopt, {{0}, {1}}},
        {"blank alone", {u"a"_qs, u"  \n"_qs, u"b"_qs, u""_qs}, std::nullopt, {{0}, {1}, {2}, {3}}},
        {"marker alone", {u"a"_qs, u"x|||y"_qs, u"b"_qs}, u"|||"_qs, {{0}, {1}, {2}}},
        {"marker not passed", {u"a"_qs, u"x|||y"_qs, u"b"_qs}, std::nullopt, {{0, 1, 2}}},
        {"empty marker", {u"a"_qs, u"b"_qs}, u""_qs, {{0, 1}}},
        {"characters are graphemes", {QString(200, u'a'), QString(120, QChar(0x4E00)) + u"\u0301"_qs}, std::nullopt,
         {{0, 1}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(groupUnits(c.texts, c.marker), c.units) << c.name;
}

TEST(SubtitleGrouping, JoinTexts)
{
    // Each text is trimmed and blank ones are dropped. A space goes between Latin neighbours, but
    // not where either side is Chinese.
    EXPECT_EQ(joinTexts({u" Hello "_qs, u"\nworld"_qs}), u"Hello world"_qs);
    EXPECT_EQ(joinTexts({u"你好"_qs, u"世界"_qs}), u"你好世界"_qs);
    EXPECT_EQ(joinTexts({u"OK"_qs, u"好的"_qs}), u"OK好的"_qs);
    EXPECT_EQ(joinTexts({u"  "_qs, u"a"_qs, u""_qs, u"b"_qs}), u"a b"_qs);
}

// Splits by UTF-16 unit, which equals one character per entry only for texts without surrogate
// pairs or combining marks, as those passed here are.
QStringList chars(const QString &text)
{
    QStringList out;
    for (const QChar c : text)
        out.append(QString(c));
    return out;
}

TEST(SubtitleGrouping, BestCutAndRedistribute)
{
    // The midpoint of 10 is 5; a full-width comma three after it wins.
    const QString chinese = u"一二三四五六七，九十"_qs;
    // The arguments are the preferred cut, then the lowest and highest allowed. The result is the
    // number of characters before the cut, so 8 keeps the comma at index 7 in the first part.
    EXPECT_EQ(bestCut(chars(chinese), 5, 1, 9), 8);
    EXPECT_EQ(redistribute(chinese, {u"abcd"_qs, u"efgh"_qs}), (QStringList{u"一二三四五六七，"_qs, u"九十"_qs}));

    // Inside a Latin word scores 17 below beside a space.
    const QString english = u"abcdefgh ijklmnop"_qs;
    // Cut 8 lies just before the space, which redistribute then trims from the second part.
    EXPECT_EQ(bestCut(chars(english), 8, 1, 16), 8);
    EXPECT_EQ(bestCut(chars(u"abcdefghij"_qs), 5, 1, 9), 5);
    EXPECT_EQ(redistribute(english, {u"one"_qs, u"two"_qs}), (QStringList{u"abcdefgh"_qs, u"ijklmnop"_qs}));

    // Before 的 loses 4, after 在 loses 3: a plain neighbour one further wins.
    EXPECT_EQ(bestCut(chars(u"一二三的五六"_qs), 3, 2, 4), 2);
    EXPECT_EQ(bestCut(chars(u"一二在四五六"_qs), 3, 2, 4), 4);
    // With no such character nearby, the preferred cut stands.
    EXPECT_EQ(bestCut(chars(u"一二三四五六"_qs), 3, 2, 4), 3);

    EXPECT_EQ(redistribute(u" keep  me "_qs, {u"only"_qs}), (QStringList{u" keep  me "_qs}));
    EXPECT_EQ(redistribute(u"x"_qs, {}), (QStringList{u"x"_qs}));
    // Every source cue must get some text, so an empty translation becomes an ellipsis in each.
    EXPECT_EQ(redistribute(u""_qs, {u"a"_qs, u"b"_qs, u"c"_qs}), (QStringList{u"…"_qs, u"…"_qs, u"…"_qs}));
    // Two characters cannot fill three cues, so one repeats: starting points 0, 2/3 and 4/3 round
    // down to 0, 0 and 1.
    EXPECT_EQ(redistribute(u"好的"_qs, {u"a"_qs, u"b"_qs, u"c"_qs}), (QStringList{u"好"_qs, u"好"_qs, u"的"_qs}));
    // Weights follow the sources: a long first cue takes most of the text.
    EXPECT_EQ(redistribute(u"一二三四五六七八"_qs, {QString(30, u'a'), u"bb"_qs}).first().size(), 7);
}

TEST(SubtitleGrouping, SplitEvenly)
{
    EXPECT_EQ(splitEvenly(chars(u"abcdef"_qs), 3), (QStringList{u"ab"_qs, u"cd"_qs, u"ef"_qs}));
    // The boundary 5/2 rounds down to 2, leaving the extra character to the later part.
    EXPECT_EQ(splitEvenly(chars(u"abcde"_qs), 2), (QStringList{u"ab"_qs, u"cde"_qs}));
    EXPECT_EQ(splitEvenly(chars(u"a b"_qs), 3), (QStringList{u"a"_qs, u" "_qs, u"b"_qs}));
    EXPECT_EQ(splitEvenly({}, 2), (QStringList{u"…"_qs, u"…"_qs}));
    EXPECT_TRUE(splitEvenly(chars(u"ab"_qs), 0).isEmpty());
}

TEST(SubtitleGrouping, LettersAndAnnotations)
{
    EXPECT_TRUE(hasLetterContent(u"…7"_qs));
    EXPECT_TRUE(hasLetterContent(u"ไทย"_qs));
    EXPECT_FALSE(hasLetterContent(u"♪ … ！"_qs));
    EXPECT_FALSE(hasLetterContent(u""_qs));
    EXPECT_EQ(stripAnnotations(u"[Music] <i>Hi</i> (laughs) （笑） {\\an8}♪ there — now"_qs).simplified(),
              u"Hi there now"_qs);
    // An annotation leaves a space in its place, so words on either side never fuse: with its two
    // neighbours that makes three. The ends are trimmed.
    EXPECT_EQ(stripAnnotations(u"[Music] Hi (laughs) there"_qs), u"Hi   there"_qs);
    EXPECT_EQ(stripAnnotations(u"♪♪"_qs), u""_qs);
    // The accented e is one letter, the digit counts too, and spaces do not.
    EXPECT_EQ(letterCount(u"e\u0301 1 你"_qs), 3);
}

// Names one language with one probability for every text, and records the
// texts it was asked about.
class FixedIdentifier final : public LanguageIdentifier {
public:
    FixedIdentifier(QString code, double probability) : code_(std::move(code)), probability_(probability) {}
    std::optional<LanguageHypothesis> mostLikelyLanguage(const QString &text) const override
    {
        asked.append(text);
        // A scripted answer, when set, overrides the fixed code and probability.
        if (answer)
            return answer(text);
        return LanguageHypothesis{code_, probability_};
    }
    std::function<std::optional<LanguageHypothesis>(const QString &)> answer;
    mutable QStringList asked;

private:
    QString code_;
    double probability_;
};

TEST(SubtitleGrouping, SameLanguageNote)
{
    // 79 and 80 letters of Simplified Chinese over four cues.
    const QString twenty = u"我们今天一起去公园散步然后回家吃饭再看一会"_qs.left(20);
    const QStringList eighty{twenty, twenty, twenty, twenty};
    QStringList seventyNine = eighty;
    seventyNine.last().chop(1);
    FixedIdentifier simplified(u"zh-Hans"_qs, 0.95);
    // The empty fallback turns a missing note into a failed comparison instead of a bad access.
    EXPECT_EQ(sameLanguageNote(eighty, u"简体中文"_qs, simplified).value_or(LocalizedMessage()).text(),
              u"源语言与目标语言相同（简体中文），已跳过翻译"_qs);
    EXPECT_EQ(sameLanguageNote(seventyNine, u"简体中文"_qs, simplified), std::nullopt);
    EXPECT_EQ(sameLanguageNote(eighty, u"Klingon"_qs, simplified), std::nullopt);
    FixedIdentifier unsure(u"zh-Hans"_qs, 0.89);
    EXPECT_EQ(sameLanguageNote(eighty, u"简体中文"_qs, unsure), std::nullopt);

    // Characters the transliteration changes are not Traditional text, even
    // when the recogniser says so.
    FixedIdentifier traditional(u"zh-Hant"_qs, 0.99);
    EXPECT_EQ(sameLanguageNote(eighty, u"繁體中文"_qs, traditional), std::nullopt);

    // English with one French chunk of 60 or more letters.
    const QString english = u"This is a perfectly ordinary English subtitle line for testing"_qs;
    const QString french = u"Ceci est une ligne de sous titres tout a fait ordinaire pour le test encore une fois"_qs;
    FixedIdentifier byChunk(u"en"_qs, 0.99);
    // Text holding both languages is still called English, so the recogniser's verdict on the
    // whole passes. The two English lines (53 letters each) fill one chunk and the French line
    // (68) forms the next, and that chunk alone must prevent the skip.
    byChunk.answer = [&](const QString &text) -> std::optional<LanguageHypothesis> {
        if (text.contains(french) && !text.contains(english))
            return LanguageHypothesis{u"fr"_qs, 0.99};
        return LanguageHypothesis{u"en"_qs, 0.99};
    };
    EXPECT_EQ(sameLanguageNote({english, english, french}, u"English"_qs, byChunk), std::nullopt);
    EXPECT_TRUE(sameLanguageNote({english, english, english}, u"english"_qs, byChunk).has_value());

    // Annotations are left out of what is counted and recognised.
    FixedIdentifier recorder(u"en"_qs, 0.99);
    EXPECT_TRUE(sameLanguageNote({u"[音乐] "_qs + english + u" ♪"_qs, u"（笑）"_qs, english}, u"English"_qs, recorder));
    for (const QString &asked : recorder.asked)
        EXPECT_FALSE(asked.contains(u"音乐"_qs) || asked.contains(u"笑"_qs) || asked.contains(u"♪"_qs));
    // Mostly Chinese text is not English whatever the recogniser says.
    EXPECT_EQ(sameLanguageNote(eighty, u"English"_qs, recorder), std::nullopt);
}

TEST(SubtitleGrouping, ChunksForLanguageCheck)
{
    const QString thirty(30, u'a');
    // A chunk closes at 60 letters. The third cue leaves a remainder of only 30, which joins the
    // chunk before it; four cues make two full chunks.
    EXPECT_EQ(chunksForLanguageCheck({thirty, thirty, thirty}),
              (QStringList{thirty + u"\n"_qs + thirty + u"\n"_qs + thirty}));
    EXPECT_EQ(chunksForLanguageCheck({thirty, thirty, thirty, thirty}),
              (QStringList{thirty + u"\n"_qs + thirty, thirty + u"\n"_qs + thirty}));
    EXPECT_EQ(chunksForLanguageCheck({u"ab"_qs}), (QStringList{u"ab"_qs}));
}

} // namespace
