#include "SubtitleDocumentFixtures.h"

#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleState.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

using docfixtures::cue;
using docfixtures::texts;
using Filter = CueListViewState::CueFilter;
using Column = CueListViewState::CueSortColumn;

namespace {

TEST(CueList, FiltersKeepDocumentOrder)
{
    SubtitleState doc;
    doc.setCues({cue(0, 2, u"marked"_qs, std::nullopt, true), cue(2, 4, u"space"_qs, u" "_qs),
                 cue(4, 6, u"empty"_qs, QString()), cue(6, 8, u"none"_qs),
                 cue(8, 8.2, u"short and fast text"_qs, u"t"_qs)});
    struct Case {
        Filter filter;
        QStringList expected;
    };
    const QList<Case> cases{
        {Filter::all, {u"marked"_qs, u"space"_qs, u"empty"_qs, u"none"_qs, u"short and fast text"_qs}},
        {Filter::marked, {u"marked"_qs}},
        {Filter::translated, {u"space"_qs, u"short and fast text"_qs}},
        {Filter::untranslated, {u"marked"_qs, u"empty"_qs, u"none"_qs}},
        {Filter::withIssues, {u"short and fast text"_qs}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(CueListViewState::rawValue(c.filter).toStdString());
        doc.cueListView().setCueFilter(c.filter);
        EXPECT_EQ(texts(doc.cueListView().visibleCues()), c.expected);
    }
}

TEST(CueList, IssueFilterOnACleanDocumentShowsNothing)
{
    SubtitleState doc;
    doc.setCues({cue(0, 2, u"好"_qs), cue(2, 4, u"好"_qs)});
    doc.cueListView().setCueFilter(Filter::withIssues);
    EXPECT_TRUE(doc.cueListView().visibleCues().isEmpty());
}

TEST(CueList, SortingIsStableAndDescendingIsReversed)
{
    // Document order a, b, c with 3, 1, 3 characters.
    const QList<SubtitleCue> cues{cue(5, 6, u"aaa"_qs, u"x"_qs), cue(0, 1, u"b"_qs),
                                  cue(2, 3, u"ccc"_qs, u"yyyy"_qs)};
    struct Case {
        const char *name;
        Column column;
        bool ascending;
        CueListViewState::CueTextBasis basis;
        QStringList expected;
    };
    using Basis = CueListViewState::CueTextBasis;
    const QList<Case> cases{
        {"count ascending", Column::charCount, true, Basis::original, {u"b"_qs, u"aaa"_qs, u"ccc"_qs}},
        {"count descending", Column::charCount, false, Basis::original, {u"ccc"_qs, u"aaa"_qs, u"b"_qs}},
        {"time descending ignores start times", Column::time, false, Basis::original,
         {u"ccc"_qs, u"b"_qs, u"aaa"_qs}},
        {"translated basis counts a missing translation as 0", Column::charCount, true, Basis::translated,
         {u"b"_qs, u"aaa"_qs, u"ccc"_qs}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleState doc;
        doc.setCues(cues);
        doc.cueListView().setCueSortColumn(c.column);
        doc.cueListView().setCueSortAscending(c.ascending);
        doc.cueListView().setCueCharCountBasis(c.basis);
        EXPECT_EQ(texts(doc.cueListView().visibleCues()), c.expected);
    }
}

TEST(CueList, CharsPerSecond)
{
    SubtitleState doc;
    const SubtitleCue reversed = cue(3, 3, u"abcd"_qs);
    const SubtitleCue slow = cue(0, 4, u"ab"_qs);
    const SubtitleCue fast = cue(0, 0.5, u"你好"_qs, u"hello"_qs);
    EXPECT_EQ(doc.cueListView().charsPerSecond(reversed), 0);
    EXPECT_EQ(doc.cueListView().charsPerSecond(slow), 0.5);
    EXPECT_EQ(doc.cueListView().charsPerSecond(fast), 4);
    doc.cueListView().setCueCharCountBasis(CueListViewState::CueTextBasis::translated);
    EXPECT_EQ(doc.cueListView().charsPerSecond(fast), 10);
    EXPECT_EQ(doc.cueListView().charsPerSecond(slow), 0);

    // Formatting tags and override blocks are applied by players, never read.
    // The count column reads them the same way.
    const SubtitleCue styled = cue(0, 1, u"{\\an8}<i>你好</i>"_qs, u"<font color=\"red\">hi</font>"_qs);
    EXPECT_EQ(doc.cueListView().charsPerSecond(styled), 2);
    EXPECT_EQ(doc.cueListView().basisCharacterCount(styled), 2);
    doc.cueListView().setCueCharCountBasis(CueListViewState::CueTextBasis::original);
    EXPECT_EQ(doc.cueListView().charsPerSecond(styled), 2);
    EXPECT_EQ(doc.cueListView().basisCharacterCount(styled), 2);
    doc.setCues({slow, reversed, fast});
    doc.cueListView().setCueSortColumn(Column::charsPerSecond);
    EXPECT_EQ(texts(doc.cueListView().visibleCues()), (QStringList{u"abcd"_qs, u"ab"_qs, u"你好"_qs}));
}

class CueSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        QList<SubtitleCue> cues;
        for (int i = 0; i < 8; ++i)
            cues.append(cue(i, i + 1, QString::number(i), std::nullopt, i % 2 == 0));
        doc.setCues(cues);
    }
    QUuid id(int position) const { return doc.cues()[position].id; }
    QSet<QUuid> ids(std::initializer_list<int> positions) const
    {
        QSet<QUuid> result;
        for (int p : positions)
            result.insert(id(p));
        return result;
    }

    SubtitleState doc;
};

TEST_F(CueSelection, PlainAndCommandClicks)
{
    doc.cueListView().selectCue(id(1), false, false);
    EXPECT_EQ(doc.cueListView().selectedCueIDs(), ids({1}));
    EXPECT_EQ(doc.cueListView().selectionAnchorID(), id(1));

    doc.cueListView().selectCue(id(3), false, true);
    EXPECT_EQ(doc.cueListView().selectedCueIDs(), ids({1, 3}));
    EXPECT_EQ(doc.cueListView().selectionAnchorID(), id(3));

    // Ctrl-click on a selected cue deselects it and still anchors there.
    doc.cueListView().selectCue(id(1), false, true);
    EXPECT_EQ(doc.cueListView().selectedCueIDs(), ids({3}));
    EXPECT_EQ(doc.cueListView().selectionAnchorID(), id(1));
    EXPECT_EQ(doc.cueListView().selectionCount(), 1);
}

// A Shift range is the rows drawn between the anchor and the click, under
// every filter and sort: a row the filter hides is never taken.
TEST_F(CueSelection, ShiftClickRangesOverTheRowsAsShown)
{
    // Lengths 3 1 4 1 5 9 2 6; even positions are marked.
    const QList<int> lengths{3, 1, 4, 1, 5, 9, 2, 6};
    QList<SubtitleCue> cues;
    for (int i = 0; i < 8; ++i)
        cues.append(cue(i, i + 1, QString(lengths[i], QLatin1Char('x')), std::nullopt, i % 2 == 0));
    doc.setCues(cues);

    struct Case {
        const char *name;
        Filter filter;
        Column column;
        bool ascending;
        int anchor;
        int click;
        bool command;
        QSet<QUuid> before;
        QSet<QUuid> expected;
    };
    const QList<Case> cases{
        {"every row, time order", Filter::all, Column::time, true, 2, 5, false, {}, ids({2, 3, 4, 5})},
        {"every row, backwards", Filter::all, Column::time, true, 5, 2, false, {}, ids({2, 3, 4, 5})},
        {"every row, time descending", Filter::all, Column::time, false, 5, 2, false, {}, ids({2, 3, 4, 5})},
        // Shown 0 2 4 6: 3 and 5 lie between in the document, not on screen.
        {"marked rows", Filter::marked, Column::time, true, 2, 6, false, {}, ids({2, 4, 6})},
        {"marked rows, descending", Filter::marked, Column::time, false, 6, 2, false, {}, ids({2, 4, 6})},
        // Shown by length 1 3 6 0 2 4 7 5: from 6 to 2 is 6, 0, 2.
        {"every row by length", Filter::all, Column::charCount, true, 6, 2, false, {}, ids({0, 2, 6})},
        // Marked by length, descending: 4 2 0 6.
        {"marked rows by length, descending", Filter::marked, Column::charCount, false, 4, 0, false, {},
         ids({0, 2, 4})},
        {"added with Ctrl", Filter::marked, Column::time, true, 4, 6, true, ids({0}), ids({0, 4, 6})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CueListViewState &list = doc.cueListView();
        list.setCueFilter(c.filter);
        list.setCueSortColumn(c.column);
        list.setCueSortAscending(c.ascending);
        list.selectCue(id(c.anchor), false, false);
        list.setSelectedCueIDs(c.before);
        list.selectCue(id(c.click), true, c.command);
        EXPECT_EQ(list.selectedCueIDs(), c.expected);
        EXPECT_EQ(list.selectionCount(), c.expected.size());
        EXPECT_EQ(list.selectedRows(), c.expected);
        EXPECT_EQ(list.selectionAnchorID(), id(c.anchor));
        list.setCueFilter(Filter::all);
        list.setCueSortColumn(Column::time);
        list.setCueSortAscending(true);
    }
}

// What a command on the selection acts on is what shows selected: a
// selected cue an edit has hidden since is out of it, and back when it
// shows again.
TEST_F(CueSelection, ACueAnEditHidesLeavesTheRowsCommandsActOn)
{
    CueListViewState &list = doc.cueListView();
    list.setCueFilter(Filter::marked);
    list.selectCue(id(2), false, false);
    list.selectCue(id(4), false, true);
    list.selectCue(id(6), false, true);
    EXPECT_EQ(list.selectionCount(), 3);

    doc.toggleMark(id(4)); // no longer marked: hidden, still selected
    EXPECT_EQ(list.selectedRows(), ids({2, 6}));
    EXPECT_EQ(list.selectionCount(), 2);
    EXPECT_EQ(list.hiddenSelectionCount(), 1);

    // A Shift-click from a hidden anchor is a plain click.
    list.setSelectionAnchorID(id(4));
    list.selectCue(id(6), true, false);
    EXPECT_EQ(list.selectedCueIDs(), ids({6}));
    EXPECT_EQ(list.selectionAnchorID(), id(6));

    list.setSelectedCueIDs(ids({2, 4}));
    EXPECT_EQ(list.selectionCount(), 1);
    doc.toggleMark(id(4)); // shows again
    EXPECT_EQ(list.selectionCount(), 2);
    EXPECT_EQ(list.hiddenSelectionCount(), 0);
}

TEST_F(CueSelection, ShiftClickWithAStaleAnchorActsAsAClick)
{
    doc.cueListView().selectCue(id(2), false, false);
    const QUuid gone = id(2);
    doc.deleteCue(gone);
    doc.cueListView().setSelectedCueIDs(ids({0}));

    doc.cueListView().selectCue(id(4), true, false);
    EXPECT_EQ(doc.cueListView().selectedCueIDs(), ids({4}));
    EXPECT_EQ(doc.cueListView().selectionAnchorID(), id(4));

    doc.cueListView().setSelectionAnchorID(gone);
    doc.cueListView().selectCue(id(5), true, true);
    EXPECT_EQ(doc.cueListView().selectedCueIDs(), ids({4, 5}));
    EXPECT_EQ(doc.cueListView().selectionAnchorID(), id(5));
}

TEST_F(CueSelection, ClickOnAnUnknownCueChangesNothing)
{
    doc.cueListView().selectCue(id(1), false, false);
    QSignalSpy spy(&doc.cueListView(), &CueListViewState::selectedCueIDsChanged);
    doc.cueListView().selectCue(QUuid::createUuid(), false, false);
    doc.cueListView().selectCue(QUuid::createUuid(), true, true);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(doc.cueListView().selectionAnchorID(), id(1));
}

TEST_F(CueSelection, SelectAllTakesOnlyVisibleRows)
{
    doc.cueListView().selectCue(id(1), false, false);
    doc.cueListView().setCueFilter(Filter::marked);
    doc.cueListView().selectAllVisibleCues();
    EXPECT_EQ(doc.cueListView().selectedCueIDs(), ids({0, 2, 4, 6}));
    EXPECT_EQ(doc.cueListView().selectionCount(), 4);

    doc.cueListView().clearSelection();
    EXPECT_TRUE(doc.cueListView().selectedCueIDs().isEmpty());
    EXPECT_EQ(doc.cueListView().selectionCount(), 0);
    EXPECT_EQ(doc.cueListView().selectionAnchorID(), std::nullopt);
}

TEST_F(CueSelection, ArrowKeys)
{
    struct Case {
        const char *name;
        QSet<QUuid> selection;
        bool down;
        int expected;
    };
    const QList<Case> cases{
        {"down with nothing selected", {}, true, 0},
        {"up with nothing selected", {}, false, 7},
        {"down with two selected", ids({2, 3}), true, 0},
        {"up with two selected", ids({2, 3}), false, 7},
        {"down from a row", ids({3}), true, 4},
        {"up from a row", ids({3}), false, 2},
        {"down on the last row", ids({7}), true, 7},
        {"up on the first row", ids({0}), false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        doc.cueListView().setSelectedCueIDs(c.selection);
        EXPECT_EQ(doc.cueListView().moveSelection(c.down), id(c.expected));
        EXPECT_EQ(doc.cueListView().selectedCueIDs(), ids({c.expected}));
        EXPECT_EQ(doc.cueListView().selectionAnchorID(), id(c.expected));
    }
}

TEST_F(CueSelection, ArrowKeysFollowTheShownOrder)
{
    doc.cueListView().setCueFilter(Filter::marked);
    doc.cueListView().setCueSortAscending(false); // shows 6, 4, 2, 0
    doc.cueListView().setSelectedCueIDs(ids({4}));
    EXPECT_EQ(doc.cueListView().moveSelection(true), id(2));
    // A selected row the filter hides counts as no row.
    doc.cueListView().setSelectedCueIDs(ids({3}));
    EXPECT_EQ(doc.cueListView().moveSelection(true), id(6));

    doc.cueListView().setCueFilter(Filter::translated);
    EXPECT_EQ(doc.cueListView().moveSelection(true), std::nullopt);
}

TEST_F(CueSelection, ShiftArrowsRangeFromTheAnchorOverTheShownOrder)
{
    CueListViewState &list = doc.cueListView();
    list.setCueFilter(Filter::marked);
    list.setCueSortAscending(false); // shows 6, 4, 2, 0
    list.selectCue(id(4), false, false);
    struct Step {
        const char *name;
        bool shift;
        bool down;
        QList<int> selected;
    };
    const QList<Step> steps{
        {"down a row as drawn", true, true, {4, 2}},
        {"and another", true, true, {4, 2, 0}},
        {"held on the last row", true, true, {4, 2, 0}},
        {"back up shrinks", true, false, {4, 2}},
        {"back to the anchor", true, false, {4}},
        {"past the anchor, the other way", true, false, {6, 4}},
        {"a plain arrow steps from the moving end", false, true, {4}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.shift ? list.extendSelection(step.down) : list.moveSelection(step.down);
        QSet<QUuid> expected;
        for (int position : step.selected)
            expected.insert(id(position));
        EXPECT_EQ(list.selectedCueIDs(), expected);
    }
    // A Ctrl-made pair has no moving end: a plain arrow goes to the first row.
    list.selectCue(id(2), false, true);
    ASSERT_EQ(list.selectedCueIDs(), ids({4, 2}));
    EXPECT_EQ(list.moveSelection(true), id(6));
    // Without an anchor the list shows, Shift moves as a plain arrow and sets one.
    list.clearSelection();
    EXPECT_EQ(list.extendSelection(true), id(6));
    EXPECT_EQ(list.selectionAnchorID(), id(6));
    EXPECT_EQ(doc.undoManager()->count(), 0);
}

TEST_F(CueSelection, FilterChangePrunesSelectionAndAnchor)
{
    doc.cueListView().selectCue(id(1), false, false);     // unmarked anchor
    doc.cueListView().selectCue(id(2), false, true);      // marked, anchor moves to 2
    doc.cueListView().setSelectionAnchorID(id(1));
    doc.cueListView().setCueFilter(Filter::marked);
    EXPECT_EQ(doc.cueListView().selectedCueIDs(), ids({2}));
    EXPECT_EQ(doc.cueListView().selectionCount(), 1);
    EXPECT_EQ(doc.cueListView().selectionAnchorID(), std::nullopt);

    // An anchor whose row still shows stays, even when not selected.
    doc.cueListView().setSelectionAnchorID(id(4));
    doc.cueListView().setCueFilter(Filter::all);
    doc.cueListView().setCueFilter(Filter::marked);
    EXPECT_EQ(doc.cueListView().selectionAnchorID(), id(4));
}

TEST_F(CueSelection, NothingHereIsUndoable)
{
    doc.cueListView().selectCue(id(1), false, false);
    doc.cueListView().selectCue(id(4), true, false);
    doc.cueListView().selectAllVisibleCues();
    doc.cueListView().moveSelection(true);
    doc.cueListView().setCueFilter(Filter::marked);
    doc.cueListView().clearSelection();
    EXPECT_EQ(doc.undoManager()->count(), 0);
}

} // namespace

namespace {

TEST(CueList, ShownOrderFollowsEditsInPlace)
{
    // The shown order is kept between changes; an edit of one cue, a new
    // basis or a new filter must each be seen.
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"aa"_qs, u"x"_qs), cue(1, 2, u"b"_qs, u"yyy"_qs), cue(2, 3, u"cccc"_qs)});
    doc.cueListView().setCueSortColumn(Column::charCount);
    EXPECT_EQ(texts(doc.cueListView().visibleCues()), (QStringList{u"b"_qs, u"aa"_qs, u"cccc"_qs}));

    doc.updateCueText(doc.cues()[1].id, u"bbbbb"_qs);
    EXPECT_EQ(texts(doc.cueListView().visibleCues()), (QStringList{u"aa"_qs, u"cccc"_qs, u"bbbbb"_qs}));

    doc.cueListView().setCueCharCountBasis(CueListViewState::CueTextBasis::translated);
    EXPECT_EQ(texts(doc.cueListView().visibleCues()), (QStringList{u"cccc"_qs, u"aa"_qs, u"bbbbb"_qs}));
    doc.cueListView().setCueSortAscending(false);
    EXPECT_EQ(texts(doc.cueListView().visibleCues()), (QStringList{u"bbbbb"_qs, u"aa"_qs, u"cccc"_qs}));

    doc.cueListView().setCueFilter(Filter::translated);
    EXPECT_EQ(doc.cueListView().visibleCueIndices(), (QList<qsizetype>{1, 0}));
    doc.toggleMark(doc.cues()[2].id);
    doc.cueListView().setCueFilter(Filter::marked);
    EXPECT_EQ(doc.cueListView().visibleCueIndices(), (QList<qsizetype>{2}));
}

TEST(CueList, EditsInPlaceAreToldApartFromNewLists)
{
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"a"_qs), cue(1, 2, u"b"_qs), cue(2, 3, u"c"_qs)});
    const QUuid b = doc.cues()[1].id;
    QSignalSpy inPlace(&doc, &SubtitleState::cueChanged);
    QSignalSpy structural(&doc, &SubtitleState::cuesChanged);

    doc.updateCueEnd(b, 2.5);
    doc.toggleMark(b);
    ASSERT_EQ(inPlace.count(), 2);
    EXPECT_EQ(inPlace.at(0).at(0).value<qsizetype>(), 1);
    EXPECT_EQ(structural.count(), 0);

    // After a new list the lookups find the cues at their new places.
    doc.deleteCue(doc.cues()[0].id);
    EXPECT_EQ(structural.count(), 1);
    doc.updateCueText(b, u"B"_qs);
    EXPECT_EQ(inPlace.last().at(0).value<qsizetype>(), 0);
    EXPECT_EQ(doc.indexOfCue(b), 0);
    EXPECT_EQ(doc.cues()[0].text, u"B"_qs);
    EXPECT_EQ(doc.indexOfCue(QUuid::createUuid()), -1);
}

TEST(CueList, LookupsFindTheFirstOfTwoCuesWithOneIdentifier)
{
    SubtitleState doc;
    SubtitleCue first = cue(0, 1, u"first"_qs);
    SubtitleCue twin = first;
    twin.text = u"twin"_qs;
    doc.setCues({cue(5, 6, u"other"_qs), first, twin});
    EXPECT_EQ(doc.indexOfCue(first.id), 1);
    doc.updateCueText(first.id, u"edited"_qs);
    EXPECT_EQ(texts(doc.cues()), (QStringList{u"other"_qs, u"edited"_qs, u"twin"_qs}));
}

} // namespace
