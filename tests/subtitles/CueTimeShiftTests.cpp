#include "SubtitleDocumentFixtures.h"

#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/CueTimeShift.h"
#include "subtitles/document/RetimableCues.h"
#include "subtitles/document/SubtitleState.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using docfixtures::cue;
using Target = TimeShiftTarget;

namespace {

// As an offset, this and infinity must move nothing; as a new start, NaN counts as 0.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The cues a time shift moves, without a document around them: a list kept
// in start order as the document keeps it, and every list stored and undo
// step asked for, in order.
class FakeRetimableCues final : public RetimableCues {
public:
    const QList<SubtitleCue> &cues() const override { return list; }
    // The sort is stable, so cues that come to share a start keep the order they were passed in.
    // The list is copied into the member before the argument is moved into the record; the other
    // way round the member would receive a moved-from list.
    void storeRetimedCues(QList<SubtitleCue> cues) override
    {
        std::stable_sort(cues.begin(), cues.end(),
                         [](const SubtitleCue &a, const SubtitleCue &b) { return a.start < b.start; });
        list = cues;
        stored.append(std::move(cues));
    }
    // Only records the request; nothing here can carry an undo out.
    void registerCuesUndo(QList<SubtitleCue> before, const QString &actionName) override
    {
        undoSteps.append({std::move(before), actionName});
    }

    QList<SubtitleCue> list;
    // One entry per store, so its size tells whether a shift wrote once, several times or not at
    // all.
    QList<QList<SubtitleCue>> stored;
    QList<std::pair<QList<SubtitleCue>, QString>> undoSteps;
};

QList<double> startsOf(const QList<SubtitleCue> &cues)
{
    QList<double> starts;
    for (const SubtitleCue &c : cues)
        starts.append(c.start);
    return starts;
}

// Five two-second cues "a".."e" starting at 10, 20, ... 50 s; "b" and "d"
// are marked.
struct ShiftRig {
    ShiftRig()
    {
        const QStringList texts{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs};
        for (qsizetype i = 0; i < texts.size(); ++i)
            document.list.append(cue(10.0 * (i + 1), 10.0 * (i + 1) + 2, texts[i], std::nullopt, i == 1 || i == 3));
    }
    // Positions are looked up in the current list, which a shift may reorder, so take the
    // identifiers before shifting.
    QSet<QUuid> ids(const QList<int> &positions) const
    {
        QSet<QUuid> result;
        for (int position : positions)
            result.insert(document.list[position].id);
        return result;
    }

