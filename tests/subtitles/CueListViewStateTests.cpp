/*
 * Checks how a cue list filters, sorts, selects and announces its rows. Most tests build a small
 * in-memory document, set filter, order or selection on a list over it, then read back the rows,
 * the selected identifiers, the anchor or the count of signals. Positions in the case tables are
 * turned into identifiers first, because the list knows cues by identifier only. The in-memory
 * document raises a revision when its cues are replaced, and the list relies on that to know its
 * rows are out of date. The last test runs over a real document, where edits, undo and redo drive
 * the selection.
 */
#include "SubtitleDocumentFixtures.h"

#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/ListedCues.h"
#include "subtitles/document/SubtitleState.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>

using docfixtures::cue;
using docfixtures::texts;
using Filter = CueListViewState::CueFilter;
using Column = CueListViewState::CueSortColumn;
using Basis = CueListViewState::CueTextBasis;

namespace {

// The cues a cue list shows, without a document around them: a list, the
// cues said to have problems, and the count of changes the list has seen.
class FakeListedCues final : public ListedCues {
public:
    const QList<SubtitleCue> &cues() const override { return list; }
    qsizetype indexOfCue(const QUuid &id) const override { return docfixtures::positionOf(list, id); }
    quint64 cuesRevision() const override { return revision; }
    QSet<QUuid> cueIDsWithIssues() const override
    {
        // Counted even though the method is const, so a test can tell whether the list asked again
        // or reused what it had worked out.
        ++issueScans;
        return withIssues;
    }

    // Taking the list by value lets a test hand the document its own list back: the argument is a
    // full copy before the member is assigned. The revision goes up even when the cues are equal,
    // which is how a test makes the list look again.
    void replace(QList<SubtitleCue> cues)
    {
        list = std::move(cues);
        ++revision;
    }

    QList<SubtitleCue> list;
    // Setting this leaves the revision alone, so a test that changes it after rows were read has
    // to call replace() as well for the list to notice.
    QSet<QUuid> withIssues;
    quint64 revision = 0;
    // Mutable because the scan that raises it is a const method of the interface.
    mutable int issueScans = 0;
};

// Eight one-second cues "0".."7"; the even ones are marked, the odd ones
// translated, and "7" has a problem.
struct Rig {
    // Cue i runs from i to i + 1 seconds, so time order and position agree: cue 3 is "3", lasts
    // from 3 s to 4 s, is translated and not marked. The filters for marked and for translated
    // therefore split the eight rows into two halves of four.
    Rig()
    {
        QList<SubtitleCue> cues;
        for (int i = 0; i < 8; ++i) {
            cues.append(cue(i, i + 1, QString::number(i), i % 2 ? std::optional(u"t"_qs) : std::nullopt,
                            i % 2 == 0));
        }
        document.replace(cues);
        // Has to follow replace(), since id() reads the identifier out of the stored list.
        document.withIssues = {id(7)};
    }
    // Looks the position up in the list as it is now, so after a replace() with other cues the
    // same number names another cue. The position must exist; an emptied rig has none to give.
    QUuid id(int position) const { return document.list[position].id; }
    QSet<QUuid> ids(std::initializer_list<int> positions) const
    {
        QSet<QUuid> result;
        for (int position : positions)
            result.insert(id(position));
        return result;
    }

