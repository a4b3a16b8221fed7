/*
 * Pins down how subtitle cues are joined into sentences and cut into shorter ones, in text and in
 * time. The pipeline under test can merge neighbouring segments, then cut at clause marks, then
 * cut by length; resplit is a separate way in that halves one long cue until its pieces are short
 * enough. Most cases give a cue as many seconds as it has counted characters, so the expected
 * times can be read off the piece lengths. Other tests check rules that hold for many inputs, such
 * as no text lost, limits kept and a bounded running time.
 */
#include "subtitles/text/SentenceSplitter.h"
#include "subtitles/text/ResplitOnCopies.h"

#include "TimedTextPrinting.h"

#include "subtitles/text/TextUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using SentenceSplitter::Tier;

QString repeated(const QString &unit, int count)
{
    QString result;
    for (int i = 0; i < count; ++i)
        result += unit;
    return result;
}

// Times are compared to the microsecond: they come out of divisions.
void expectCues(const TimedTexts &actual, const TimedTexts &expected)
{
    // Protects the indexing into expected below. A fatal failure leaves only this helper, so a
    // test that calls it goes on with its next statement.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].start, expected[i].start, 1e-6) << i;
        EXPECT_NEAR(actual[i].end, expected[i].end, 1e-6) << i;
        EXPECT_EQ(actual[i].text, expected[i].text) << i;
    }
}

TEST(SentenceSplitterTier, RawValuesAndOrder)
{
    // The raw values are what tierFromRawValue accepts, so a changed one would no longer be
    // recognised where it was kept.
    EXPECT_EQ(SentenceSplitter::rawValue(Tier::original), u"长"_qs);
    EXPECT_EQ(SentenceSplitter::rawValue(Tier::sentence), u"中"_qs);
    EXPECT_EQ(SentenceSplitter::rawValue(Tier::all), u"短"_qs);
    EXPECT_EQ(SentenceSplitter::title(Tier::all), u"短"_qs);
    for (Tier tier : SentenceSplitter::allTiers)
        EXPECT_EQ(SentenceSplitter::tierFromRawValue(SentenceSplitter::rawValue(tier)), tier);
    // The name of the enumerator in the code is not a raw value and must not be taken for one.
    EXPECT_EQ(SentenceSplitter::tierFromRawValue(u"all"_qs), std::nullopt);
    EXPECT_EQ(SentenceSplitter::tierFromRawValue(QString()), std::nullopt);
}

// A row of the merging table: segments in, cues out, compared by expectCues with its tolerance for
// times.
struct MergeCase {
    const char *name;
    TimedTexts input;
    TimedTexts expected;
};

void PrintTo(const MergeCase &c, std::ostream *os) { *os << c.name; }

class SentenceMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(SentenceMerge, GroupsSegments)
{
    expectCues(SentenceSplitter::mergeIntoSentences(GetParam().input), GetParam().expected);
}

// The rows fix the limits from both sides. A pause of 0.2 seconds joins and one of 1.5 separates;
// a joined cue may last 7.0 seconds but not 7.5; a fifth segment opens a new group. The length
// limit only stops joining: a single segment of 9 seconds stays whole. Texts are trimmed and
// joined with one space, in Chinese too. "One." closes its group at once, while "costs 3." waits
// because "5 dollars." follows.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, SentenceMerge,
    ::testing::Values(
        MergeCase{"joined across a short pause",
                  {{0, 1, u"Hello"_qs}, {1.2, 2, u"world."_qs}}, {{0, 2, u"Hello world."_qs}}},
        MergeCase{"a long pause separates",
                  {{0, 1, u"你好"_qs}, {2.5, 3.5, u"世界。"_qs}},
                  {{0, 1, u"你好"_qs}, {2.5, 3.5, u"世界。"_qs}}},
        MergeCase{"Chinese joins with a space",
                  {{0, 1, u"你好"_qs}, {1, 2, u"世界"_qs}}, {{0, 2, u"你好 世界"_qs}}},
        MergeCase{"at most four segments",
                  {{0, 1, u"a"_qs}, {1, 2, u"b"_qs}, {2, 3, u"c"_qs}, {3, 4, u"d"_qs}, {4, 5, u"e"_qs}},
                  {{0, 4, u"a b c d"_qs}, {4, 5, u"e"_qs}}},
        MergeCase{"ending at 7.5 closes the group first",
                  {{0, 3, u"a"_qs}, {3, 7.5, u"b"_qs}}, {{0, 3, u"a"_qs}, {3, 7.5, u"b"_qs}}},
        MergeCase{"ending at exactly 7.0 joins",
                  {{0, 3, u"a"_qs}, {3, 7.0, u"b"_qs}}, {{0, 7, u"a b"_qs}}},
        MergeCase{"a first segment alone may be longer",
                  {{0, 9, u"long"_qs}, {9, 10, u"next"_qs}}, {{0, 9, u"long"_qs}, {9, 10, u"next"_qs}}},
        MergeCase{"blank segments vanish, texts are trimmed",
                  {{0, 1, u"  Hi  "_qs}, {1, 2, u"   "_qs}, {2, 3, u"\tthere.\n"_qs}},
                  {{0, 3, u"Hi there."_qs}}},
        MergeCase{"a sentence end closes the group",
                  {{0, 1, u"One."_qs}, {1, 2, u"Two"_qs}, {2, 3, u"three？"_qs}, {3, 4, u"four"_qs}},
                  {{0, 1, u"One."_qs}, {1, 3, u"Two three？"_qs}, {3, 4, u"four"_qs}}},
        MergeCase{"a decimal cut across segments stays together",
                  {{0, 1, u"costs 3."_qs}, {1, 2, u"5 dollars."_qs}}, {{0, 2, u"costs 3. 5 dollars."_qs}}}));