    // Must stay above the shift, which is built from it and destroyed before it.
    FakeRetimableCues document;
    CueTimeShift shift{document};
};

TEST(CueTimeShift, ShiftsTheCoveredCuesAsOneUndoStepOfTheListBefore)
{
    struct Case {
        const char *name;
        Target target;
        QList<int> selection;
        double offset;
        // The number of covered cues that were moved, which is also what shiftTimes returns; 0
        // means the request had no effect.
        int moved;
        QList<double> starts; // afterwards, in document order
    };
    // The span between marks includes both marked cues: with "c" current, "b", "c" and "d" go from
    // 20, 30, 40 to 19, 29, 39. In the case past zero, "b" at 20 is the earliest covered cue, so
    // -100 is cut to -20 and the four land on 0, 10, 20, 30, while "a" stays at 10.
    const QList<Case> cases{
        // The current cue is the first selected one in document order, not
        // the first one selected.
        {"current and after", Target::currentAndAfter, {3, 2}, 5, 3, {10, 20, 35, 45, 55}},
        {"selected only", Target::selected, {3, 0}, 1, 2, {11, 20, 30, 41, 50}},
        {"between the marks around the current cue", Target::betweenMarks, {2}, -1, 3, {10, 19, 29, 39, 50}},
        {"all", Target::all, {}, 2.5, 5, {12.5, 22.5, 32.5, 42.5, 52.5}},
        // No covered start goes below 0: the earliest lands on 0 and the
        // others keep their spacing to it.
        {"backwards past zero stops at zero", Target::currentAndAfter, {1}, -100, 4, {10, 0, 10, 20, 30}},
        {"current and after with nothing selected", Target::currentAndAfter, {}, 5, 0, {10, 20, 30, 40, 50}},
        {"by nothing", Target::all, {}, 0, 0, {10, 20, 30, 40, 50}},
        {"by an infinite offset", Target::all, {}, inf, 0, {10, 20, 30, 40, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ShiftRig rig;
        const QList<SubtitleCue> before = rig.document.list;
        const QSet<QUuid> selected = rig.ids(c.selection);
        EXPECT_EQ(rig.shift.shiftTimes(c.target, selected, c.offset), c.moved);
        // Each cue keeps its length; the list is read back in start order.
        QList<double> starts;
        // Goes through the cues in their old order and finds each by identifier, since "b" moved
        // to 0 now stands before "a" in the list.
        for (const SubtitleCue &original : before) {
            const auto it = std::find_if(rig.document.list.cbegin(), rig.document.list.cend(),
                                         [&](const SubtitleCue &now) { return now.id == original.id; });
            // Ends the test if a cue was lost, because the iterator is dereferenced next.
            ASSERT_NE(it, rig.document.list.cend());
            EXPECT_EQ(it->end - it->start, 2.0);
            starts.append(it->start);
        }
        EXPECT_EQ(starts, c.starts);
        // Moving nothing must not store the list or add an undo step, or the user would have to
        // undo something that changed nothing.
        if (c.moved == 0) {
            EXPECT_TRUE(rig.document.stored.isEmpty());
            EXPECT_TRUE(rig.document.undoSteps.isEmpty());
            continue;
        }
        ASSERT_EQ(rig.document.stored.size(), 1);
        ASSERT_EQ(rig.document.undoSteps.size(), 1);
        // The undo step holds the whole list, uncovered cues included, so one step restores both
        // the times and the order.
        EXPECT_EQ(rig.document.undoSteps[0].first, before);
        EXPECT_EQ(rig.document.undoSteps[0].second, u"平移时间"_qs);
    }
}

TEST(CueTimeShift, NewStartAndWarningsAreWorkedOutFromTheCoveredCues)
{
    ShiftRig rig;
    // "c" at 30 s, which makes "c", "d" and "e" the covered cues for the target used below.
    const QSet<QUuid> third = rig.ids({2});
    EXPECT_EQ(rig.shift.earliestStart(Target::currentAndAfter, third), 30.0);
    EXPECT_EQ(rig.shift.earliestStart(Target::currentAndAfter, {}), std::nullopt);
    // A start before 0 or not a number means 0.
    EXPECT_EQ(rig.shift.offsetToStartAt(Target::currentAndAfter, third, 12), -18.0);
    EXPECT_EQ(rig.shift.offsetToStartAt(Target::currentAndAfter, third, -4), -30.0);
    EXPECT_EQ(rig.shift.offsetToStartAt(Target::currentAndAfter, third, nan), -30.0);
    // "c" can go back 30 s at most, so -50 becomes -30. An undefined offset has no effective value
    // at all, which is told apart from an offset of 0.
    EXPECT_EQ(rig.shift.effectiveShiftOffset(Target::currentAndAfter, third, -50), -30.0);
    EXPECT_EQ(rig.shift.effectiveShiftOffset(Target::currentAndAfter, third, nan), std::nullopt);
    // "c" would start at 45, "d" at 55 and "e" at 65: two at or after a 55 s video's end.
    EXPECT_EQ(rig.shift.cuesShiftedPast(Target::currentAndAfter, third, 15, 55), 2);
    // Unshifted, the covered starts are 30, 40 and 50, all before 55.
    EXPECT_EQ(rig.shift.cuesShiftedPast(Target::currentAndAfter, third, 0, 55), 0);
    // Only asking leaves the cues alone.
    EXPECT_TRUE(rig.document.stored.isEmpty());

    // Moves by -30, so "c", "d" and "e" land on 0, 10 and 20, where "a" is already at 10 and "b"
    // at 20. The ties keep their earlier order, hence c, a, d, b, e.
    EXPECT_EQ(rig.shift.shiftTimesToStartAt(Target::currentAndAfter, third, 0), 3);
    EXPECT_EQ(startsOf(rig.document.list), (QList<double>{0, 10, 10, 20, 20}));
    EXPECT_EQ(docfixtures::texts(rig.document.list), (QStringList{u"c"_qs, u"a"_qs, u"d"_qs, u"b"_qs, u"e"_qs}));
    EXPECT_EQ(rig.shift.shiftTimesToStartAt(Target::currentAndAfter, {}, 0), 0);
}

TEST(CueTimeShift, HearsOfEveryChangeToTheDocumentsCues)
{
    SubtitleState doc;
    // Attached while the document is still empty, so filling it is the first change heard.
    QSignalSpy changed(&doc.timeShift(), &CueTimeShift::cuesChanged);
    doc.setCues(docfixtures::cuesFromTexts({u"a"_qs, u"b"_qs}));
    EXPECT_EQ(changed.count(), 1);
    // One cue edited where it stands.
    doc.toggleMark(doc.cues()[1].id);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(doc.timeShift().shiftTimes(Target::all, {}, 1), 2);
    EXPECT_EQ(changed.count(), 3);
    // The document's undo brings the list back; the shift leaves the
    // selection as it was.
    doc.cueListView().setSelectedCueIDs({doc.cues()[0].id});
    // Sends the first cue from 1 s to 4 s, behind the second at 2 s. The selection goes by
    // identifier and so survives the new order.
    EXPECT_EQ(doc.timeShift().shiftTimes(Target::selected, doc.cueListView().selectedCueIDs(), 3), 1);
    EXPECT_EQ(doc.cueListView().selectionCount(), 1);
    const qsizetype beforeUndo = changed.count();
    doc.undoManager()->undo();
    // Compared with the count just before and not with a fixed number: undo has to announce the
    // change, but how many times is left open.
    EXPECT_GT(changed.count(), beforeUndo);
    EXPECT_EQ(startsOf(doc.cues()), (QList<double>{1, 2}));
    EXPECT_EQ(doc.cueListView().selectionCount(), 1);
    // The first shift still waits on the stack, so two shifts in a row are two steps and are not
    // merged into one.
    EXPECT_EQ(doc.undoManager()->undoText(), u"平移时间"_qs);
    doc.undoManager()->undo();
    EXPECT_EQ(startsOf(doc.cues()), (QList<double>{0, 1}));
}

// The test framework builds a new fixture for each test, so every test starts from an unshifted
// document. Cue i starts at 2 + i seconds and lasts one second, which keeps the earliest start at
// 2 and leaves room to move back.
class ShiftTargets : public ::testing::Test {
protected:
    // Twelve cues; marks at positions 2, 5 and 9.
    void SetUp() override
    {
        QList<SubtitleCue> cues;
        for (int i = 0; i < 12; ++i)
            cues.append(cue(2 + i, 3 + i, QString::number(i), std::nullopt, i == 2 || i == 5 || i == 9));
        doc.setCues(cues);
    }
    // Positions count in the document's present order; after a shift the same number may name a
    // different cue.
    void select(std::initializer_list<int> positions)
    {
        QSet<QUuid> ids;
        for (int p : positions)
            ids.insert(doc.cues()[p].id);
        doc.cueListView().setSelectedCueIDs(ids);
    }
    // Includes both ends, so range(2, 5) is 2, 3, 4, 5.
    static QList<qsizetype> range(qsizetype from, qsizetype to)
    {
        QList<qsizetype> r;
        for (qsizetype i = from; i <= to; ++i)
            r.append(i);
        return r;
    }

    SubtitleState doc;
};

TEST_F(ShiftTargets, CoveredPositions)
{
    struct Case {
        const char *name;
        QList<int> selection;
        Target target;
        QList<qsizetype> expected;
    };
    // The marks stand at 2, 5 and 9. With 6 current the span runs from the mark before it to the
    // next one, 5 to 9. On or after the last mark no later mark closes a span, so nothing is
    // covered. With nothing selected, or with the current cue before every mark, the first pair is
    // used.
    const QList<Case> cases{
        {"marks, nothing selected", {}, Target::betweenMarks, range(2, 5)},
        {"marks, current 6", {6}, Target::betweenMarks, range(5, 9)},
        {"marks, current on the last mark", {9}, Target::betweenMarks, {}},
        {"marks, current after the last mark", {11}, Target::betweenMarks, {}},
        {"marks, current before the first mark", {0}, Target::betweenMarks, range(2, 5)},
        {"marks, current on a middle mark", {5, 1}, Target::betweenMarks, range(2, 5)},
        {"current and after", {7, 3}, Target::currentAndAfter, range(3, 11)},
        {"current and after, nothing selected", {}, Target::currentAndAfter, {}},
        {"selected, in document order", {7, 3}, Target::selected, {3, 7}},
        {"all", {}, Target::all, range(0, 11)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSet<QUuid> ids;
        for (int p : c.selection)
            ids.insert(doc.cues()[p].id);
        doc.cueListView().setSelectedCueIDs(ids);
        EXPECT_EQ(doc.timeShift().cueIndices(c.target, doc.cueListView().selectedCueIDs()), c.expected);
    }

    // With a single mark, "between marks" covers nothing.
    doc.toggleMark(doc.cues()[5].id);
    // Leaves the mark at 2 as the only one, with no second mark to end the span.
    doc.toggleMark(doc.cues()[9].id);
    EXPECT_TRUE(doc.timeShift().cueIndices(Target::betweenMarks, doc.cueListView().selectedCueIDs()).isEmpty());
    // A document with no cues gives no positions, even for the target that covers everything.
    EXPECT_TRUE(SubtitleState().timeShift().cueIndices(Target::all, {}).isEmpty());
}

TEST_F(ShiftTargets, ShiftByAnOffsetStopsAtZero)
{
    struct Case {
        const char *name;
        double offset;
        int moved;
        double firstStart;
    };
    // The earliest start is 2 s.
    const QList<Case> cases{
        {"past zero", -5, 12, 0},
        {"exactly to zero", -2, 12, 0},
        {"later", 1.5, 12, 3.5},
        {"nothing", 0, 0, 2},
        {"undefined", nan, 0, 2},
        {"infinite", inf, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document for each case, so offsets do not add up and the undo stack starts
        // empty. The count of 0 for the cases that move nothing also shows that setCues adds no
        // step.
        SubtitleState copy;
        copy.setCues(doc.cues());
        EXPECT_EQ(copy.timeShift().shiftTimes(Target::all, {}, c.offset), c.moved);
        // For -5 the offset is cut to -2, the room the earliest cue has, so the starts become 0 to
        // 11 and every gap is kept.
        EXPECT_EQ(copy.cues().first().start, c.firstStart);
        EXPECT_EQ(copy.cues().last().end - copy.cues().last().start, 1.0);
        EXPECT_EQ(copy.undoManager()->count(), c.moved > 0 ? 1 : 0);
        if (c.moved > 0) {
            EXPECT_EQ(copy.undoManager()->undoText(), u"平移时间"_qs);
        }
    }
}

TEST_F(ShiftTargets, ShiftToANewStartKeepsSpacing)
{
    // Looks a cue up by its text because its position changes with each shift. The text must be
    // present, since the index is used unchecked.
    const auto startOf = [&](const char *text) {
        return doc.cues()[docfixtures::texts(doc.cues()).indexOf(QString::fromLatin1(text))].start;
    };
    select({4, 6});
    // A start of -1 counts as 0. "4" is at 6 s, so both cues move by -6: "4" goes to 0 and "6"
    // from 8 to 2, where it ties with "0" and is placed after it.
    EXPECT_EQ(doc.timeShift().shiftTimesToStartAt(Target::selected, doc.cueListView().selectedCueIDs(), -1), 2);
    EXPECT_EQ(startOf("4"), 0);
    EXPECT_EQ(startOf("6"), 2);
    EXPECT_EQ(startOf("5"), 7); // not covered
    // The moved cues take their places in time; equal starts keep their order.
    EXPECT_EQ(docfixtures::texts(doc.cues()).mid(0, 4), (QStringList{u"4"_qs, u"0"_qs, u"6"_qs, u"1"_qs}));
    EXPECT_EQ(doc.cueListView().selectionCount(), 2);

    // The current cue, the first selected one, now comes first.
    EXPECT_EQ(doc.timeShift().shiftTimesToStartAt(Target::currentAndAfter, doc.cueListView().selectedCueIDs(), 100),
              12);
    // "4" now stands first, so all twelve cues are covered and move by 100. "5" was at 7 and ends
    // up at 107.
    EXPECT_EQ(startOf("4"), 100);
    EXPECT_EQ(startOf("5"), 107);
    // The earliest covered cue is already at 100, which makes the offset 0: nothing moves and no
    // undo step is added.
    EXPECT_EQ(doc.timeShift().shiftTimesToStartAt(Target::currentAndAfter, doc.cueListView().selectedCueIDs(), 100), 0);
    EXPECT_EQ(doc.timeShift().shiftTimesToStartAt(Target::currentAndAfter, doc.cueListView().selectedCueIDs(), nan),
              12);
    EXPECT_EQ(startOf("4"), 0);
    // One step each for the starts -1, 100 and NaN; the repeated 100 adds none.
    EXPECT_EQ(doc.undoManager()->count(), 3);
}

// The limit on moving back comes from the starts, so an end that lies before its start can still
// fall below 0 and is held there separately.
TEST(CueTimeShift, ShiftClampsReversedEndsAtZero)
{
    SubtitleState doc;
    doc.setCues({cue(3, 2.5, u"x"_qs), cue(4, 5, u"y"_qs)});
    // The earliest start is 3, so -10 is cut to -3. The first cue's end would be 2.5 - 3 = -0.5
    // and becomes 0, while the second cue moves from 4 to 1.
    doc.timeShift().shiftTimes(Target::all, {}, -10);
    EXPECT_EQ(doc.cues()[0].start, 0);
    EXPECT_EQ(doc.cues()[0].end, 0);
    EXPECT_EQ(doc.cues()[1].start, 1);
}

} // namespace