    // Declared before the list because members are built in this order and torn down in reverse:
    // the list receives a document that already exists and is gone before the document is. The
    // cues arrive only in the constructor's body, after the list was built over an empty document.
    FakeListedCues document;
    CueListViewState list{document};
};

// Each case takes one signal through three assignments on a fresh list: the default value again, a
// new value, and the new value once more. The spy's count is cumulative, so it must read 0, 1 and
// still 1.
TEST(CueListViewState, FieldsNotifyOnlyOnRealChange)
{
    using V = CueListViewState;
    const QUuid someID = QUuid::createUuid();
    struct FieldCase {
        const char *name;
        // A pointer to the signal lets one loop spy on a different signal in each case.
        void (V::*signal)();
        std::function<void(V &)> assignDefault;
        std::function<void(V &)> assignOther;
    };
    // The first two cases make the same assignment and differ in the signal watched: selecting the
    // only cue changes both the set and the count, from 0 to 1. The default assignments must match
    // the state of a newly built list, or the first check would see a signal.
    const QList<FieldCase> cases{
        {"selectedCueIDs", &V::selectedCueIDsChanged, [](V &v) { v.setSelectedCueIDs({}); },
         [=](V &v) { v.setSelectedCueIDs({someID}); }},
        {"selectionCount", &V::selectionCountChanged, [](V &v) { v.setSelectedCueIDs({}); },
         [=](V &v) { v.setSelectedCueIDs({someID}); }},
        {"selectionAnchorID", &V::selectionAnchorIDChanged, [](V &v) { v.setSelectionAnchorID(std::nullopt); },
         [=](V &v) { v.setSelectionAnchorID(someID); }},
        {"cueSortColumn", &V::cueSortColumnChanged, [](V &v) { v.setCueSortColumn(Column::time); },
         [](V &v) { v.setCueSortColumn(Column::charCount); }},
        {"cueSortAscending", &V::cueSortAscendingChanged, [](V &v) { v.setCueSortAscending(true); },
         [](V &v) { v.setCueSortAscending(false); }},
        {"cueCharCountBasis", &V::cueCharCountBasisChanged, [](V &v) { v.setCueCharCountBasis(Basis::original); },
         [](V &v) { v.setCueCharCountBasis(Basis::translated); }},
        {"cueFilter", &V::cueFilterChanged, [](V &v) { v.setCueFilter(Filter::all); },
         [](V &v) { v.setCueFilter(Filter::marked); }},
    };
    // One cue, whose identifier the selection cases select: the count is of
    // selected cues the list shows.
    const auto oneCue = [&] {
        SubtitleCue only = cue(0, 1, u"0"_qs);
        // The fixture's own identifier is overwritten so that someID names a shown cue. With any
        // other identifier the count would stay 0 and the selectionCount case would never see its
        // signal.
        only.id = someID;
        return QList<SubtitleCue>{only};
    };
    for (const FieldCase &field : cases) {
        SCOPED_TRACE(field.name);
        FakeListedCues document;
        document.replace(oneCue());
        CueListViewState list(document);
        // Attached after the document is filled and the list built, so that only the assignments
        // below are counted.
        QSignalSpy spy(&list, field.signal);
        field.assignDefault(list);
        EXPECT_EQ(spy.count(), 0) << "equal value notified";
        field.assignOther(list);
        EXPECT_EQ(spy.count(), 1) << "new value did not notify once";
        field.assignOther(list);
        EXPECT_EQ(spy.count(), 1) << "equal value notified";
    }

    // Another selection of the same size changes the set, not the count.
    Rig rig;
    rig.list.setSelectedCueIDs(rig.ids({1}));
    // Created after the first selection, whose step from 0 to 1 does notify; going from row 1 to
    // row 2 must then add nothing.
    QSignalSpy countSpy(&rig.list, &CueListViewState::selectionCountChanged);
    rig.list.setSelectedCueIDs(rig.ids({2}));
    EXPECT_EQ(countSpy.count(), 0);
    EXPECT_EQ(rig.list.selectionCount(), 1);
    // Identifiers of no cue are not counted.
    rig.list.setSelectedCueIDs({QUuid::createUuid()});
    EXPECT_EQ(rig.list.selectionCount(), 0);
}

TEST(CueListViewState, FilterRawValuesAndTitles)
{
    QStringList raw;
    QStringList titles;
    // Walking the filters in their declared sequence means the two expected lists also pin how
    // many filters there are and in which order they come.
    for (Filter filter : CueListViewState::allCueFilters) {
        raw.append(CueListViewState::rawValue(filter));
        titles.append(CueListViewState::title(filter));
    }
    EXPECT_EQ(raw, (QStringList{"all", "marked", "translated", "untranslated", "withIssues"}));
    EXPECT_EQ(titles, (QStringList{u"全部"_qs, u"只看标记"_qs, u"只看有译文"_qs, u"只看无译文"_qs,
                                   u"只看有问题"_qs}));
}

// Rows a, b, c, d: how many characters each shows on each basis, and how
// long each lasts, decide the count and rate orders.
TEST(CueListViewState, RowsFollowFilterSortAndBasis)
{
    FakeListedCues document;
    // a: 3 chars / 1 s, no translation.  b: 1 char / 2 s, translation "xxxx".
    // c: 3 chars / 3 s, empty translation, marked.  d: 2 chars / 0.5 s, translation "y", with a problem.
    document.replace({cue(0, 1, u"aaa"_qs), cue(1, 3, u"b"_qs, u"xxxx"_qs),
                      cue(3, 6, u"<i>ccc</i>"_qs, QString(), true), cue(6, 6.5, u"dd"_qs, u"y"_qs)});
    // The identifier comes from the stored list, hence after replace(). No list has read the
    // document yet, so the unchanged revision does not matter here.
    document.withIssues = {document.list[3].id};
    struct Case {
        const char *name;
        Filter filter;
        Column column;
        bool ascending;
        Basis basis;
        QStringList expected;
    };
    // Rates on the original text are a 3/1 = 3, b 1/2 = 0.5, c 3/3 = 1 and d 2/0.5 = 4, giving b,
    // c, a, d. On the translation a and c are 0, while b is 4/2 = 2 and d is 1/0.5 = 2, so both
    // pairs are ties and fall back to document order. Descending is the whole ascending order
    // turned round, which puts c before a in the count case although their counts are equal.
    const QList<Case> cases{
        {"everything in document order", Filter::all, Column::time, true, Basis::original,
         {"aaa", "b", "<i>ccc</i>", "dd"}},
        {"time descending is document order reversed", Filter::all, Column::time, false, Basis::original,
         {"dd", "<i>ccc</i>", "b", "aaa"}},
        {"marked", Filter::marked, Column::time, true, Basis::original, {"<i>ccc</i>"}},
        {"an empty translation is none", Filter::translated, Column::time, true, Basis::original, {"b", "dd"}},
        {"untranslated", Filter::untranslated, Column::time, true, Basis::original, {"aaa", "<i>ccc</i>"}},
        {"issues as the document finds them", Filter::withIssues, Column::time, true, Basis::original, {"dd"}},
        {"count, ties in document order, markup not counted", Filter::all, Column::charCount, true,
         Basis::original, {"b", "dd", "aaa", "<i>ccc</i>"}},
        {"count descending reverses the ties too", Filter::all, Column::charCount, false, Basis::original,
         {"<i>ccc</i>", "aaa", "dd", "b"}},
        {"count of translations, a missing one is 0", Filter::all, Column::charCount, true, Basis::translated,
         {"aaa", "<i>ccc</i>", "dd", "b"}},
        {"rate", Filter::all, Column::charsPerSecond, true, Basis::original, {"b", "<i>ccc</i>", "aaa", "dd"}},
        {"rate of translations", Filter::all, Column::charsPerSecond, true, Basis::translated,
         {"aaa", "<i>ccc</i>", "b", "dd"}},
        {"filter and sort together", Filter::translated, Column::charCount, false, Basis::translated,
         {"b", "dd"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case, so no filter, column or direction is left over from the case
        // before; the document is shared because the cases only read it.
        CueListViewState list(document);
        list.setCueFilter(c.filter);
        list.setCueSortColumn(c.column);
        list.setCueSortAscending(c.ascending);
        list.setCueCharCountBasis(c.basis);
        EXPECT_EQ(texts(list.visibleCues()), c.expected);
        QStringList byIndex;
        // The indices are positions in the document's list, not row numbers. Mapping them back to
        // texts shows that both ways of asking give the same rows in the same order.
        for (qsizetype index : list.visibleCueIndices())
            byIndex.append(document.list[index].text);
        EXPECT_EQ(byIndex, c.expected);
    }
}

// The cues are handed in directly and the document stays empty: these two methods need only the
// cue and the list's chosen basis.
TEST(CueListViewState, CountsAndRatesReadTheBasis)
{
    FakeListedCues document;
    CueListViewState list(document);
    const SubtitleCue styled = cue(0, 0.5, u"{\\an8}<i>你好</i>"_qs, u"<font color=\"red\">hello</font>"_qs);
    // Starts and ends at 3 s. With no duration to divide by, the rate must come out as 0 and not
    // as infinity; it has no translation either, so its translated count is 0.
    const SubtitleCue reversed = cue(3, 3, u"abcd"_qs);
    EXPECT_EQ(list.basisCharacterCount(styled), 2);
    // Two characters in half a second make 4 per second. Once the basis is the translation,
    // "hello" gives 5 / 0.5 = 10. These values are exact in binary, so plain equality is enough.
    EXPECT_EQ(list.charsPerSecond(styled), 4);
    EXPECT_EQ(list.charsPerSecond(reversed), 0);
    list.setCueCharCountBasis(Basis::translated);
    EXPECT_EQ(list.basisCharacterCount(styled), 5);
    EXPECT_EQ(list.charsPerSecond(styled), 10);
    EXPECT_EQ(list.basisCharacterCount(reversed), 0);
}

// The scan counter shows when the list goes back to the document: once for the filter, not again
// for a change of direction, and once more after the revision moved.
TEST(CueListViewState, RowsAreWorkedOutOncePerChangeOfTheCues)
{
    Rig rig;
    rig.list.setCueFilter(Filter::withIssues);
    EXPECT_EQ(rig.list.visibleCueIndices(), (QList<qsizetype>{7}));
    // Kept as a starting point instead of assuming a number, so the checks are about further scans
    // only.
    const int scans = rig.document.issueScans;
    rig.list.setCueSortAscending(false);
    EXPECT_EQ(rig.list.visibleCueIndices(), (QList<qsizetype>{7}));
    EXPECT_EQ(rig.document.issueScans, scans) << "the order alone asked the document again";

    // A new list of the document is seen through its revision.
    rig.document.withIssues = {rig.id(1), rig.id(2)};
    // Hands back the same cues just to raise the revision; without it the new set of problems
    // would go unseen.
    rig.document.replace(rig.document.list);
    // Still descending from the step above, hence 2 before 1.
    EXPECT_EQ(rig.list.visibleCueIndices(), (QList<qsizetype>{2, 1}));
    EXPECT_EQ(rig.document.issueScans, scans + 1);
}

// A click is (position, shift, command); each case runs its clicks on a
// fresh list, the marked filter (even rows) on where it says so.
TEST(CueListViewState, ClicksSelectAndAnchor)
{
    struct Click {
        int position;
        bool shift = false;
        bool command = false;
    };
    struct Case {
        const char *name;
        bool markedOnly;
        QList<Click> clicks;
        // Compared as a set of identifiers, so the order of positions carries no meaning.
        QList<int> selected;
        std::optional<int> anchor;
    };
    // In the command case the clicks give {3} anchored at 3, then {3, 5} anchored at 5, then {5}
    // anchored at 3: the anchor goes to the clicked row even when that click deselects it. A shift
    // click leaves the anchor in place and replaces the earlier range, so 2 to 5 becomes 5 to 6.
    // With command held too, the range 6 to 7 joins the rows already selected, and row 0 stays.
    const QList<Case> cases{
        {"a plain click selects one row and anchors", false, {{3}, {5}}, {5}, 5},
        {"command toggles and moves the anchor", false, {{3}, {5, false, true}, {3, false, true}}, {5}, 3},
        {"shift ranges from the anchor, either way", false, {{5}, {2, true}}, {2, 3, 4, 5}, 5},
        {"shift again ranges from the same anchor", false, {{5}, {2, true}, {6, true}}, {5, 6}, 5},
        {"shift with command adds the range", false, {{0}, {6, false, true}, {7, true, true}}, {0, 6, 7}, 6},
        {"shift without an anchor acts as a click", false, {{4, true}}, {4}, 4},
        {"shift with command without an anchor toggles", false, {{4, true, true}}, {4}, 4},
        {"the range takes only the rows the filter shows", true, {{2}, {6, true}}, {2, 4, 6}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        // Set before the clicks, so that the range from 2 to 6 is taken over the shown rows 0, 2,
        // 4, 6 and passes over 3 and 5.
        if (c.markedOnly)
            rig.list.setCueFilter(Filter::marked);
        for (const Click &click : c.clicks)
            rig.list.selectCue(rig.id(click.position), click.shift, click.command);
        QSet<QUuid> expected;
        for (int position : c.selected)
            expected.insert(rig.id(position));
        EXPECT_EQ(rig.list.selectedCueIDs(), expected);
        EXPECT_EQ(rig.list.selectionCount(), expected.size());
        EXPECT_EQ(rig.list.selectionAnchorID(),
                  c.anchor ? std::optional<QUuid>(rig.id(*c.anchor)) : std::nullopt);
    }
}

TEST(CueListViewState, AStaleAnchorOrAnUnknownCueSelectsNothingOfThem)
{
    Rig rig;
    rig.list.selectCue(rig.id(2), false, false);
    // An anchor that names no cue gives a range nothing to start from, so the shift click on row 5
    // selects that row alone, as a plain click would.
    rig.list.setSelectionAnchorID(QUuid::createUuid());
    rig.list.selectCue(rig.id(5), true, false);
    EXPECT_EQ(rig.list.selectedCueIDs(), rig.ids({5}));

    QSignalSpy spy(&rig.list, &CueListViewState::selectedCueIDsChanged);
    // Neither a plain click nor a range click on an identifier outside the document may clear or
    // extend the selection; the spy covers both calls.
    rig.list.selectCue(QUuid::createUuid(), false, false);
    rig.list.selectCue(QUuid::createUuid(), true, true);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(rig.list.selectedCueIDs(), rig.ids({5}));
}

TEST(CueListViewState, SelectAllAndClear)
{
    Rig rig;
    // Leaves the odd rows 1, 3, 5 and 7 showing, and "all" means just these.
    rig.list.setCueFilter(Filter::translated);
    rig.list.selectCue(rig.id(1), false, false);
    rig.list.selectAllVisibleCues();
    EXPECT_EQ(rig.list.selectedCueIDs(), rig.ids({1, 3, 5, 7}));
    EXPECT_EQ(rig.list.selectionAnchorID(), rig.id(1)) << "select all keeps the anchor";
    rig.list.clearSelection();
    EXPECT_TRUE(rig.list.selectedCueIDs().isEmpty());
    EXPECT_EQ(rig.list.selectionAnchorID(), std::nullopt);
}

// Arrow keys walk the shown rows: from nothing (or several) selected down
// starts at the top and up at the bottom; a single row steps and stops at
// either end.
TEST(CueListViewState, MoveSelectionWalksTheShownRows)
{
    struct Case {
        const char *name;
        Filter filter;
        bool ascending;
        QList<int> selectedFirst;
        bool down;
        int lands;
    };
    // The marked filter in descending order shows 6, 4, 2, 0, so down from 4 lands on 2. In the
    // hidden row case the shown rows are 0, 2, 4, 6 and row 3 is not among them, so up starts at
    // the bottom with 6.
    const QList<Case> cases{
        {"down from nothing", Filter::all, true, {}, true, 0},
        {"up from nothing", Filter::all, true, {}, false, 7},
        {"down steps", Filter::all, true, {3}, true, 4},
        {"up steps", Filter::all, true, {3}, false, 2},
        {"down stops at the bottom", Filter::all, true, {7}, true, 7},
        {"up stops at the top", Filter::all, true, {0}, false, 0},
        {"several selected start over", Filter::all, true, {2, 5}, true, 0},
        {"a hidden row starts over", Filter::marked, true, {3}, false, 6},
        {"the shown order, not the document's", Filter::marked, false, {4}, true, 2},
        {"one row shows", Filter::withIssues, true, {7}, true, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.list.setCueFilter(c.filter);
        rig.list.setCueSortAscending(c.ascending);
        QSet<QUuid> selected;
        for (int position : c.selectedFirst)
            selected.insert(rig.id(position));
        // Comes after the filter on purpose. Changing the filter drops hidden rows from the
        // selection, so the other way round row 3 would be gone and the hidden row case would test
        // an empty selection.
        rig.list.setSelectedCueIDs(selected);
        const std::optional<QUuid> moved = rig.list.moveSelection(c.down);
        // An assertion that ends the test, because the value is dereferenced below. A move returns
        // the row it lands on, makes it the whole selection and anchors there, even if it was
        // selected before.
        ASSERT_EQ(moved, rig.id(c.lands));
        EXPECT_EQ(rig.list.selectedCueIDs(), QSet<QUuid>{*moved});
        EXPECT_EQ(rig.list.selectionAnchorID(), *moved);
    }

    Rig empty;
    // With no rows there is nowhere to land: the result is empty and the selection stays as it
    // was.
    empty.document.replace({});
    EXPECT_EQ(empty.list.moveSelection(true), std::nullopt);
    EXPECT_TRUE(empty.list.selectedCueIDs().isEmpty());
}

TEST(CueListViewState, AFilterChangeKeepsOnlyWhatStillShows)
{
    Rig rig;
    rig.list.setSelectedCueIDs(rig.ids({1, 2, 3}));
    rig.list.setSelectionAnchorID(rig.id(3));
    rig.list.setCueFilter(Filter::marked);
    // Rows 1 and 3 are unmarked and leave the selection; the anchor on 3 goes with them because
    // its row no longer shows.
    EXPECT_EQ(rig.list.selectedCueIDs(), rig.ids({2}));
    EXPECT_EQ(rig.list.selectionAnchorID(), std::nullopt);

    // An anchor on a row that still shows stays, selected or not; the same
    // filter again prunes nothing, not even rows selected after it was set.
    rig.list.setSelectionAnchorID(rig.id(4));
    rig.list.setCueFilter(Filter::all);
    rig.list.setSelectedCueIDs(rig.ids({1, 4}));
    // Row 1 is translated and drops out, while row 4 is not and stays, together with the anchor
    // set on it two filters earlier.
    rig.list.setCueFilter(Filter::untranslated);
    EXPECT_EQ(rig.list.selectedCueIDs(), rig.ids({4}));
    EXPECT_EQ(rig.list.selectionAnchorID(), rig.id(4));
    // Selecting does not check against the filter, so hidden row 1 gets in. It is the filter
    // change that prunes, and setting an equal filter is no change.
    rig.list.setSelectedCueIDs(rig.ids({1, 4}));
    QSignalSpy spy(&rig.list, &CueListViewState::selectedCueIDsChanged);
    rig.list.setCueFilter(Filter::untranslated);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(rig.list.selectedCueIDs(), rig.ids({1, 4}));
}

// What each announcement of the document leaves of a selection of rows 1,
// 2 and 5 anchored at 2.
TEST(CueListViewState, TheDocumentsAnnouncementsShapeTheSelection)
{
    struct Case {
        const char *name;
        // The announcement is made directly on the list and the document's cues stay put, so the
        // identifiers still resolve afterwards and the result comes from the announcement alone.
        std::function<void(Rig &)> announce;
        QList<int> selected;
        bool anchorStays;
    };
    // Taking out row 2 removes it from the selection yet leaves the anchor on it; only joining or
    // cutting clears the anchor.
    const QList<Case> cases{
        {"new material", [](Rig &r) { r.list.materialReplaced(false); }, {}, true},
        {"emptied", [](Rig &r) { r.list.materialReplaced(true); }, {}, true},
        {"cues taken out", [](Rig &r) { r.list.cuesRemoved(r.ids({2, 3})); }, {1, 5}, true},
        {"pasted cues", [](Rig &r) { r.list.cuesPasted(r.ids({6, 7})); }, {6, 7}, true},
        {"the list remade", [](Rig &r) { r.list.cuesRemade(); }, {}, true},
        {"cues joined or cut", [](Rig &r) { r.list.cuesJoinedOrCut(); }, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.list.setSelectedCueIDs(rig.ids({1, 2, 5}));
        rig.list.setSelectionAnchorID(rig.id(2));
        QSignalSpy count(&rig.list, &CueListViewState::selectionCountChanged);
        c.announce(rig);
        QSet<QUuid> expected;
        for (int position : c.selected)
            expected.insert(rig.id(position));
        EXPECT_EQ(rig.list.selectedCueIDs(), expected);
        EXPECT_EQ(rig.list.selectionCount(), expected.size());
        // Each case ends with 0 or 2 rows instead of 3, so the count has to change, and in a
        // single step. A new case that ends with three rows would need 0 here.
        EXPECT_EQ(count.count(), 1);
        EXPECT_EQ(rig.list.selectionAnchorID(), c.anchorStays ? std::optional(rig.id(2)) : std::nullopt);
    }
}

TEST(CueListViewState, ToolsOpenOnTheSelectedRowsThatExist)
{
    struct Case {
        const char *name;
        // Known rows are taken at positions 0, 2, 4 and so on, so with eight cues this can be at
        // most 4.
        int known;
        int unknown;
        CueToolOpening opening;
    };
    const QList<Case> cases{
        {"nothing", 0, 0, CueToolOpening::allCues},
        {"only stale identifiers", 0, 2, CueToolOpening::allCues},
        {"one row", 1, 0, CueToolOpening::currentCue},
        {"one row and a stale identifier", 1, 1, CueToolOpening::currentCue},
        {"several rows", 3, 1, CueToolOpening::selectedRows},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        QSet<QUuid> known;
        for (int i = 0; i < c.known; ++i)
            known.insert(rig.id(2 * i));
        QSet<QUuid> selected = known;
        for (int i = 0; i < c.unknown; ++i)
            selected.insert(QUuid::createUuid());
        rig.list.setSelectedCueIDs(selected);
        // Stale identifiers are filtered out before the rows are counted: one row plus one stale
        // identifier is two selected identifiers, yet the tool opens on the current cue.
        EXPECT_EQ(rig.list.selectedRows(), known);
        EXPECT_EQ(rig.list.toolOpening(), c.opening);
    }
}

TEST(CueListViewState, AnUndoStepKeepsTheSelectedRowsNotTheAnchor)
{
    Rig rig;
    rig.list.setSelectedCueIDs(rig.ids({1, 4}));
    // Saved before the click, which replaces the selection with row 6 and anchors there. Restoring
    // brings back rows 1 and 4 but leaves the anchor on 6, a row that is no longer selected.
    const std::any saved = rig.list.saveForUndo();
    rig.list.selectCue(rig.id(6), false, false);
    rig.list.restoreFromUndo(saved);
    EXPECT_EQ(rig.list.selectedCueIDs(), rig.ids({1, 4}));
    EXPECT_EQ(rig.list.selectionCount(), 2);
    EXPECT_EQ(rig.list.selectionAnchorID(), rig.id(6));
}

// The document's own part, over its real edits: each brings about the
// selection its announcement says, and undo and redo carry the selection
// with the cues.
TEST(CueListViewState, FollowsTheDocumentsEditsThroughUndoAndRedo)
{
    SubtitleState doc;
    doc.setCues(docfixtures::cuesFromTexts({"a", "b", "c", "d"}));
    CueListViewState &list = doc.cueListView();
    // A copy, so the identifiers of the first four cues stay at hand while the edits below change
    // the document's own list.
    const QList<SubtitleCue> before = doc.cues();
    list.selectCue(before[1].id, false, false);
    list.selectCue(before[2].id, true, false);

    doc.mergeCues(list.selectedCueIDs());
    EXPECT_TRUE(list.selectedCueIDs().isEmpty());
    EXPECT_EQ(list.selectionAnchorID(), std::nullopt);
    doc.undoManager()->undo();
    EXPECT_EQ(list.selectedCueIDs(), (QSet<QUuid>{before[1].id, before[2].id}));
    doc.undoManager()->redo();
    EXPECT_TRUE(list.selectedCueIDs().isEmpty());
    // Puts "b" and "c" back, both selected, as the starting point for the deletion; that takes
    // only "c" out of the selection.
    doc.undoManager()->undo();

    doc.deleteCue(before[2].id);
    EXPECT_EQ(list.selectedCueIDs(), QSet<QUuid>{before[1].id});
    doc.undoManager()->undo();
    EXPECT_EQ(list.selectedCueIDs(), (QSet<QUuid>{before[1].id, before[2].id}));

    doc.pasteCues({TimedText{0, 1, u"p"_qs}}, before[3].id);
    // Has to hold before last() is taken as the pasted cue. The new cue stands after "d", and its
    // identifier can only be read from the document.
    ASSERT_EQ(doc.cues().size(), 5);
    EXPECT_EQ(list.selectedCueIDs(), QSet<QUuid>{doc.cues().last().id});

    // Loading replaces all the cues, so the selection left on the pasted cue must go.
    doc.loadSRTText(u"1\n00:00:00,000 --> 00:00:01,000\nnew\n"_qs, std::nullopt);
    EXPECT_TRUE(list.selectedCueIDs().isEmpty());
}

} // namespace