TEST(SentenceSplitterEnd, Table)
{
    struct Case {
        QString text;
        // No value means that no text follows, which is not the same as a following text that is
        // blank or starts with something else.
        std::optional<QString> next;
        bool ends;
    };
    // A full stop after a digit is held back only when the next text starts with a digit, as in
    // "costs 3." and "5 dollars". A word, a blank text or the Chinese numeral in "五块" lets it end
    // the sentence, and so does a stop with no digit before it. An ellipsis is no end, and
    // trailing spaces do not hide one.
    const Case cases[] = {
        {u"costs 3."_qs, u"5 dollars"_qs, false},
        {u"costs 3."_qs, u"Then"_qs, true},
        {u"Version 2."_qs, std::nullopt, true},
        {u"costs 3."_qs, u"  "_qs, true},
        {u"costs 3."_qs, u"五块"_qs, true},
        {u"Hi…"_qs, std::nullopt, false},
        {u"."_qs, u"5"_qs, true},
        {u"done.  "_qs, u"5"_qs, true},
        {u"好。"_qs, std::nullopt, true},
        {u"really?"_qs, u"1"_qs, true},
        {u"   "_qs, std::nullopt, false},
        {u"no end"_qs, std::nullopt, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SentenceSplitter::endsSentence(c.text, c.next), c.ends) << c.text.toStdString();
}

TEST(SentenceSplitterEnd, ContainsSentenceEnding)
{
    EXPECT_FALSE(SentenceSplitter::containsSentenceEnding({}));
    EXPECT_FALSE(SentenceSplitter::containsSentenceEnding({u"a"_qs, u"b"_qs}));
    EXPECT_TRUE(SentenceSplitter::containsSentenceEnding({u"a"_qs, u"b!"_qs}));
    // The blank text between them is dropped, so "5" is the next text.
    EXPECT_FALSE(SentenceSplitter::containsSentenceEnding({u"costs 3."_qs, u"  "_qs, u"5 dollars"_qs}));
    // With the blank text dropped nothing follows "costs 3.", so its full stop counts as an end
    // after all.
    EXPECT_TRUE(SentenceSplitter::containsSentenceEnding({u"costs 3."_qs, u"  "_qs}));
}

TEST(SentenceSplitterSplit, ClausesByTier)
{
    // Five characters over five seconds make one second each. The comma counts and stays with the
    // text before it, so the cut falls at 3.
    const TimedTexts cue{{0, 5, u"你好，世界"_qs}};
    // After the tier come the length limit, whether the length is chosen automatically, and
    // whether segments are merged into sentences first.
    expectCues(SentenceSplitter::split(cue, Tier::sentence, 0, true, false),
               {{0, 3, u"你好，"_qs}, {3, 5, u"世界"_qs}});
    expectCues(SentenceSplitter::split(cue, Tier::original, 0, true, false), cue);
    const TimedTexts plain{{0, 5, u"  no marks here  "_qs}};
    // A cue that needs no cut comes back untouched, with the spaces at both its ends.
    expectCues(SentenceSplitter::split(plain, Tier::sentence, 0, true, false), plain);
}

TEST(SentenceSplitterSplit, WithoutMergeKeepsTextsUntrimmedAndDropsEmptyOnes)
{
    const TimedTexts input{{0, 1, u""_qs}, {1, 2, u"  "_qs}, {2, 3, u"a"_qs}};
    // A text of spaces survives here, whereas mergeIntoSentences drops it: blank texts are removed
    // by the merge and not by the cutting.
    expectCues(SentenceSplitter::split(input, Tier::original, 0, true, false),
               {{1, 2, u"  "_qs}, {2, 3, u"a"_qs}});
}

TEST(SentenceSplitterSplit, AutomaticLengthOnlyForTheShortTier)
{
    // Forty characters over ten seconds make a quarter of a second each. At the automatic limit of
    // 16 they need three pieces of 13, 14 and 13, so the cuts fall at 13 * 0.25 = 3.25 and 27 *
    // 0.25 = 6.75.
    const QString text = repeated(u"字"_qs, 40);
    const TimedTexts cue{{0, 10, text}};
    expectCues(SentenceSplitter::split(cue, Tier::all, 5, true, false),
               {{0, 3.25, repeated(u"字"_qs, 13)}, {3.25, 6.75, repeated(u"字"_qs, 14)}, {6.75, 10, repeated(u"字"_qs, 13)}});
    // The limit of 5 is passed along but has no effect while the automatic length is on, and in
    // that mode these two tiers do not cut by length at all.
    expectCues(SentenceSplitter::split(cue, Tier::original, 5, true, false), cue);
    expectCues(SentenceSplitter::split(cue, Tier::sentence, 5, true, false), cue);
}

TEST(SentenceSplitterSplit, ManualLimit)
{
    // A word longer than the limit is the only place cut between letters.
    const TimedTexts cue{{0, 23, u"abcdefgh ij klmnopqrstu"_qs}};
    // The first word fills 8 of 10 and the cut falls at its space. The remaining "ij klmnopqrstu"
    // has 14 characters and needs two pieces, made even at 7 and 7, which is why the long word is
    // cut after "klmn" and not after a full 10.
    const TimedTexts pieces = SentenceSplitter::split(cue, Tier::original, 10, false, false);
    QStringList texts;
    for (const TimedText &piece : pieces)
        texts.append(piece.text);
    EXPECT_EQ(texts, (QStringList{u"abcdefgh"_qs, u"ij klmn"_qs, u"opqrstu"_qs}));
    EXPECT_DOUBLE_EQ(pieces.first().start, 0);
    EXPECT_DOUBLE_EQ(pieces.last().end, 23);
    // With the automatic length off, a limit of zero or below means no limit; the finest tier
    // finds no clause mark in this text, so it is left whole as well.
    expectCues(SentenceSplitter::split(cue, Tier::original, 0, false, false), cue);
    expectCues(SentenceSplitter::split(cue, Tier::all, -3, false, false), cue);
}

TEST(SentenceSplitterSplit, ALimitIsKeptInTheFewestPiecesOfNearEqualLength)
{
    // The limit holds even where a piece is too short to read: a piece only
    // joins a neighbour when the joined piece keeps the limit.
    struct Case {
        const char *name;
        TimedText cue;
        Tier tier;
        int maxChars;
        QStringList expected;
    };
    const QString nineteen = u"我们今天一起去公园里散步然后回家吃饭吧"_qs;
    // The two clause rows turn on one character. "好的，" has 3 of 15 characters in 3 seconds, so it
    // shows for 0.6 seconds and would rather join its neighbour. Joined they make 15, which limit
    // 15 allows and limit 14 does not. Nineteen characters at 14 need two pieces, shared as 10 and
    // 9 and not as 14 and 5.
    const QList<Case> cases{
        {"19 Chinese characters at 14 make 10 and 9", {0, 2.5, nineteen}, Tier::original, 14,
         {nineteen.left(10), nineteen.mid(10)}},
        {"and stay two when neither half can be read", {0, 1.5, nineteen}, Tier::original, 14,
         {nineteen.left(10), nineteen.mid(10)}},
        {"spaced text is cut at spaces into even lines, not full lines and a stub",
         {0, 6, u"We will meet at the station at noon"_qs}, Tier::original, 16,
         {u"We will meet"_qs, u"at the station"_qs, u"at noon"_qs}},
        {"a short clause stays apart when joining passes the limit",
         {0, 3, u"好的，我们现在开始今天的会议吧"_qs}, Tier::sentence, 14,
         {u"好的，"_qs, u"我们现在开始今天的会议吧"_qs}},
        {"a short clause joins when the joined piece keeps the limit",
         {0, 3, u"好的，我们现在开始今天的会议吧"_qs}, Tier::sentence, 15,
         {u"好的，我们现在开始今天的会议吧"_qs}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TimedTexts pieces = SentenceSplitter::split({c.cue}, c.tier, c.maxChars, false, false);
        QStringList texts;
        for (const TimedText &piece : pieces)
            texts << piece.text;
        EXPECT_EQ(texts, c.expected);
        ASSERT_FALSE(pieces.isEmpty());
        // Cutting must not move the outer edges of the cue, whatever happens to the times in
        // between.
        EXPECT_DOUBLE_EQ(pieces.first().start, c.cue.start);
        EXPECT_DOUBLE_EQ(pieces.last().end, c.cue.end);
    }
}

TEST(SentenceSplitterSplit, EveryLimitIsKeptWithoutLosingText)
{
    // Texts of every shape, limits and spans: no piece passes the limit and
    // together the pieces are the text again. Without spaces they are as
    // few as the limit allows and differ by one character at most.
    const QString chinese = u"今天我们来聊一聊这个城市的历史它比大多数人想的要久远得多你看这座桥已经有三百多年了"_qs;
    const QStringList texts{
        chinese.left(15),
        chinese.left(29),
        chinese,
        u"So the first thing you notice is the river running right through"_qs,
        u"中文 and English 混在一起 的 一行字幕 mixed together"_qs,
    };
    for (const QString &text : texts) {
        for (int limit : {4, 7, 14, 16, 20}) {
            // Half a second is less than one readable piece. The limit still has to hold there, so
            // this span would show a rule about short pieces getting the upper hand.
            for (double seconds : {0.5, 3.0, 30.0}) {
                SCOPED_TRACE(text.toStdString() + " / " + std::to_string(limit) + " / " + std::to_string(seconds));
                const TimedTexts pieces =
                    SentenceSplitter::split({{0, seconds, text}}, Tier::original, limit, false, false);
                QString rejoined;
                qsizetype longest = 0;
                // Starts at the length of the whole text, which no piece can exceed, so the first
                // piece replaces it or equals it.
                qsizetype shortest = text.size();
                for (const TimedText &piece : pieces) {
                    // size() counts UTF-16 code units. That equals the number of characters here
                    // because these texts have no emoji or combining marks.
                    EXPECT_LE(piece.text.size(), limit) << piece.text.toStdString();
                    longest = std::max(longest, piece.text.size());
                    shortest = std::min(shortest, piece.text.size());
                    rejoined += piece.text;
                }
                // A space at a cut is dropped, and which spaces those are depends on the limit, so
                // both sides are compared with all their spaces removed.
                QString compact = text;
                compact.remove(u' ');
                EXPECT_EQ(rejoined.remove(u' '), compact);
                if (!text.contains(u' ')) {
                    // Integer division rounded up: 29 characters at 14 give (29 + 13) / 14 = 3
                    // pieces, which then have 10, 10 and 9 characters.
                    EXPECT_EQ(pieces.size(), (text.size() + limit - 1) / limit);
                    EXPECT_LE(longest - shortest, 1);
                }
            }
        }
    }
}

TEST(SentenceSplitterSplit, AMegabyteWithoutSpacesOrMarksSplitsWithoutHanging)
{
    // One cue of a million characters without a space or a mark, over ten
    // minutes, so every piece is far too short to read. The split takes about
    // a second; the bound is far above that and only catches a cost that
    // grows with the square of the text (hours at this size).
    const QString text = repeated(u"字"_qs, 1'000'000);
    struct Setting {
        const char *name;
        Tier tier;
        int maxChars;
        bool automatic;
        // The limit to check the result against. It differs from maxChars in the automatic row,
        // which passes 0 and is held to 16.
        int limit;
    };
    const Setting settings[] = {{"a limit of 14", Tier::original, 14, false, 14},
                                {"the short tier", Tier::all, 0, true, 16}};
    for (const Setting &setting : settings) {
        SCOPED_TRACE(setting.name);
        // Shared by the test and its worker thread. The mutex guards pieces, and the optional
        // tells a finished split from one still running.
        struct Outcome {
            std::mutex mutex;
            std::condition_variable done;
            std::optional<TimedTexts> pieces;
        };
        // Owned by both sides: after a timeout the test returns while the detached thread may
        // still be at work and will later write here. For the same reason the thread takes copies
        // of the text and the setting and not references.
        auto outcome = std::make_shared<Outcome>();
        // Detached, so a hang fails the test instead of stalling the suite.
        std::thread([outcome, text, setting] {
            // The long work is done on a local value without the lock, so that the waiting side
            // can wake up and give up in time.
            TimedTexts pieces = SentenceSplitter::split({{0, 600, text}}, setting.tier, setting.maxChars,
                                                        setting.automatic, false);
            const std::lock_guard lock(outcome->mutex);
            outcome->pieces = std::move(pieces);
            outcome->done.notify_all();
        }).detach();
        std::unique_lock lock(outcome->mutex);
        // The predicate covers a split that finished before the wait began, whose notification
        // nobody heard, as well as wake-ups without a cause. On return the lock is held again, so
        // reading pieces below does not race with the worker.
        ASSERT_TRUE(outcome->done.wait_for(lock, std::chrono::seconds(120), [&] { return outcome->pieces.has_value(); }))
            << "the split did not finish";
        const TimedTexts &pieces = *outcome->pieces;
        // A million characters need 71429 pieces at 14 and 62500 at 16.
        EXPECT_EQ(pieces.size(), (text.size() + setting.limit - 1) / setting.limit);
        EXPECT_TRUE(std::all_of(pieces.begin(), pieces.end(),
                                [&](const TimedText &piece) { return piece.text.size() <= setting.limit; }));
        EXPECT_DOUBLE_EQ(pieces.last().end, 600);
    }
}

TEST(SentenceSplitterSplit, ALongTextIsReadWholeCharacterByCharacter)
{
    // Long texts are read in chunks: no character is ever cut where one
    // chunk ends and the next begins, whatever the characters are.
    const QString family = u"👨‍👩‍👧‍👦"_qs;
    const QStringList units{u"字"_qs, u"e\u0301"_qs, family, u"🇨🇳"_qs, u"a"_qs, u"각"_qs};
    QString text;
    // The index moves on by one unit and by one more after every third, giving 0, 1, 2, 4, 5, 0,
    // 2, 3, 4. As the units differ in length, the place where a chunk ends falls on different
    // units and not on the same one again and again. The loop ends on the count of code units, not
    // of characters.
    for (int i = 0; text.size() < 40'000; ++i)
        text += units[(i * 7 + i / 3) % units.size()];
    const TimedTexts pieces = SentenceSplitter::split({{0, 4000, text}}, Tier::original, 7, false, false);
    QString rejoined;
    for (const TimedText &piece : pieces) {
        // Characters as a viewer sees them are counted here; size() would make one family emoji
        // pass the limit by itself.
        EXPECT_LE(TextUnits::characterCount(piece.text), 7);
        rejoined += piece.text;
    }
    // None of the units has a space, so nothing may be dropped at the cuts and the texts have to
    // match exactly.
    EXPECT_EQ(rejoined, text);
    // Adding 6 before dividing by 7 rounds up. A cluster broken in two would count twice and could
    // also raise the number of pieces.
    EXPECT_EQ(pieces.size(), (TextUnits::characterCount(text) + 6) / 7);
}

TEST(SentenceSplitterSplit, LengthCountsGraphemeClusters)
{
    // Each family emoji is one character of seven code points; a combining
    // accent belongs to its letter.
    const QString family = u"👨‍👩‍👧‍👦"_qs;
    const QString text = repeated(family, 3) + u"e\u0301e\u0301"_qs;
    // Three emoji and two accented letters make five characters, though the string holds 37 UTF-16
    // code units, so a limit of 5 leaves it whole.
    EXPECT_EQ(SentenceSplitter::splitByLength(text, 5, 0, 5).size(), 1);
    // Five characters at limit 2 need three pieces, filled as 2, 2 and 1, and each piece must
    // start and end between whole clusters.
    const TimedTexts pieces = SentenceSplitter::splitByLength(text, 2, 0, 5);
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces[0].text, repeated(family, 2));
    EXPECT_EQ(pieces[1].text, family + u"e\u0301"_qs);
    EXPECT_EQ(pieces[2].text, u"e\u0301"_qs);
}

TEST(SentenceSplitterSplit, LengthPassCutsAtTheSpaceThenEvenlyInsideALongWord)
{
    // The space takes the first cut. "efghij" is still too long by two and needs two pieces,
    // shared as 3 and 3 rather than 4 and 2.
    const TimedTexts pieces = SentenceSplitter::splitByLength(u"abcd efghij"_qs, 4, 0, 10);
    QStringList texts;
    for (const TimedText &piece : pieces)
        texts.append(piece.text);
    EXPECT_EQ(texts, (QStringList{u"abcd"_qs, u"efg"_qs, u"hij"_qs}));
}

TEST(SentenceSplitterSplit, MergeThenClauseThenLength)
{
    const TimedTexts input{{0, 3, u"今天天气很好，"_qs}, {3, 6, u"我们去公园散步吧。"_qs}};
    // The merge first makes one cue from 0 to 6, the clause step cuts it again behind the comma,
    // and then the limit applies to each clause by itself: 7 characters become 4 and 3, and 9
    // become 3, 3 and 3. Cutting the merged text by length alone would ignore the clause border.
    const TimedTexts cues = SentenceSplitter::split(input, Tier::all, 4, false, true);
    QStringList texts;
    for (const TimedText &cue : cues)
        texts.append(cue.text);
    EXPECT_EQ(texts, (QStringList{u"今天天气"_qs, u"很好，"_qs, u"我们去"_qs, u"公园散"_qs, u"步吧。"_qs}));
    EXPECT_DOUBLE_EQ(cues.first().start, 0);
    EXPECT_DOUBLE_EQ(cues.last().end, 6);
}

TEST(SentenceSplitterSplit, NoPieceIsLeftTooShortToRead)
{
    // A piece under a second joins the neighbour that makes the shorter
    // cue, with the separator it had; a cue under a second stays whole.
    struct Case {
        const char *name;
        TimedText cue;
        Tier tier;
        int maxChars;
        QStringList expected;
    };
    // In the first row 26 characters last 2.6 seconds, a tenth each, so a lone "C" would show for
    // 0.1 seconds. Joined to "for portrait" it makes 14, just what the limit allows. In the row
    // with "Well," the piece "I," joins on the left, where the result is 8 characters and not the
    // 12 of "I, think so,".
    const QList<Case> cases{
        {"a one-letter tail joins the piece before", {0, 2.6, u"Second line for portrait C"_qs}, Tier::original, 14,
         {u"Second line"_qs, u"for portrait C"_qs}},
        {"a short clause joins the shorter side before", {0, 5.5, u"Well, I, think so, maybe not"_qs}, Tier::sentence,
         0, {u"Well, I,"_qs, u"think so,"_qs, u"maybe not"_qs}},
        {"a short clause joins the shorter side after", {0, 3.3, u"think so, I, yes"_qs}, Tier::sentence, 0,
         {u"think so,"_qs, u"I, yes"_qs}},
        {"Chinese pieces rejoin without a space", {0, 3, u"好的，我们现在开始今天的会议吧"_qs}, Tier::sentence, 0,
         {u"好的，我们现在开始今天的会议吧"_qs}},
        {"a cue under a second is never cut", {0, 0.8, u"你好，世界"_qs}, Tier::sentence, 0, {u"你好，世界"_qs}},
        {"styling blocks open every piece once", {0, 2.6, u"{\\an8}Second line for portrait C"_qs}, Tier::original,
         14, {u"{\\an8}Second line"_qs, u"{\\an8}for portrait C"_qs}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A limit of zero in a row stands for the automatic length, so the flag is derived from it
        // and needs no member of its own.
        const TimedTexts pieces = SentenceSplitter::split({c.cue}, c.tier, c.maxChars, c.maxChars == 0, false);
        QStringList texts;
        for (const TimedText &piece : pieces) {
            texts << piece.text;
            // A cue that lasts less than a second cannot give any piece a full one, so it is only
            // held to its own length.
            EXPECT_GE(piece.end - piece.start, std::min(1.0, c.cue.end - c.cue.start)) << piece.text.toStdString();
        }
        EXPECT_EQ(texts, c.expected);
        ASSERT_FALSE(pieces.isEmpty());
        EXPECT_DOUBLE_EQ(pieces.first().start, c.cue.start);
        EXPECT_DOUBLE_EQ(pieces.last().end, c.cue.end);
    }
}

TEST(SentenceSplitterSplit, OverrideBlocksShowNothingStayWholeAndStyleEveryPiece)
{
    struct Case {
        const char *name;
        TimedText cue;
        Tier tier;
        int maxChars; // 0: automatic
        TimedTexts expected;
    };
    // Blocks between braces take no room and no time. "top line of a" and "long sentence" show 13
    // characters each, and the space at the cut is not counted, which gives 13 of 26 seconds to
    // each piece. The block at the front is repeated on both pieces. One in the middle, like
    // "{\\i1}", goes with the text after it.
    const QList<Case> cases{
        // Counted as characters, "{\an8}top" filled a piece of its own.
        {"leading block at the finest tier",
         {0, 26, u"{\\an8}top line of a long sentence"_qs}, Tier::all, 0,
         {{0, 13, u"{\\an8}top line of a"_qs}, {13, 26, u"{\\an8}long sentence"_qs}}},
        {"a comma inside a block is no clause mark",
         {0, 5, u"{\\pos(10,20)}上方，下方"_qs}, Tier::sentence, 0,
         {{0, 3, u"{\\pos(10,20)}上方，"_qs}, {3, 5, u"{\\pos(10,20)}下方"_qs}}},
        {"blocks inside count as nothing", {0, 1, u"aaaa{\\b1}bbbb{\\b0}"_qs}, Tier::original, 8,
         {{0, 1, u"aaaa{\\b1}bbbb{\\b0}"_qs}}},
        {"a block alone is never a piece", {0, 8, u"abcd {\\i1} efgh"_qs}, Tier::original, 4,
         {{0, 4, u"abcd"_qs}, {4, 8, u"{\\i1}efgh"_qs}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectCues(SentenceSplitter::split({c.cue}, c.tier, c.maxChars, c.maxChars == 0, false), c.expected);
    }

    // The visible text has 61 characters with the space at the cut and 60 without it. The first
    // piece has 25 of those 60, hence 25 * 61 / 60 seconds, and the override block adds nothing to
    // either number.
    const QString text = u"we stayed at home all day because it was raining hard outside"_qs;
    expectCues(SentenceSplitter::resplit({0, 61, u"{\\an8}"_qs + text}, 40),
               {{0, 25.0 * 61 / 60, u"{\\an8}we stayed at home all day"_qs},
                {25.0 * 61 / 60, 61, u"{\\an8}because it was raining hard outside"_qs}});
}

// What a viewer reads is counted; the tags a player applies are not, and
// every piece of a cut cue is styled as its part of the cue was.
TEST(SentenceSplitterSplit, FormattingTagsAreNotCountedAndEveryPieceCarriesTheOpenOnes)
{
    // Ten and nine characters, so that one cue of 19 at limit 10 has exactly one even cut, and the
    // tags around it can be followed by eye.
    const QString ten = u"一二三四五六七八九十"_qs;
    const QString nine = u"甲乙丙丁戊己庚辛壬"_qs;
    struct Case {
        const char *name;
        TimedText cue;
        Tier tier;
        int maxChars; // 0: automatic
        TimedTexts expected;
    };
    // At a cut the open tags are closed in reverse order and opened again, as they were written,
    // in the next piece. "alpha beta gamma delta" has 22 characters, 21 without the space at the
    // cut, so the pieces get 10 and 11 seconds. The spaces inside a font tag are no place to cut.
    // A tag the text leaves open is closed where a cut follows, but the last piece stays open as
    // the source was.
    const QList<Case> cases{
        {"italics around 19 characters at cap 10", {0, 19, u"<i>"_qs + ten + nine + u"</i>"_qs}, Tier::original, 10,
         {{0, 10, u"<i>"_qs + ten + u"</i>"_qs}, {10, 19, u"<i>"_qs + nine + u"</i>"_qs}}},
        {"tags do not fill the cap", {0, 10, u"<i>"_qs + ten + u"</i>"_qs}, Tier::original, 10,
         {{0, 10, u"<i>"_qs + ten + u"</i>"_qs}}},
        {"nested tags close innermost first", {0, 19, u"<b><i>"_qs + ten + nine + u"</i></b>"_qs}, Tier::original, 10,
         {{0, 10, u"<b><i>"_qs + ten + u"</i></b>"_qs}, {10, 19, u"<b><i>"_qs + nine + u"</i></b>"_qs}}},
        {"a font tag is reopened as written and its space is no cut",
         {0, 21, u"<font color=\"#ffff00\">alpha beta gamma</font> delta"_qs}, Tier::original, 11,
         {{0, 10, u"<font color=\"#ffff00\">alpha beta</font>"_qs},
          {10, 21, u"<font color=\"#ffff00\">gamma</font> delta"_qs}}},
        {"a tag closed at the cut stays with its words", {0, 21, u"<i>alpha beta</i> gamma delta"_qs}, Tier::original,
         11, {{0, 10, u"<i>alpha beta</i>"_qs}, {10, 21, u"gamma delta"_qs}}},
        {"a tag opened at the cut goes with its words", {0, 21, u"alpha beta <i>gamma delta</i>"_qs},
         Tier::original, 11, {{0, 10, u"alpha beta"_qs}, {10, 21, u"<i>gamma delta</i>"_qs}}},
        {"clauses", {0, 5, u"<i>你好，世界</i>"_qs}, Tier::sentence, 0,
         {{0, 3, u"<i>你好，</i>"_qs}, {3, 5, u"<i>世界</i>"_qs}}},
        {"after the override blocks every piece opens with",
         {0, 21, u"{\\an8}<i>alpha beta gamma delta</i>"_qs}, Tier::original, 11,
         {{0, 10, u"{\\an8}<i>alpha beta</i>"_qs}, {10, 21, u"{\\an8}<i>gamma delta</i>"_qs}}},
        {"tags in capitals", {0, 21, u"<I>alpha beta gamma delta</I>"_qs}, Tier::original, 11,
         {{0, 10, u"<I>alpha beta</I>"_qs}, {10, 21, u"<I>gamma delta</I>"_qs}}},
        {"a tag the text never closes stays open at its end", {0, 21, u"<i>alpha beta gamma delta"_qs},
         Tier::original, 11, {{0, 10, u"<i>alpha beta</i>"_qs}, {10, 21, u"<i>gamma delta"_qs}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectCues(SentenceSplitter::split({c.cue}, c.tier, c.maxChars, c.maxChars == 0, false), c.expected);
    }

    // Re-splitting counts and carries the same way.
    expectCues(SentenceSplitter::resplit({0, 20, u"<i>"_qs + repeated(u"字"_qs, 30) + u"</i>"_qs}, 20),
               {{0, 10, u"<i>"_qs + repeated(u"字"_qs, 15) + u"</i>"_qs},
                {10, 20, u"<i>"_qs + repeated(u"字"_qs, 15) + u"</i>"_qs}});
    // Here the cue lasts 60 seconds for 60 counted characters, so the cut before "because" falls
    // on 25 exactly.
    expectCues(SentenceSplitter::resplit(
                   {0, 60, u"<i>we stayed at home all day because it was raining hard outside</i>"_qs}, 40),
               {{0, 25, u"<i>we stayed at home all day</i>"_qs},
                {25, 60, u"<i>because it was raining hard outside</i>"_qs}});
    // With its tags the string is 26 code units long, but only 19 characters show, one below the
    // length at which resplit starts to cut.
    EXPECT_EQ(SentenceSplitter::resplit({0, 1, u"<i>"_qs + repeated(u"字"_qs, 19) + u"</i>"_qs}, 20).size(), 1);
}

TEST(SentenceSplitterTime, DistributesByCharacters)
{
    // The arguments are the pieces, the text they came from, and the start and end to share out.
    // Four characters over four seconds give "abc" three seconds from 10.
    expectCues(SentenceSplitter::distributeByCharacters({u"abc"_qs, u"d"_qs}, u"abcd"_qs, 10, 14),
               {{10, 13, u"abc"_qs}, {13, 14, u"d"_qs}});
    expectCues(SentenceSplitter::distributeByCharacters({u""_qs, u""_qs}, u"whole"_qs, 1, 2),
               {{1, 2, u"whole"_qs}});
    // A cue whose end lies before its start: every piece starts no later
    // than it ends, and the last one still ends at the cue's end.
    const TimedTexts backwards =
        SentenceSplitter::distributeByCharacters({u"ab"_qs, u"cd"_qs}, u"abcd"_qs, 5, 3);
    // Even shares would run from 5 to 4 and from 4 to 3. The first piece is held at 5 so that it
    // does not end before it starts, and the last is moved to the end of the cue at 3.
    expectCues(backwards, {{5, 5, u"ab"_qs}, {3, 3, u"cd"_qs}});
}

TEST(SentenceSplitterResplit, CutsAtTheLimitNotBelow)
{
    const QString twenty = u"abcdefghijklmnopqrst"_qs;
    // resplit cuts a text that reaches the limit, whereas split lets a piece fill its limit.
    // Twenty characters at 20 are therefore cut here, and nineteen are not.
    EXPECT_EQ(SentenceSplitter::resplit({0, 2, twenty}, 20).size(), 2);
    const TimedText nineteen{0, 2, twenty.left(19)};
    EXPECT_EQ(SentenceSplitter::resplit(nineteen, 20), TimedTexts{nineteen});
}

TEST(SentenceSplitterResplit, PrefersAConjunctionNearTheMiddle)
{
    // Twelve words with "because" at index 6, right in the middle. The cut goes before the
    // conjunction, so that it opens the second piece.
    const QString text = u"we stayed at home all day because it was raining hard outside"_qs;
    const TimedTexts pieces = SentenceSplitter::resplit({0, 61, text}, 40);
    expectCues(pieces, {{0, 25.0 * 61 / 60, u"we stayed at home all day"_qs},
                        {25.0 * 61 / 60, 61, u"because it was raining hard outside"_qs}});
}

TEST(SentenceSplitterResplit, ChineseWithoutMarksIsCutInTheMiddle)
{
    // Eight times four characters are 32, shortened to 30 so that the halves are 15 each. Both are
    // under 20 and are not cut again.
    const QString text = repeated(u"中文字幕"_qs, 8).left(30);
    expectCues(SentenceSplitter::resplit({0, 6, text}, 20),
               {{0, 3, text.left(15)}, {3, 6, text.mid(15)}});
}

TEST(SentenceSplitterResplit, WordsInHalvesAndPiecesCutAgain)
{
    // Eight words, no conjunction: four and four, each still too long and
    // cut again into two and two.
    const QString text = u"alpha bravo charlie delta echo foxtrot golf hotel"_qs;
    // The first half, "alpha bravo charlie delta", has 25 characters and is cut again. The
    // quarters have 11, 13, 12 and 10, all below 14, so the halving stops there.
    const TimedTexts pieces = SentenceSplitter::resplit({0, 10, text}, 14);
    QStringList texts;
    for (const TimedText &piece : pieces)
        texts.append(piece.text);
    EXPECT_EQ(texts, (QStringList{u"alpha bravo"_qs, u"charlie delta"_qs, u"echo foxtrot"_qs, u"golf hotel"_qs}));
    EXPECT_DOUBLE_EQ(pieces.last().end, 10);
}

TEST(SentenceSplitterResplit, UnbreakableTextComesBackUnchanged)
{
    const TimedText cue{1, 2, u"abc"_qs};
    // Three letters pass the limit of 2, but without a space or a mark there is no place to cut.
    // Handing the cue back ends the halving, which would otherwise go on for ever on a text like
    // this.
    EXPECT_EQ(SentenceSplitter::resplit(cue, 2), TimedTexts{cue});
}

// A long cue is cut on positions into its text, not on copies of its
// halves: the pieces are exactly those the copying cut gives, for every way
// a text is halved and every detail a copy would change (runs of spaces
// joined to one, trims at either end, override blocks carried to every
// piece, tags balanced, characters of several code units).
TEST(SentenceSplitterResplit, LongTextsAreCutAsCopiesOfTheirHalvesWouldBe)
{
    // Adds whole atoms until the length is reached, so the text may run a little over, but no tag
    // or cluster is broken by the helper itself. The length is in UTF-16 code units.
    auto cycled = [](const QStringList &atoms, int length) {
        QString text;
        for (qsizetype i = 0; text.size() < length; ++i)
            text += atoms[i % atoms.size()];
        return text;
    };
    struct Case {
        const char *name;
        QString text;
        int maxChars;
    };
    // The limits are small beside the lengths, so a text is halved many times over and a position
    // that is off by one early on would be carried into the later pieces.
    const QList<Case> cases{
        {"Chinese without marks, cut in the middle", repeated(u"中文字幕"_qs, 5000), 90},
        {"clause marks near the middle", cycled({repeated(u"字"_qs, 37), u"，"_qs}, 30000), 90},
        {"English words with conjunctions", cycled({u"we stayed at home "_qs, u"because "_qs, u"it rained "_qs,
                                                    u"and the roads were closed but "_qs},
                                                   30000),
         40},
        {"words with runs of spaces and tabs", cycled({u"alpha   bravo\tcharlie "_qs, u"  delta "_qs}, 20000), 30},
        {"three long words", repeated(u"甲"_qs, 4000) + u" "_qs + repeated(u"乙"_qs, 3000) + u"  "_qs
                                 + repeated(u"丙"_qs, 5000),
         50},
        {"an override block first and tags inside", u"{\\an8}"_qs + cycled({u"<i>斜体</i>"_qs, u"正文字幕"_qs, u"，"_qs}, 20000),
         60},
        {"spaces of other kinds at the cuts", cycled({repeated(u"字"_qs, 11), u"\u3000"_qs, u" \u0301"_qs, u"\t"_qs}, 20000),
         25},
        {"characters of several code units", cycled({u"😀"_qs, u"e\u0301"_qs, u"字"_qs}, 20000), 70},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A start other than zero shows an offset that is left out or added twice, which a cue
        // starting at 0 would hide.
        const TimedText cue{3.5, 3.5 + 1200, c.text};
        const TimedTexts pieces = SentenceSplitter::resplit(cue, c.maxChars);
        // Makes sure there is something to compare: if neither way cut the text, the two results
        // would agree without proving anything.
        ASSERT_GT(pieces.size(), 100);
        // resplitOnCopies is the plain method that serves as the model. The two lists are compared
        // directly, without the tolerance that expectCues gives to times.
        EXPECT_EQ(pieces, SentenceSplitter::resplitOnCopies(cue, c.maxChars));
        EXPECT_DOUBLE_EQ(pieces.first().start, cue.start);
        EXPECT_DOUBLE_EQ(pieces.last().end, cue.end);
    }
}

TEST(SentenceSplitterConjunction, Candidates)
{
    auto words = [](const char *text) { return QString::fromUtf8(text).split(u' '); };
    // The index returned is that of the conjunction itself, which becomes the first word of the
    // second half. Here three words stand before it and two after it.
    EXPECT_EQ(SentenceSplitter::conjunctionSplitIndex(words("one two three and four five")), 3);
    // Punctuation around the word and upper case do not hide it.
    EXPECT_EQ(SentenceSplitter::conjunctionSplitIndex(words("one two three \"But, four five six")), 3);
    // Too close to an end.
    EXPECT_EQ(SentenceSplitter::conjunctionSplitIndex(words("one and three four five six")), std::nullopt);
    // Three words before the conjunction are enough, as the first row shows, but only one follows
    // it here, and that is too few.
    EXPECT_EQ(SentenceSplitter::conjunctionSplitIndex(words("a b c and d")), std::nullopt);
    // The one nearer the middle wins; on a tie the earlier one.
    EXPECT_EQ(SentenceSplitter::conjunctionSplitIndex(words("a b c so d e f g h i because j k l")), 10);
    // Among the 14 words of the row before, the middle is 7, so "because" at 10 is nearer than
    // "so" at 3. Here there are 11 words with the middle at 5.5, and "but" at 4 and "and" at 7 are
    // both 1.5 away, so the earlier one is taken.
    EXPECT_EQ(SentenceSplitter::conjunctionSplitIndex(words("a b c d but e f and g h i")), 4);
}

TEST(SentenceSplitterMiddle, PrefersClauseMarksThenSpaces)
{
    // The comma is the fifth of eleven characters. The cut falls behind it and leaves it at the
    // end of the first half.
    const std::optional<TimedTexts> marked = SentenceSplitter::splitNearMiddle(u"一二三四，五六七八九十"_qs, 0, 10);
    // Fatal because the lines below dereference the optional, which has no value when no cut was
    // found.
    ASSERT_TRUE(marked);
    EXPECT_EQ((*marked)[0].text, u"一二三四，"_qs);
    EXPECT_EQ((*marked)[1].text, u"五六七八九十"_qs);

    const std::optional<TimedTexts> spaced = SentenceSplitter::splitNearMiddle(u"abc defghij"_qs, 0, 10);
    ASSERT_TRUE(spaced);
    // Without a clause mark the space is used, although it lies well before the middle, and it
    // belongs to neither half.
    EXPECT_EQ((*spaced)[0].text, u"abc"_qs);
    EXPECT_EQ((*spaced)[1].text, u"defghij"_qs);

    // No value means there is no cut to make. Three letters offer no place for one, and a text of
    // spaces would leave both halves without anything to show.
    EXPECT_FALSE(SentenceSplitter::splitNearMiddle(u"abc"_qs, 0, 1));
    EXPECT_FALSE(SentenceSplitter::splitNearMiddle(u"    "_qs, 0, 1));
}

} // namespace
