/*
 * Drives a SubtitleState through the edits of the cue list and compares cues, times, selection and
 * undo history with what each edit should leave. Most tests are tables: every row starts from a
 * fresh document, performs one edit and checks the result. Structural edits such as merging,
 * splitting and pasting go through the undo stack, while marks and typed texts change a cue in
 * place and leave the stack alone. Re-splitting and merging by sentence depend on a character
 * limit, which many tests lower so that short texts count as long.
 */
#include "SubtitleDocumentFixtures.h"
#include "TimedTextPrinting.h"

#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/SubtitleState.h"
#include "subtitles/text/TextUnits.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <variant>

using docfixtures::cue;
using docfixtures::texts;

namespace {

// A cue's span reduced to two numbers, so that expected times can be written as plain pairs.
// Comparison is exact, which suits the values in these tables.
struct Times {
    double start;
    double end;
    friend bool operator==(const Times &, const Times &) = default;
};

// GoogleTest finds this by argument lookup, so it has to stay in the same namespace as Times;
// otherwise failures would print raw bytes.
void PrintTo(const Times &t, std::ostream *os)
{
    *os << t.start << "-" << t.end;
}

// Keeps the order of the cues, so a comparison also checks where each cue ended up in the list.
QList<Times> times(const QList<SubtitleCue> &cues)
{
    QList<Times> result;
    for (const SubtitleCue &c : cues)
        result.append(Times{c.start, c.end});
    return result;
}

// Every undoable edit records one named step, and undoing it brings back
// exactly the cues and selection it started from.
TEST(CueEditing, EveryEditUndoesUnderItsName)
{
    struct Case {
        // The name labels a failing row. The action name is what the undo stack must show, and the
        // edit gets a document prepared with three cues, the second one selected.
        const char *name;
        QString actionName;
        std::function<void(SubtitleState &)> edit;
    };
    const QList<Case> cases{
        {"delete", u"删除字幕"_qs, [](SubtitleState &d) { d.deleteCue(d.cues()[1].id); }},
        {"merge", u"合并字幕"_qs,
         [](SubtitleState &d) { d.mergeCues({d.cues()[0].id, d.cues()[1].id}); }},
        {"re-split", u"再次分句"_qs,
         [](SubtitleState &d) {
             // The third cue has 11 characters, far below the usual limit of 90, so the limit is
             // lowered to 6 to give the edit something to split.
             d.split().setResplitTargetMaxChars(6);
             d.split().resplitCue(d.cues()[2]);
         }},
        {"manual split", u"拆分字幕"_qs,
         [](SubtitleState &d) { d.splitCue(d.cues()[0].id, {u"一"_qs, u"二"_qs}); }},
        {"paste", u"粘贴字幕"_qs, [](SubtitleState &d) { d.pasteCues({TimedText{0, 1, u"p"_qs}}); }},
        {"re-split all", u"一键再分句"_qs,
         [](SubtitleState &d) {
             // Lowered for the same reason. Without it no cue would be long and the list would
             // stay equal to the one before.
             d.split().setResplitTargetMaxChars(6);
             d.split().resplitAllLongCues();
         }},
        {"merge all", u"一键合句"_qs, [](SubtitleState &d) { d.split().mergeAllIntoSentences(); }},
        {"swap", u"交换原文译文"_qs,
         [](SubtitleState &d) { d.swapOriginalAndTranslation(d.cueListView().selectedCueIDs()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleState doc;
        doc.setCues({cue(0, 2, u"第一条"_qs, u"one"_qs), cue(2, 4, u"第二条"_qs, std::nullopt, true),
                     cue(4, 8, u"第三条很长很长的一句话"_qs)});
        // A selection is set up before the edit because most edits change or clear it, and undo
        // has to bring it back together with the cues.
        doc.cueListView().setSelectedCueIDs({doc.cues()[1].id});
        // Copies taken before the edit; ids, marks and translations are part of the comparison
        // after undo.
        const QList<SubtitleCue> before = doc.cues();
        const QSet<QUuid> selection = doc.cueListView().selectedCueIDs();

        c.edit(doc);
        EXPECT_NE(doc.cues(), before);
        // Exactly one step, so a single undo returns to the start even for an edit that removes
        // and inserts several cues.
        EXPECT_EQ(doc.undoManager()->count(), 1);
        EXPECT_EQ(doc.undoManager()->undoText(), c.actionName);
        doc.undoManager()->undo();
        EXPECT_EQ(doc.cues(), before);
        EXPECT_EQ(doc.cueListView().selectedCueIDs(), selection);
        // The count is checked beside the set, because it must follow when undo restores the
        // selection.
        EXPECT_EQ(doc.cueListView().selectionCount(), 1);
    }
}

TEST(CueEditing, MergingTheFirstAndThirdCue)
{
    SubtitleState doc;
    // The first cue is marked and the second takes no part, which lets the test show that the mark
    // is dropped and that the cue in between survives.
    doc.setCues({cue(0, 1, u"a"_qs, std::nullopt, true), cue(1, 2, u"b"_qs), cue(2, 3, u"c"_qs)});
    const QList<SubtitleCue> before = doc.cues();
    doc.cueListView().setSelectedCueIDs({before[0].id, before[2].id});
    doc.cueListView().setSelectionAnchorID(before[0].id);

    doc.mergeCues({before[0].id, before[2].id});
    ASSERT_EQ(doc.cues().size(), 2);
    const SubtitleCue &merged = doc.cues()[0];
    // The texts are joined with a space, in list order. The merged cue spans 0 to 3 and so
    // overlaps the untouched cue at 1 to 2, which now follows it.
    EXPECT_EQ(merged.text, u"a c"_qs);
    EXPECT_EQ(merged.start, 0);
    EXPECT_EQ(merged.end, 3);
    EXPECT_FALSE(merged.isMarked);
    // The result is a new cue with an id of its own. Anything that remembers one of the old ids no
    // longer finds it, and for that reason selection and anchor are cleared as well.
    EXPECT_NE(merged.id, before[0].id);
    EXPECT_NE(merged.id, before[2].id);
    EXPECT_EQ(doc.cues()[1], before[1]);
    EXPECT_TRUE(doc.cueListView().selectedCueIDs().isEmpty());
    EXPECT_EQ(doc.cueListView().selectionAnchorID(), std::nullopt);
}

TEST(CueEditing, MergeJoinsOnlyNonEmptyTranslationsAndSpansAll)
{
    struct Case {
        const char *name;
        QList<SubtitleCue> cues;
        std::optional<QString> translation;
        Times span;
    };
    // Missing and empty translations are both skipped, and when none is left the result has no
    // translation at all rather than an empty one. In the nested row the second cue ends at 11.5,
    // but the merged span reaches the latest end, 12.
    const QList<Case> cases{
        {"mixed translations",
         {cue(0, 1, u"a"_qs, u"A"_qs), cue(1, 2, u"b"_qs), cue(2, 3, u"c"_qs, QString())},
         u"A"_qs, {0, 3}},
        {"no usable translation", {cue(0, 1, u"a"_qs, QString()), cue(1, 2, u"b"_qs)}, std::nullopt, {0, 2}},
        {"two translations", {cue(0, 1, u"a"_qs, u"A"_qs), cue(1, 2, u"b"_qs, u"B"_qs)}, u"A B"_qs, {0, 2}},
        {"nested span", {cue(10, 12, u"a"_qs), cue(11, 11.5, u"b"_qs)}, std::nullopt, {10, 12}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleState doc;
        doc.setCues(c.cues);
        // The ids are taken from the row itself, since setCues keeps the ids it is given.
        QSet<QUuid> all;
        for (const SubtitleCue &x : c.cues)
            all.insert(x.id);
        doc.mergeCues(all);
        ASSERT_EQ(doc.cues().size(), 1);
        EXPECT_EQ(doc.cues()[0].translatedText, c.translation);
        EXPECT_EQ(times(doc.cues()), QList<Times>{c.span});
    }
}

TEST(CueEditing, RequestsThatCannotBeCarriedOutRecordNothing)
{
    struct Case {
        const char *name;
        std::function<void(SubtitleState &)> edit;
    };
    // Each request is refused as a whole. One unknown id among two, or one translated line for two
    // text lines, is enough to leave the document as it was.
    const QList<Case> cases{
        {"merge one known and one unknown",
         [](SubtitleState &d) { d.mergeCues({d.cues()[0].id, QUuid::createUuid()}); }},
        {"merge a single cue", [](SubtitleState &d) { d.mergeCues({d.cues()[0].id}); }},
        {"re-split a short cue", [](SubtitleState &d) { d.split().resplitCue(d.cues()[0]); }},
        {"re-split an unknown cue", [](SubtitleState &d) { d.split().resplitCue(cue(0, 1, u"x"_qs)); }},
        {"split into one line", [](SubtitleState &d) { d.splitCue(d.cues()[0].id, {u"a"_qs}); }},
        {"split an unknown cue",
         [](SubtitleState &d) { d.splitCue(QUuid::createUuid(), {u"a"_qs, u"b"_qs}); }},
        {"split with one translated line too few",
         [](SubtitleState &d) { d.splitCue(d.cues()[0].id, {u"a"_qs, u"b"_qs}, QStringList{u"A"_qs}); }},
        {"paste nothing", [](SubtitleState &d) { d.pasteCues({}); }},
        {"swap with nothing selected",
         [](SubtitleState &d) { d.swapOriginalAndTranslation(d.cueListView().selectedCueIDs()); }},
        {"merge all of one cue",
         [](SubtitleState &d) {
             // The row cuts its own document down to one cue before merging. setCues records no
             // step, so the count below must still be zero.
             d.setCues({d.cues()[0]});
             d.split().mergeAllIntoSentences();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleState doc;
        doc.setCues({cue(0, 1, u"短句。"_qs), cue(1, 2, u"另一句。"_qs)});
        const QList<SubtitleCue> before = doc.cues();
        c.edit(doc);
        EXPECT_EQ(doc.undoManager()->count(), 0);
        // That row has replaced the list itself, so comparing with the earlier cues makes sense
        // for the other rows only.
        if (QString(c.name) != u"merge all of one cue"_qs) {
            EXPECT_EQ(doc.cues(), before);
        }
    }
}

TEST(CueEditing, ResplitReplacesTheCueByItsPieces)
{
    SubtitleState doc;
    // With a limit of 6, the eight characters of the middle cue make it long and give two pieces.
    doc.split().setResplitTargetMaxChars(6);
    doc.setCues({cue(0, 1, u"前"_qs), cue(1, 9, u"一二三四五六七八"_qs, u"x"_qs, true), cue(9, 10, u"后"_qs)});
    const QList<SubtitleCue> before = doc.cues();
    // The selection holds one cue that stays and one that is replaced, so that both effects can be
    // seen.
    doc.cueListView().setSelectedCueIDs({before[0].id, before[1].id});
    doc.cueListView().setSelectionAnchorID(before[1].id);

    doc.split().resplitCue(before[1]);
    ASSERT_EQ(doc.cues().size(), 4);
    EXPECT_EQ(doc.cues().first(), before[0]);
    EXPECT_EQ(doc.cues().last(), before[2]);
    // Joins the two pieces again instead of fixing where the cut falls: no character may be lost
    // or doubled, but the splitter may choose the place.
    EXPECT_EQ(texts(doc.cues()).mid(1, 2).join(QString()), u"一二三四五六七八"_qs);
    for (const SubtitleCue &piece : doc.cues().mid(1, 2)) {
        // A translation belongs to the whole text and can't be divided here, so the pieces start
        // without one and without the mark.
        EXPECT_EQ(piece.translatedText, std::nullopt);
        EXPECT_FALSE(piece.isMarked);
    }
    // The pieces together cover the old span: the first begins at 1 and the last ends at 9.
    EXPECT_EQ(doc.cues()[1].start, 1);
    EXPECT_EQ(doc.cues()[2].end, 9);
    // The replaced cue leaves the selection and its pieces don't take its place. The anchor still
    // holds the old id.
    EXPECT_EQ(doc.cueListView().selectedCueIDs(), QSet<QUuid>{before[0].id});
    EXPECT_EQ(doc.cueListView().selectionAnchorID(), before[1].id);
}

TEST(CueEditing, ManualSplitSharesTimeByWords)
{
    struct Case {
        const char *name;
        SubtitleCue stored;
        QStringList lines;
        QList<Times> expected;
    };
    // The duration is divided by the number of words in each line. Three words and one word share
    // 4 seconds as 3 and 1, with the double space counting as one gap. Lines without spaces weigh
    // one each, so the Chinese pair gets 2 and 2. For reversed times there is nothing to share:
    // the first piece is 5 to 5, and the last one keeps the stored end, 4.
    const QList<Case> cases{
        {"words", cue(10, 14, u"one two three four"_qs), {u"one two  three"_qs, u"four"_qs}, {{10, 13}, {13, 14}}},
        {"Chinese lines weigh one each", cue(10, 14, u"你好世界"_qs), {u"你好"_qs, u"世界"_qs}, {{10, 12}, {12, 14}}},
        {"spaces at the ends are no words", cue(0, 3, u"a b"_qs), {u" a "_qs, u"b c"_qs}, {{0, 1}, {1, 3}}},
        {"reversed times share nothing", cue(5, 4, u"ab"_qs), {u"a"_qs, u"b"_qs}, {{5, 5}, {5, 4}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleState doc;
        doc.setCues({c.stored});
        doc.cueListView().setSelectedCueIDs({c.stored.id});
        doc.cueListView().setSelectionAnchorID(c.stored.id);
        doc.splitCue(c.stored.id, c.lines);
        EXPECT_EQ(times(doc.cues()), c.expected);
        // The lines are stored as they were typed, including spaces at their ends; trimming
        // matters for counting words alone.
        EXPECT_EQ(texts(doc.cues()), c.lines);
        // The split cue is gone, so both the selection and the anchor that named it are cleared.
        EXPECT_TRUE(doc.cueListView().selectedCueIDs().isEmpty());
        EXPECT_EQ(doc.cueListView().selectionAnchorID(), std::nullopt);
    }
}

TEST(CueEditing, ManualSplitCarriesTranslatedLines)
{
    SubtitleState doc;
    doc.setCues({cue(0, 2, u"before"_qs), cue(2, 4, u"你好世界"_qs, u"hello world"_qs), cue(4, 5, u"after"_qs)});
    // Translated lines are matched to text lines by position, so both lists need the same length.
    // The cue is split in the middle of the list to show that the pieces take its place there.
    doc.splitCue(doc.cues()[1].id, {u"你好"_qs, u"世界"_qs}, QStringList{u"hello"_qs, u"world"_qs});
    ASSERT_EQ(doc.cues().size(), 4);
    EXPECT_EQ(texts(doc.cues()), (QStringList{u"before"_qs, u"你好"_qs, u"世界"_qs, u"after"_qs}));
    EXPECT_EQ(doc.cues()[1].translatedText, u"hello"_qs);
    EXPECT_EQ(doc.cues()[2].translatedText, u"world"_qs);
}

TEST(CueEditing, PastePlacesTheBlockAfterItsAnchor)
{
    // The block starts at 100 and has a gap of half a second. Pasting shifts it as a whole, so the
    // gap and the two durations must survive.
    const TimedTexts block{TimedText{100, 101, u"p1"_qs}, TimedText{101.5, 103, u"p2"_qs}};
    struct Case {
        const char *name;
        QList<SubtitleCue> cues;
        // Position of the anchor cue; -1 for none.
        int anchor;
        QStringList expectedTexts;
        QList<Times> expectedTimes;
    };
    // The shift is the anchor's end minus the block's start. After the first cue, which ends at 2,
    // the block moves by -98, so p1 runs from 2 to 3 and p2 from 3.5 to 5. Without an anchor the
    // last cue's end is used, and in an empty document the block starts at 0.
    const QList<Case> cases{
        {"empty document", {}, -1, {u"p1"_qs, u"p2"_qs}, {{0, 1}, {1.5, 3}}},
        {"nothing selected appends",
         {cue(0, 2, u"a"_qs), cue(2, 5, u"b"_qs)}, -1,
         {u"a"_qs, u"b"_qs, u"p1"_qs, u"p2"_qs}, {{0, 2}, {2, 5}, {5, 6}, {6.5, 8}}},
        // The block starts where the anchor ends and keeps its timing; its
        // cues take their places in time among the later ones they overlap.
        {"after a cue in the middle",
         {cue(0, 2, u"a"_qs), cue(2, 5, u"b"_qs), cue(5, 6, u"c"_qs)}, 0,
         {u"a"_qs, u"p1"_qs, u"b"_qs, u"p2"_qs, u"c"_qs}, {{0, 2}, {2, 3}, {2, 5}, {3.5, 5}, {5, 6}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleState doc;
        doc.setCues(c.cues);
        // No anchor is passed as an empty optional, which differs from an id that isn't in the
        // list; the next test covers that one.
        const std::optional<QUuid> anchor =
            c.anchor >= 0 ? std::optional<QUuid>(c.cues[c.anchor].id) : std::nullopt;
        doc.pasteCues(block, anchor);
        EXPECT_EQ(texts(doc.cues()), c.expectedTexts);
        EXPECT_EQ(times(doc.cues()), c.expectedTimes);

        // Pasted cues get ids the test can't know in advance, so they are recognised by their
        // texts, which begin with p.
        QSet<QUuid> pasted;
        for (const SubtitleCue &x : doc.cues()) {
            if (x.text.startsWith(u'p')) {
                pasted.insert(x.id);
                EXPECT_EQ(x.translatedText, std::nullopt);
            }
        }
        // The pasted cues replace whatever was selected, so the next command acts on the new
        // block.
        EXPECT_EQ(doc.cueListView().selectedCueIDs(), pasted);
        EXPECT_EQ(doc.cueListView().selectionCount(), 2);
    }
}

TEST(CueEditing, PasteAfterAnUnknownAnchorAppends)
{
    SubtitleState doc;
    doc.setCues({cue(0, 2, u"a"_qs)});
    // An anchor that isn't found is treated like no anchor: the block goes to the end and starts
    // at 2, where the last cue ends, not at its own 3.
    doc.pasteCues({TimedText{3, 4, u"p"_qs}}, QUuid::createUuid());
    EXPECT_EQ(texts(doc.cues()), (QStringList{u"a"_qs, u"p"_qs}));
    EXPECT_EQ(doc.cues()[1].start, 2);
}

TEST(CueEditing, ResplitAllWithoutLongCuesStillRecordsAStep)
{
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"a"_qs, u"A"_qs, true), cue(1, 2, u"b"_qs)});
    const QList<SubtitleCue> before = doc.cues();
    doc.cueListView().setSelectedCueIDs({before[0].id});
    // With the default limit neither cue is long. The cues stay equal, ids included, yet the
    // command clears the selection and records its step, unlike re-splitting a single short cue,
    // which records nothing.
    doc.split().resplitAllLongCues();
    EXPECT_EQ(doc.cues(), before);
    EXPECT_TRUE(doc.cueListView().selectedCueIDs().isEmpty());
    EXPECT_EQ(doc.undoManager()->undoText(), u"一键再分句"_qs);
}

TEST(CueEditing, ResplitAllReplacesEveryLongCue)
{
    SubtitleState doc;
    // With a limit of 4, "abc" is short, the six characters are long and "abcd" is exactly at the
    // limit.
    doc.split().setResplitTargetMaxChars(4);
    // Exactly at the limit counts as long, also when it yields one piece.
    doc.setCues({cue(0, 1, u"abc"_qs, u"A"_qs, true), cue(1, 2, u"一二三四五六"_qs, u"x"_qs),
                 cue(2, 3, u"abcd"_qs, u"y"_qs, true)});
    const QList<SubtitleCue> before = doc.cues();
    doc.split().resplitAllLongCues();
    // At least four: the short cue, two or more pieces of the middle one, and one for the last.
    // The exact number is left to the splitter.
    ASSERT_GE(doc.cues().size(), 4);
    EXPECT_EQ(doc.cues().first(), before[0]);
    for (const SubtitleCue &x : doc.cues().mid(1)) {
        EXPECT_EQ(x.translatedText, std::nullopt);
        EXPECT_FALSE(x.isMarked);
    }
    // A long cue that yields one piece still becomes a new cue, losing its translation and its
    // mark.
    EXPECT_NE(doc.cues().last().id, before[2].id);
}

TEST(CueEditing, MergeAllJoinsNeighboursIntoSentences)
{
    struct Case {
        const char *name;
        int limit;
        QList<SubtitleCue> cues;
        QStringList expected;
        QList<Times> expectedTimes;
    };
    // Two neighbours join while the first doesn't end a sentence and the joined length, space
    // included, stays below the limit. With a limit of 5, "ab cd" has 5 characters and stays
    // apart, while "ab c" has 4 and joins. The test for a sentence end looks at the very last
    // character, so "Hi. " with its trailing space doesn't count as finished.
    const QList<Case> cases{
        {"short neighbours", 90, {cue(0, 1, u"你好"_qs), cue(1, 2, u"世界"_qs)}, {u"你好 世界"_qs}, {{0, 2}}},
        {"sentence end blocks", 90, {cue(0, 1, u"你好。"_qs), cue(1, 2, u"世界"_qs)},
         {u"你好。"_qs, u"世界"_qs}, {{0, 1}, {1, 2}}},
        {"a trailing space hides the end", 90, {cue(0, 1, u"Hi. "_qs), cue(1, 2, u"there"_qs)},
         {u"Hi.  there"_qs}, {{0, 2}}},
        {"exactly the limit is not merged", 5, {cue(0, 1, u"ab"_qs), cue(1, 2, u"cd"_qs)},
         {u"ab"_qs, u"cd"_qs}, {{0, 1}, {1, 2}}},
        {"one under the limit merges", 5, {cue(0, 1, u"ab"_qs), cue(1, 2, u"c"_qs)}, {u"ab c"_qs}, {{0, 2}}},
        {"empty first text", 90, {cue(0, 1, QString()), cue(1, 2, u"x"_qs)}, {u" x"_qs}, {{0, 2}}},
        {"a chain up to the sentence end", 90,
         {cue(0, 1, u"a"_qs), cue(1, 2, u"b"_qs), cue(2, 3, u"c."_qs), cue(3, 4, u"d"_qs)},
         {u"a b c."_qs, u"d"_qs}, {{0, 3}, {3, 4}}},
        {"the later cue's end wins", 90, {cue(0, 5, u"a"_qs), cue(1, 2, u"b"_qs)}, {u"a b"_qs}, {{0, 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleState doc;
        doc.split().setResplitTargetMaxChars(c.limit);
        doc.setCues(c.cues);
        // The end time comes from the last cue joined, not from the latest end: 0 to 5 followed by
        // 1 to 2 gives 0 to 2. Merging selected cues, tested above, takes the latest end instead.
        doc.split().mergeAllIntoSentences();
        EXPECT_EQ(texts(doc.cues()), c.expected);
        EXPECT_EQ(times(doc.cues()), c.expectedTimes);
        EXPECT_EQ(doc.undoManager()->undoText(), u"一键合句"_qs);
    }
}

TEST(CueEditing, MergeAllKeepsCuesThatTakeNoPart)
{
    SubtitleState doc;
    // The first cue ends a sentence and so joins nothing; the other two become one.
    doc.setCues({cue(0, 1, u"完整。"_qs, u"Done."_qs, true), cue(1, 2, u"a"_qs), cue(2, 3, u"b"_qs)});
    const SubtitleCue untouched = doc.cues()[0];
    doc.cueListView().setSelectedCueIDs({untouched.id});
    doc.split().mergeAllIntoSentences();
    ASSERT_EQ(doc.cues().size(), 2);
    // A cue that takes no part keeps its id, translation and mark, yet the selection is cleared
    // even though the selected cue is still there.
    EXPECT_EQ(doc.cues()[0], untouched);
    EXPECT_TRUE(doc.cueListView().selectedCueIDs().isEmpty());
}

// Every length test of the cue list counts what a viewer reads, and every
// cut carries the formatting open where each piece stands.
TEST(CueEditing, TheThresholdCountsWhatAViewerReadsAndPiecesKeepTheirFormatting)
{
    // Builds a text of a known length from one character that offers no spaces or punctuation to
    // cut at, so the cut depends on length alone.
    auto chars = [](int count) { return QString(count, QChar(0x5B57)); }; // 字
    // 85 characters show, but with the 7 characters of the tags the string has 92. It would be
    // long at the limit of 90 if tags were counted.
    const QString tagged85 = u"<i>"_qs + chars(85) + u"</i>"_qs;
    const QString tagged95 = u"<i>"_qs + chars(95) + u"</i>"_qs;
    struct Case {
        const char *name;
        QList<SubtitleCue> cues;
        std::function<void(SubtitleState &)> operation;
        QStringList expected;
    };
    // The limit stays at its default of 90. The 95 characters are cut into 47 and 48 rather than
    // 90 and 5. The neighbours show 40 + 1 + 40 = 81 characters and join, although the raw strings
    // come to 95. At each cut the open tags are closed in one piece and opened again in the next.
    const QList<Case> cases{
        {"a cue under the threshold once its tags are left out is not long",
         {cue(0, 10, tagged85, u"kept"_qs)}, [](SubtitleState &doc) { doc.split().resplitAllLongCues(); }, {tagged85}},
        {"a long one is cut into balanced pieces",
         {cue(0, 10, tagged95)}, [](SubtitleState &doc) { doc.split().resplitAllLongCues(); },
         {u"<i>"_qs + chars(47) + u"</i>"_qs, u"<i>"_qs + chars(48) + u"</i>"_qs}},
        {"one cue re-split", {cue(0, 10, tagged95)},
         [](SubtitleState &doc) { doc.split().resplitCue(doc.cues()[0]); },
         {u"<i>"_qs + chars(47) + u"</i>"_qs, u"<i>"_qs + chars(48) + u"</i>"_qs}},
        {"neighbours join while what shows stays under the threshold",
         {cue(0, 1, u"<i>"_qs + chars(40) + u"</i>"_qs), cue(1, 2, u"<i>"_qs + chars(40) + u"</i>"_qs)},
         [](SubtitleState &doc) { doc.split().mergeAllIntoSentences(); },
         {u"<i>"_qs + chars(40) + u"</i> <i>"_qs + chars(40) + u"</i>"_qs}},
        {"lines split by hand", {cue(0, 4, u"<b><i>abc def ghi</i></b>"_qs, u"<font color=red>x y</font>"_qs)},
         [](SubtitleState &doc) {
             doc.splitCue(doc.cues()[0].id, {u"<b><i>abc def"_qs, u"ghi</i></b>"_qs},
                          QStringList{u"<font color=red>x"_qs, u"y</font>"_qs});
         },
         {u"<b><i>abc def</i></b>"_qs, u"<b><i>ghi</i></b>"_qs}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleState doc;
        doc.setCues(c.cues);
        // Ties the cue list's idea of a long cue to the count of shown characters, so that the
        // marker for long cues and the commands can't drift apart.
        for (const SubtitleCue &each : c.cues)
            EXPECT_EQ(doc.split().needsResplit(each), TextUnits::shownCharacterCount(each.text) >= 90);
        const QUuid firstID = c.cues.first().id;
        c.operation(doc);
        EXPECT_EQ(texts(doc.cues()), c.expected);
        // Only the first row has one cue before and one after, so this picks the case in which
        // nothing was cut.
        if (c.expected.size() == 1 && c.cues.size() == 1) {
            // Not long: kept as it was, its translation with it.
            EXPECT_EQ(doc.cues()[0].id, firstID);
            EXPECT_EQ(doc.cues()[0].translatedText, u"kept"_qs);
        }
    }
    SubtitleState doc;
    // The hand split is repeated outside the table to look at the translations, which the table
    // doesn't compare. The font tag has to be opened again with its colour, not just by name.
    doc.setCues({cue(0, 4, u"<b><i>abc def ghi</i></b>"_qs, u"<font color=red>x y</font>"_qs)});
    doc.splitCue(doc.cues()[0].id, {u"<b><i>abc def"_qs, u"ghi</i></b>"_qs},
                 QStringList{u"<font color=red>x"_qs, u"y</font>"_qs});
    ASSERT_EQ(doc.cues().size(), 2);
    EXPECT_EQ(doc.cues()[0].translatedText, u"<font color=red>x</font>"_qs);
    EXPECT_EQ(doc.cues()[1].translatedText, u"<font color=red>y</font>"_qs);
    // Time is still shared by the words typed, not by the tags added.
    EXPECT_DOUBLE_EQ(doc.cues()[0].end, 2 * 4.0 / 3);
}

TEST(CueEditing, SwapTwiceLeavesAnEmptyTranslation)
{
    SubtitleState doc;
    // The first cue has no translation, which is the case where swapping has to turn a missing
    // text into an empty one. The second isn't selected and must stay as it is.
    doc.setCues({cue(0, 1, u"原文"_qs), cue(1, 2, u"不动"_qs, u"stays"_qs)});
    const QUuid id = doc.cues()[0].id;
    doc.cueListView().setSelectedCueIDs({id});

    doc.swapOriginalAndTranslation(doc.cueListView().selectedCueIDs());
    EXPECT_EQ(doc.cues()[0].text, QString());
    EXPECT_EQ(doc.cues()[0].translatedText, u"原文"_qs);
    doc.swapOriginalAndTranslation(doc.cueListView().selectedCueIDs());
    EXPECT_EQ(doc.cues()[0].text, u"原文"_qs);
    // Swapping twice is not quite a return to the start: the translation was missing at first and
    // is now present but empty. Undo is what restores the missing state.
    EXPECT_EQ(doc.cues()[0].translatedText, QString());
    EXPECT_EQ(doc.cues()[1].text, u"不动"_qs);
    // The swap changes the cue in its place, so its id and the selection stay valid for the second
    // swap.
    EXPECT_EQ(doc.cueListView().selectedCueIDs(), QSet<QUuid>{id});
}

TEST(CueEditing, SomeEditsRecordAStepThatChangesNothing)
{
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"a"_qs)});
    const QList<SubtitleCue> before = doc.cues();

    // Deleting an unknown id and swapping a selection that names no existing cue both record a
    // step, so the count is 2. Swapping an empty selection records nothing, as the test of refused
    // requests shows.
    doc.deleteCue(QUuid::createUuid());
    doc.cueListView().setSelectedCueIDs({QUuid::createUuid()});
    doc.swapOriginalAndTranslation(doc.cueListView().selectedCueIDs());
    EXPECT_EQ(doc.undoManager()->count(), 2);
    doc.undoManager()->undo();
    doc.undoManager()->undo();
    EXPECT_EQ(doc.cues(), before);
}

TEST(CueEditing, DeleteRemovesTheCueFromTheSelection)
{
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"a"_qs), cue(1, 2, u"b"_qs)});
    const QList<SubtitleCue> before = doc.cues();
    doc.cueListView().setSelectedCueIDs({before[0].id, before[1].id});
    doc.cueListView().setSelectionAnchorID(before[0].id);
    // Deletion takes the id out of the selection and leaves the other one selected. The anchor
    // isn't touched and still holds the id of the deleted cue.
    doc.deleteCue(before[0].id);
    EXPECT_EQ(doc.cues(), QList<SubtitleCue>{before[1]});
    EXPECT_EQ(doc.cueListView().selectedCueIDs(), QSet<QUuid>{before[1].id});
    EXPECT_EQ(doc.cueListView().selectionCount(), 1);
    EXPECT_EQ(doc.cueListView().selectionAnchorID(), before[0].id);
}

// A time for one edge is one named undo step when it changes the cue; a
// refused one says why and records nothing.
TEST(CueEditing, EditorTimeUpdatesKeepAMinimumDurationAndAreUndoSteps)
{
    using Kind = CueTimeEntryError::Kind;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char *name;
        // Chooses the edge to change: true for the start, false for the end.
        bool start;
        double value;
        Times expected;
        std::optional<Kind> refusal;
    };
    // Every row begins with a cue from 1 to 2. The remaining duration must be more than 0.05: a
    // start of 1.96 would leave 0.04 and is refused, and so is an end at exactly 1.05. A negative
    // or NaN start becomes 0, while an infinite end is refused as unreadable. Large finite ends
    // are fine, such as 360000, which is a hundred hours.
    const QList<Case> cases{
        {"negative start becomes 0", true, -3, {0, 2}, std::nullopt},
        {"NaN start becomes 0", true, nan, {0, 2}, std::nullopt},
        {"start too close to the end", true, 1.96, {1, 2}, Kind::startNotBeforeEnd},
        {"start after the end", true, 7, {1, 2}, Kind::startNotBeforeEnd},
        {"start well before the end", true, 1.5, {1.5, 2}, std::nullopt},
        {"end exactly 0.05 s after the start", false, 1.05, {1, 2}, Kind::endNotAfterStart},
        {"end before the start", false, 0.5, {1, 2}, Kind::endNotAfterStart},
        {"end later", false, 7.25, {1, 7.25}, std::nullopt},
        {"end of a hundred hours", false, 360000, {1, 360000}, std::nullopt},
        {"an endless end", false, inf, {1, 2}, Kind::unreadable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleState doc;
        doc.setCues({cue(1, 2, u"a"_qs)});
        const QUuid id = doc.cues()[0].id;
        // An empty result means the time was accepted; a refusal comes back as a value with its
        // reason and leaves the cue unchanged.
        const std::optional<CueTimeEntryError> refused =
            c.start ? doc.updateCueStart(id, c.value) : doc.updateCueEnd(id, c.value);
        EXPECT_EQ(refused ? std::optional<Kind>(refused->kind()) : std::nullopt, c.refusal);
        EXPECT_EQ(times(doc.cues()), QList<Times>{c.expected});
        EXPECT_EQ(doc.undoManager()->count(), c.refusal ? 0 : 1);
        // A refused time left nothing on the stack, so the undo and redo checks apply to accepted
        // ones.
        if (c.refusal)
            continue;
        EXPECT_EQ(doc.undoManager()->undoText(), c.start ? u"修改开始时间"_qs : u"修改结束时间"_qs);
        doc.undoManager()->undo();
        EXPECT_EQ(times(doc.cues()), (QList<Times>{{1, 2}}));
        // Redo must restore the corrected time, for example 0 for a typed -3, not the raw value.
        doc.undoManager()->redo();
        EXPECT_EQ(times(doc.cues()), QList<Times>{c.expected});
    }

    // The time the edge already has, or an unknown cue: no step, no refusal.
    SubtitleState doc;
    doc.setCues({cue(1, 2, u"a"_qs)});
    EXPECT_FALSE(doc.updateCueStart(doc.cues()[0].id, 1));
    EXPECT_FALSE(doc.updateCueEnd(doc.cues()[0].id, 2));
    // With an unknown id there is no cue to measure the time against, so even an end of 0 brings
    // no refusal.
    EXPECT_FALSE(doc.updateCueEnd(QUuid::createUuid(), 0));
    EXPECT_EQ(doc.undoManager()->count(), 0);
}

// What a person types for a cue time: the usual ranges hold, unlike a file.
TEST(CueEditing, TypedTimesAreReadStrictly)
{
    using Kind = CueTimeEntryError::Kind;
    // Three fields are required, with an optional fraction after a comma or a point. 1:2:3.5 is
    // 3600 + 120 + 3.5 = 3723.5. Further fraction digits are kept, so ,23456 adds 0.23456. Hours
    // may go beyond 99, but minutes and seconds above 59 are out of range. A text of the wrong
    // shape is unreadable, which includes a third digit in the minutes, a comma with nothing after
    // it, and full-width digits. A leading minus is read as a negative time; the start edit above
    // turns it into 0.
    const QList<std::pair<QString, std::variant<double, CueTimeEntryError>>> cases{
        {u"00:01:02,500"_qs, 62.5},
        {u"00:01:02.500"_qs, 62.5},
        {u" 00:00:05 "_qs, 5.0},
        {u"1:2:3.5"_qs, 3723.5},
        {u"-00:00:02"_qs, -2.0},
        {u"100:40:39,999"_qs, 362439.999},
        {u"00:00:01,23456"_qs, 1.23456},
        {u"99:99:99,999"_qs, CueTimeEntryError(Kind::fieldOutOfRange)},
        {u"00:01:75"_qs, CueTimeEntryError(Kind::fieldOutOfRange)},
        {u"00:60:00"_qs, CueTimeEntryError(Kind::fieldOutOfRange)},
        {u"00:59:59,999"_qs, 3599.999},
        {u"5"_qs, CueTimeEntryError(Kind::unreadable)},
        {u"00:05"_qs, CueTimeEntryError(Kind::unreadable)},
        {u"00:00:-2"_qs, CueTimeEntryError(Kind::unreadable)},
        {u"00:00:00:00"_qs, CueTimeEntryError(Kind::unreadable)},
        {u"00:000:01"_qs, CueTimeEntryError(Kind::unreadable)},
        {u"00:00:01,"_qs, CueTimeEntryError(Kind::unreadable)},
        {u"1e3:00:00"_qs, CueTimeEntryError(Kind::unreadable)},
        {u"\uFF10\uFF10:00:01"_qs, CueTimeEntryError(Kind::unreadable)}, // full-width digits
        {u"1234567:00:00"_qs, CueTimeEntryError(Kind::unreadable)},
        {QString(), CueTimeEntryError(Kind::unreadable)},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        const std::variant<double, CueTimeEntryError> read = readCueTimeEntry(text);
        // The expected alternative decides which side is checked, so a time where a refusal was
        // due fails here, and the other way round.
        if (const double *seconds = std::get_if<double>(&expected)) {
            ASSERT_TRUE(std::holds_alternative<double>(read));
            // A tolerance is used because sums such as 362439.999 need not be exact in binary.
            EXPECT_NEAR(std::get<double>(read), *seconds, 1e-9);
        } else {
            ASSERT_TRUE(std::holds_alternative<CueTimeEntryError>(read));
            EXPECT_EQ(std::get<CueTimeEntryError>(read), std::get<CueTimeEntryError>(expected));
        }
    }
    EXPECT_EQ(CueTimeEntryError(Kind::fieldOutOfRange).localizedDescription(), u"分钟和秒不能超过 59"_qs);
}

TEST(CueEditing, MarkAndEditorTextUpdatesAreNotUndoable)
{
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"a"_qs)});
    const QUuid id = doc.cues()[0].id;
    // Both spies are created after setCues, so filling the document doesn't count as a
    // notification.
    QSignalSpy spy(&doc, &SubtitleState::cueChanged);
    QSignalSpy structural(&doc, &SubtitleState::cuesChanged);

    doc.toggleMark(id);
    doc.updateCueText(id, u"b"_qs);
    doc.updateCueTranslation(id, u"B"_qs);
    doc.updateCueText(id, u"b"_qs); // unchanged: no notification
    // An unknown id changes nothing and notifies no one. The three signals come from the mark, the
    // text and the translation.
    doc.toggleMark(QUuid::createUuid());
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(structural.count(), 0) << "an edit in place is not a new list";
    EXPECT_TRUE(doc.cues()[0].isMarked);
    EXPECT_EQ(doc.cues()[0].text, u"b"_qs);
    EXPECT_EQ(doc.cues()[0].translatedText, u"B"_qs);
    // Passing no value removes the translation altogether, which is not the same as setting an
    // empty one.
    doc.updateCueTranslation(id, std::nullopt);
    EXPECT_EQ(doc.cues()[0].translatedText, std::nullopt);
    // None of these edits reached the undo stack, so undo skips over them to the last structural
    // edit or time change.
    EXPECT_EQ(doc.undoManager()->count(), 0);
}

} // namespace
