/*
 * Drives EditState through its public edits and checks the segment list, the undo stack and the
 * values derived from them. Segments are flattened into Span values without ids, so expectations
 * read as plain numbers. Table cases each get a fresh state, while the longer tests carry one
 * state and one history along, so a later expectation depends on the steps before it. Many steps
 * lean on a split selecting its right half, which the next delete then takes.
 */
#include "workspace/EditState.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>

namespace {

// With isKept defaulting to true, {0, 5} means a kept segment. Equality compares the doubles
// exactly, so an expected bound must be the very value the arithmetic gives.
struct Span {
    double start;
    double end;
    bool isKept = true;
    bool operator==(const Span &) const = default;
};

// GoogleTest finds this operator through Span's namespace and prints a failed comparison as, say,
// [5, 10 removed] instead of raw bytes.
std::ostream &operator<<(std::ostream &out, const Span &span)
{
    return out << "[" << span.start << ", " << span.end << (span.isKept ? "]" : " removed]");
}

// Keeps the order of the state's list and drops the ids, which differ from run to run.
std::vector<Span> spans(const EditState &state)
{
    std::vector<Span> list;
    for (const EditSegment &segment : state.segments())
        list.push_back({segment.start, segment.end, segment.isKept});
    return list;
}

// The index must exist in the current list. The id is returned by value, so a test can hold it and
// compare it after later edits have replaced the segment.
QUuid idAt(const EditState &state, int index)
{
    return state.segments().at(index).id;
}

// The selection is held as an id, so the index is resolved at the moment of the call. After an
// edit that changes the list, the same index can mean another segment.
void select(EditState &state, int index)
{
    state.setSelectedSegmentID(idAt(state, index));
}

} // namespace

// Each case starts from a fresh 10 s model, runs its steps and names the
// list it expects and whether an undo step was recorded.
TEST(EditState, EditingOperations)
{
    struct Case {
        const char *what;
        std::function<void(EditState &)> steps;
        std::vector<Span> segments;
        // Counts the whole stack, including the splits and deletes that merely set the case up.
        int undoSteps;
        // Comes last so that a case may leave it out and get 10 s.
        double duration = 10;
    };
    const Case cases[] = {
        {"a split too near either edge does nothing",
         [](EditState &s) {
             // Both splits are refused, and a refused split must leave the undo stack empty too.
             s.splitSegment(0.05);
             s.splitSegment(9.95);
         },
         {{0, 10}},
         0},
        {"a split just inside the margin", [](EditState &s) { s.splitSegment(0.06); }, {{0, 0.06}, {0.06, 10}}, 1},
        {"a split inside a removed segment gives two removed halves",
         [](EditState &s) {
             // With ripple off the deleted left half stays in the list as 0..5, so the split at 2
             // finds it and both parts inherit the removed mark. Setting the switch records no
             // step, hence 3.
             s.setRippleDeleteEnabled(false);
             s.splitSegment(5);
             select(s, 0);
             s.deleteSelectedSegment();
             s.splitSegment(2);
         },
         {{0, 2, false}, {2, 5, false}, {5, 10}},
         3},
        {"deleting with ripple off marks the segment; again does nothing",
         [](EditState &s) {
             s.setRippleDeleteEnabled(false);
             s.splitSegment(5);
             select(s, 1);
             s.deleteSelectedSegment();
             // Selected again so that the second delete has a target. That target is already
             // marked removed, so the stack stays at 2.
             select(s, 1);
             s.deleteSelectedSegment();
         },
         {{0, 5}, {5, 10, false}},
         2},
        {"deleting with ripple on removes the segment",
         [](EditState &s) {
             s.splitSegment(5);
             s.deleteSelectedSegment(); // the right half is selected after the split
         },
         {{0, 5}},
         2},
        {"deleting the only segment leaves nothing",
         [](EditState &s) {
             // A fresh state has nothing selected, so without this the delete would have no
             // target.
             select(s, 0);
             s.deleteSelectedSegment();
         },
         {},
         1},
        {"a stale selection deletes nothing",
         [](EditState &s) {
             s.setSelectedSegmentID(QUuid::createUuid());
             s.deleteSelectedSegment();
         },
         {{0, 10}},
         0},
        {"a boundary stops 0.1 s inside its neighbours",
         [](EditState &s) {
             s.splitSegment(5);
             // 0.05 is raised to 0 + 0.1. Ripple is on here, so no snapping interferes with the
             // limit.
             s.moveBoundary(0, 0.05);
         },
         {{0, 0.1}, {0.1, 10}},
         2},
        {"and at the other end",
         [](EditState &s) {
             s.splitSegment(5);
             // 9.99 is lowered to 10 - 0.1 = 9.9.
             s.moveBoundary(0, 9.99);
         },
         {{0, 9.9}, {9.9, 10}},
         2},
        {"ripple off snaps to the playhead within 0.4 s",
         [](EditState &s) {
             s.splitSegment(5);
             s.setRippleDeleteEnabled(false);
             s.setPlayheadTime(6.0);
             // 6.3 is 0.3 s from the playhead, inside the snapping distance, so the joint lands on
             // 6.0.
             s.moveBoundary(0, 6.3);
         },
         {{0, 6.0}, {6.0, 10}},
         2},
        {"but not beyond it",
         [](EditState &s) {
             s.splitSegment(5);
             s.setRippleDeleteEnabled(false);
             s.setPlayheadTime(6.0);
             // 6.5 is 0.5 s from the playhead and 1.5 s from the old joint at 5, so it is taken as
             // given.
             s.moveBoundary(0, 6.5);
         },
         {{0, 6.5}, {6.5, 10}},
         2},
        {"ripple on never snaps",
         [](EditState &s) {
             s.splitSegment(5);
             s.setPlayheadTime(6.0);
             // The same distance as in the snapping case, but the switch is still at its default,
             // on.
             s.moveBoundary(0, 6.3);
         },
         {{0, 6.3}, {6.3, 10}},
         2},
        {"ripple off with no playhead near: the boundary's own place holds it, and no step",
         [](EditState &s) {
             s.splitSegment(5);
             s.setRippleDeleteEnabled(false);
             s.setPlayheadTime(0);
             // The old joint at 5 is itself a snapping target, 0.3 s away. The move ends where it
             // began, so the split remains the sole step.
             s.moveBoundary(0, 5.3);
         },
         {{0, 5}, {5, 10}},
         1},
        {"on equal distance the playhead wins over a segment edge",
         [](EditState &s) {
             s.splitSegment(5);
             s.setRippleDeleteEnabled(false);
             s.setPlayheadTime(5.5);
             // 5.25 lies 0.25 s from both 5 and 5.5. These values are exact in binary, so the tie
             // is a real one and not decided by rounding.
             s.moveBoundary(0, 5.25);
         },
         {{0, 5.5}, {5.5, 10}},
         2},
        {"a pair of 0.2 s or less cannot move apart at its joint",
         [](EditState &s) {
             s.splitSegment(0.06);
             // The parts are 0.06 and 0.09 s long. Keeping 0.1 s on each side would need a joint
             // at or after 0.1 and at or before 0.05, which no position meets.
             s.moveBoundary(0, 0.1);
         },
         {{0, 0.06}, {0.06, 0.15}},
         1,
         0.15},
        {"an index out of range moves and merges nothing",
         [](EditState &s) {
             s.splitSegment(5);
             // Two segments share one joint, index 0. Index 1 names the last segment, which has no
             // right neighbour to move against or merge with.
             s.moveBoundary(-1, 3);
             s.moveBoundary(1, 3);
             s.mergeAtBoundary(1);
             s.mergeAtBoundary(-1);
         },
         {{0, 5}, {5, 10}},
         1},
        {"a kept and a removed neighbour are never merged",
         [](EditState &s) {
             s.setRippleDeleteEnabled(false);
             s.splitSegment(5);
             // Takes the right half that the split selected and marks it removed in place, leaving
             // a kept and a removed segment at joint 0.
             s.deleteSelectedSegment();
             s.mergeAtBoundary(0);
         },
         {{0, 5}, {5, 10, false}},
         2},
        {"two removed neighbours merge into one removed segment",
         [](EditState &s) {
             s.setRippleDeleteEnabled(false);
             s.splitSegment(5);
             s.deleteSelectedSegment();
             // Cuts the kept 0..5, so 2..5 becomes the selection for the next delete. The list is
             // then 0..2 kept, 2..5 removed, 5..10 removed, and joint 1 lies between the two
             // removed ones.
             s.splitSegment(2);
             s.deleteSelectedSegment();
             s.mergeAtBoundary(1);
         },
         {{0, 2}, {2, 10, false}},
         5},
        {"merging across a ripple gap takes the removed range back",
         [](EditState &s) {
             s.splitSegment(3);
             s.splitSegment(6);
             select(s, 1);
             s.deleteSelectedSegment();
             // The neighbours are 0..3 and 6..10. The merged segment runs from the left one's
             // start to the right one's end, which covers the deleted 3..6 again.
             s.mergeAtBoundary(0);
         },
         {{0, 10}},
         4},
        // [0, 3] and [6, 10] after the middle went: the removed 3..6 stays out.
        {"across a ripple gap, a joint moved right trims the right segment",
         [](EditState &s) {
             s.splitSegment(3);
             s.splitSegment(6);
             select(s, 1);
             s.deleteSelectedSegment();
             // The joint counts as standing at 3, the left segment's end. Moving it to 4 is a
             // shift of +1, so the right segment's start goes from 6 to 7 and the left one keeps
             // its length.
             s.moveBoundary(0, 4);
         },
         {{0, 3}, {7, 10}},
         4},
        {"moved left, the left one",
         [](EditState &s) {
             s.splitSegment(3);
             s.splitSegment(6);
             select(s, 1);
             s.deleteSelectedSegment();
             // A shift of -1 from 3 shortens the left segment to 2, and the right one still starts
             // at 6.
             s.moveBoundary(0, 2);
         },
         {{0, 2}, {6, 10}},
         4},
        {"each within 0.1 s of its far end",
         [](EditState &s) {
             s.splitSegment(3);
             s.splitSegment(6);
             select(s, 1);
             s.deleteSelectedSegment();
             s.moveBoundary(0, 30);
             // A second move on its own, measured from the list the first one left. It trims the
             // left segment to 0.1 and does not give back the right one's trimmed start at 9.9.
             // Inside one drag it would, because there positions count from the drag's start.
             s.moveBoundary(0, -30);
         },
         {{0, 0.1}, {9.9, 10}},
         5},
        {"with ripple off the moving edge snaps to the playhead",
         [](EditState &s) {
             s.splitSegment(3);
             s.splitSegment(6);
             select(s, 1);
             s.deleteSelectedSegment();
             s.setRippleDeleteEnabled(false);
             s.setPlayheadTime(7.2);
             // The shift of +1 puts the right edge at 7, which is 0.2 s from the playhead, so it
             // snaps to 7.2. Distance is taken from the moving edge in file time; the requested 4
             // is 3.2 s away and would not snap.
             s.moveBoundary(0, 4);
         },
         {{0, 3}, {7.2, 10}},
         4},
    };
    for (const Case &c : cases) {
        EditState state(c.duration);
        c.steps(state);
        EXPECT_EQ(spans(state), c.segments) << c.what;
        // No case undoes anything, so the stack's count equals the steps recorded.
        EXPECT_EQ(state.undoManager()->count(), c.undoSteps) << c.what;
    }
}

TEST(EditState, SplitsMakeNewIdsAndSelectTheRightHalf)
{
    EditState state(10);
    const QUuid original = idAt(state, 0);
    // The split replaces the segment with two new ones; neither half keeps the old id, so an id
    // held from before a split no longer finds a segment.
    state.splitSegment(0.06);
    // Fatal on failure, because the lookup of index 1 below needs two segments.
    ASSERT_EQ(state.segments().size(), 2);
    EXPECT_NE(idAt(state, 0), original);
    EXPECT_NE(idAt(state, 1), original);
    EXPECT_EQ(state.selectedSegmentID(), idAt(state, 1));

    state.mergeAtBoundary(0);
    ASSERT_EQ(state.segments().size(), 1);
    EXPECT_NE(idAt(state, 0), original);
    EXPECT_TRUE(state.selectedSegmentID()) << "the merge leaves a selection that names no segment";
}

TEST(EditState, DerivedValuesAndHasEdits)
{
    {
        EditState empty(0);
        EXPECT_TRUE(empty.segments().isEmpty());
        EXPECT_EQ(empty.keptDuration(), 0);
        EXPECT_TRUE(empty.makeExportPlan().keptRanges.isEmpty());
        EXPECT_FALSE(empty.hasEdits());
        // There is nothing to restore in an empty state, yet the step is recorded all the same.
        empty.restoreAll();
        EXPECT_EQ(empty.undoManager()->count(), 1) << "restore all records a step even unchanged";
        EXPECT_TRUE(empty.segments().isEmpty());
        EXPECT_TRUE(EditState(-3).segments().isEmpty());
    }

    EditState state(10);
    EXPECT_FALSE(state.hasEdits());
    state.setMuted(true);
    EXPECT_TRUE(state.hasEdits());
    // Mute is taken back first, so that the next check shows volume alone counting as an edit.
    state.setMuted(false);
    state.setVolume(0.8);
    EXPECT_TRUE(state.hasEdits());
    state.setVolume(1.0);
    EXPECT_FALSE(state.hasEdits());

    state.setRippleDeleteEnabled(false);
    state.splitSegment(4);
    // Ripple is off, so 4..10 stays in the list as removed. The values below must skip it: 4 s
    // kept, one kept segment, one export range.
    state.deleteSelectedSegment();
    EXPECT_EQ(state.deletedSegmentCount(), 1);
    EXPECT_DOUBLE_EQ(state.keptDuration(), 4);
    EXPECT_EQ(state.keptSegments().size(), 1);
    state.setVolume(0.5);
    const EditExportPlan plan = state.makeExportPlan();
    EXPECT_EQ(plan.keptRanges, (QList<EditExportPlan::Range>{{0, 4}}));
    EXPECT_EQ(plan.volume, 0.5);
    EXPECT_FALSE(plan.isMuted);
    // The plan made by the state carries no subtitles; a caller sets them on the plan afterwards.
    EXPECT_FALSE(plan.subtitleBurn);
    EXPECT_DOUBLE_EQ(state.outputTimeMap().outputDuration(), 4);
}

// A list that ripple deletes shortened to one segment, or emptied, is
// exported trimmed (or not at all), so it counts as an edit.
TEST(EditState, HasEditsSeesAListThatNoLongerCoversTheFile)
{
    EditState rightHalfGone(10);
    rightHalfGone.splitSegment(5);
    rightHalfGone.deleteSelectedSegment();
    ASSERT_EQ(rightHalfGone.segments().size(), 1);
    EXPECT_EQ(rightHalfGone.deletedSegmentCount(), 1);
    EXPECT_DOUBLE_EQ(rightHalfGone.keptDuration(), 5);
    EXPECT_EQ(rightHalfGone.makeExportPlan().keptRanges, (QList<EditExportPlan::Range>{{0, 5}}));
    // The list is a single kept segment, just as in an untouched file, and nothing in it is marked
    // removed. Detecting the edit takes a comparison of its bounds with the file's length.
    EXPECT_TRUE(rightHalfGone.hasEdits());

    EditState leftHalfGone(10);
    leftHalfGone.splitSegment(5);
    // Here the remaining segment does reach the file's end, so the start has to be compared as
    // well.
    select(leftHalfGone, 0);
    leftHalfGone.deleteSelectedSegment();
    EXPECT_TRUE(leftHalfGone.hasEdits());

    EditState nothingLeft(10);
    select(nothingLeft, 0);
    nothingLeft.deleteSelectedSegment();
    EXPECT_TRUE(nothingLeft.keptSegments().isEmpty());
    EXPECT_TRUE(nothingLeft.hasEdits());

    nothingLeft.restoreAll();
    EXPECT_FALSE(nothingLeft.hasEdits()) << "restored, the list covers the file again";
}

// The summary's count of deleted segments says what was deleted in either
// delete mode: a ripple delete takes the segment out of the list, but it is
// still deleted until its stretch is in the list again.
TEST(EditState, DeletedSegmentsCountRippleDeletesUntilTheirStretchComesBack)
{
    const struct {
        const char *name;
        std::function<void(EditState &)> edit;
        int deleted;
    } cases[] = {
        {"untouched", [](EditState &) {}, 0},
        {"split only", [](EditState &state) { state.splitSegment(5); }, 0},
        {"one ripple delete",
         [](EditState &state) {
             state.splitSegment(5);
             state.deleteSelectedSegment();
         },
         1},
        {"one delete in place",
         [](EditState &state) {
             state.setRippleDeleteEnabled(false);
             state.splitSegment(5);
             state.deleteSelectedSegment();
         },
         1},
        {"two neighbours ripple-deleted",
         [](EditState &state) {
             state.splitSegment(3);
             state.splitSegment(6);
             select(state, 1);
             state.deleteSelectedSegment();
             // After the first delete, index 1 is 6..10. The two deleted stretches touch, yet
             // count as 2, so the number of gaps in the list would be the wrong measure.
             select(state, 1);
             state.deleteSelectedSegment();
         },
         2},
        {"one of each",
         [](EditState &state) {
             state.splitSegment(3);
             state.splitSegment(6);
             // The last segment goes first, with ripple still on, so index 0 keeps its meaning for
             // the delete in place that follows.
             select(state, 2);
             state.deleteSelectedSegment();
             state.setRippleDeleteEnabled(false);
             select(state, 0);
             state.deleteSelectedSegment();
         },
         2},
        {"a ripple delete, then the two neighbours merged over the gap",
         [](EditState &state) {
             state.splitSegment(3);
             state.splitSegment(6);
             select(state, 1);
             state.deleteSelectedSegment();
             state.mergeAtBoundary(0);
         },
         0},
        {"a ripple delete, then undone",
         [](EditState &state) {
             state.splitSegment(5);
             state.deleteSelectedSegment();
             state.undoManager()->undo();
         },
         0},
        {"a ripple delete undone and redone",
         [](EditState &state) {
             state.splitSegment(5);
             state.deleteSelectedSegment();
             state.undoManager()->undo();
             state.undoManager()->redo();
         },
         1},
        {"a ripple delete, then restore all",
         [](EditState &state) {
             state.splitSegment(5);
             state.deleteSelectedSegment();
             state.restoreAll();
         },
         0},
    };
    for (const auto &sample : cases) {
        SCOPED_TRACE(sample.name);
        EditState state(10);
        sample.edit(state);
        EXPECT_EQ(state.deletedSegmentCount(), sample.deleted);
    }

    // The count is in place when the list announces itself, undo included.
    EditState state(10);
    state.splitSegment(5);
    QList<int> counted;
    // Connected after the split, so the log holds one entry each for delete, undo and redo.
    // Reading the count inside the handler would show a stale value if the list were announced
    // before the count was updated.
    QObject::connect(&state, &EditState::segmentsChanged, [&] { counted << state.deletedSegmentCount(); });
    state.deleteSelectedSegment();
    state.undoManager()->undo();
    state.undoManager()->redo();
    EXPECT_EQ(counted, (QList<int>{1, 0, 1}));
}

// What throwing the cut away would lose: nothing when it is the untouched
// file or exactly what an export holds (selection and the ripple switch are
// not exported), otherwise edits, told apart by whether an export was made.
TEST(EditState, DiscardLossFollowsEditsAndTheExportsThatHoldThem)
{
    using Loss = EditState::DiscardLoss;
    EditState state(10);
    EXPECT_EQ(state.discardLoss(), Loss::nothing);
    state.splitSegment(5);
    state.deleteSelectedSegment();
    EXPECT_EQ(state.discardLoss(), Loss::notExported);

    const QUuid job = QUuid::createUuid();
    EditExportPlan plan = state.makeExportPlan();
    plan.subtitleBurn = SubtitleBurnPlan{};
    // The job id ties this plan to one export, so that its outcome can be reported later under the
    // same id.
    state.noteExported(job, plan);
    EXPECT_EQ(state.discardLoss(), Loss::nothing) << "the subtitles burned beside it are not the cut";
    state.setSelectedSegmentID(idAt(state, 0));
    state.setRippleDeleteEnabled(false);
    EXPECT_EQ(state.discardLoss(), Loss::nothing);

    state.setMuted(true);
    EXPECT_EQ(state.discardLoss(), Loss::changedSinceExport);
    state.setMuted(false);
    EXPECT_EQ(state.discardLoss(), Loss::nothing) << "back to what the export holds";

    // With no held export left, the answer is notExported and not changedSinceExport.
    state.setExportHeld(job, false);
    EXPECT_EQ(state.discardLoss(), Loss::notExported) << "the job failed";
    // The plan is not passed again, so the state must have kept it while the export was not held.
    state.setExportHeld(job, true);
    EXPECT_EQ(state.discardLoss(), Loss::nothing) << "queued again";

    // The held export still contains the shortened cut, so the plans differ now. Being unedited
    // takes precedence over that difference.
    state.restoreAll();
    EXPECT_EQ(state.discardLoss(), Loss::nothing) << "nothing edited, nothing to lose";
}

TEST(EditState, UndoBringsBackTheWholeEditableStateAndRedoAlternates)
{
    EditState state(10);
    QUndoStack &history = *state.undoManager();

    state.splitSegment(5);
    // Taken for its selection, the right half, which later steps compare against.
    const EditState::UndoSnapshot afterSplit = state.captureSnapshot();
    // Changes that record no step of their own.
    state.setRippleDeleteEnabled(false);
    state.setVolume(0.3);
    state.setMuted(true);
    // Ripple is off, but 7 is 2 s or more from the old joint, the playhead at 0 and the file's
    // end, so it does not snap.
    state.moveBoundary(0, 7);
    state.setPlayheadTime(8);
    EXPECT_EQ(history.undoText(), QStringLiteral("移动分割点"));
    history.undo();
    EXPECT_EQ(spans(state), (std::vector<Span>{{0, 5}, {5, 10}})) << "the move is a step of its own";
    EXPECT_EQ(history.undoText(), QStringLiteral("分割"));

    history.undo();
    EXPECT_EQ(spans(state), (std::vector<Span>{{0, 10}}));
    EXPECT_EQ(state.volume(), 1.0) << "the volume at the time of the split";
    EXPECT_FALSE(state.isMuted());
    EXPECT_TRUE(state.rippleDeleteEnabled()) << "the switch as it was before the split";
    EXPECT_FALSE(state.selectedSegmentID());
    EXPECT_EQ(state.playheadTime(), 8) << "the playhead is no part of the history";
    EXPECT_EQ(history.redoText(), QStringLiteral("分割"));

    // Two redos bring back the split and then the move. Volume and mute return with them although
    // setting them recorded no step, since a step holds the whole editable state.
    history.redo();
    history.redo();
    EditState::UndoSnapshot redone = state.captureSnapshot();
    EXPECT_EQ(spans(state), (std::vector<Span>{{0, 7}, {7, 10}})) << "the state just before the undo";
    EXPECT_EQ(state.volume(), 0.3);
    EXPECT_TRUE(state.isMuted());
    EXPECT_FALSE(state.rippleDeleteEnabled());
    EXPECT_EQ(redone.selectedSegmentID, afterSplit.selectedSegmentID);

    // Each named step in turn: undo and redo alternate without limit.
    state.deleteSelectedSegment();
    EXPECT_EQ(history.undoText(), QStringLiteral("删除片段"));
    state.mergeAtBoundary(0); // kept and removed: nothing
    state.restoreAll();
    EXPECT_EQ(history.undoText(), QStringLiteral("还原全部剪辑"));
    EXPECT_EQ(spans(state), (std::vector<Span>{{0, 10}}));
    // Repeated rounds would show a step that uses up or alters its stored state. Mute flips along
    // with the list, as restoring all clears it too.
    for (int round = 0; round < 3; ++round) {
        history.undo();
        EXPECT_EQ(spans(state), (std::vector<Span>{{0, 7}, {7, 10, false}}));
        EXPECT_TRUE(state.isMuted());
        history.redo();
        EXPECT_EQ(spans(state), (std::vector<Span>{{0, 10}}));
        EXPECT_FALSE(state.isMuted());
    }
    // Takes back the restore and then the delete.
    history.undo();
    history.undo();
    EXPECT_EQ(spans(state), (std::vector<Span>{{0, 7}, {7, 10}}));
    EXPECT_EQ(state.selectedSegmentID(), afterSplit.selectedSegmentID);

    // Pushing a step after undoing discards the redo steps above it, so the history goes on from
    // the move.
    state.splitSegment(2);
    state.mergeAtBoundary(0);
    EXPECT_EQ(history.undoText(), QStringLiteral("合并分割点"));
    history.undo();
    EXPECT_EQ(spans(state), (std::vector<Span>{{0, 2}, {2, 7}, {7, 10}}));
}

TEST(EditState, SettersNotifyOnlyOnChangeAndEditsAlways)
{
    EditState state(10);
    QSignalSpy segments(&state, &EditState::segmentsChanged);
    QSignalSpy volume(&state, &EditState::volumeChanged);
    QSignalSpy playhead(&state, &EditState::playheadTimeChanged);
    // These equal the starting values, so neither setter may emit.
    state.setVolume(1.0);
    state.setPlayheadTime(0);
    EXPECT_EQ(volume.count(), 0);
    EXPECT_EQ(playhead.count(), 0);
    state.setVolume(1.2);
    state.setPlayheadTime(3);
    EXPECT_EQ(volume.count(), 1);
    EXPECT_EQ(playhead.count(), 1);

    state.splitSegment(5);
    EXPECT_EQ(segments.count(), 1);
    // Drops the split's own signal so that the count below is the move's alone. A listener cannot
    // take segmentsChanged as proof that the list differs.
    segments.clear();
    state.moveBoundary(0, 5); // lands where it was: still two notifications
    EXPECT_EQ(segments.count(), 2);
    EXPECT_EQ(spans(state), (std::vector<Span>{{0, 5}, {5, 10}}));
}

// The cut of a 30 s file at 10 and 18 with the middle deleted plays 22 s.
// Dragging the remaining joint must not bring the deleted 10..18 back, and
// the drag is one step however many moves it made.
TEST(EditState, ADragAcrossARippleGapKeepsTheRemovedRangeOutAndIsOneStep)
{
    EditState state(30);
    QUndoStack &history = *state.undoManager();
    state.splitSegment(10);
    state.splitSegment(18);
    select(state, 1);
    state.deleteSelectedSegment();
    ASSERT_EQ(spans(state), (std::vector<Span>{{0, 10}, {18, 30}}));
    ASSERT_DOUBLE_EQ(state.keptDuration(), 22);

    // Fixes the list that each later position is measured from: the left edge at 10 and the right
    // one at 18. So 11 gives 18 + 1 = 19, and 10.5 gives 18.5 whatever came in between.
    state.beginBoundaryMove(0);
    state.moveBoundary(0, 11); // the pointer 1 s to the right of where the drag began
    EXPECT_EQ(spans(state), (std::vector<Span>{{0, 10}, {19, 30}}));
    EXPECT_DOUBLE_EQ(state.keptDuration(), 21);
    state.moveBoundary(0, 9); // back past the start: the right edge returns, the left one trims
    EXPECT_EQ(spans(state), (std::vector<Span>{{0, 9}, {18, 30}}));
    state.moveBoundary(0, 10.5);
    EXPECT_EQ(spans(state), (std::vector<Span>{{0, 10}, {18.5, 30}}));
    // The three are the two splits and the delete.
    EXPECT_EQ(history.count(), 3) << "nothing recorded while the drag lasts";
    state.endBoundaryMove();
    EXPECT_EQ(history.count(), 4);
    EXPECT_EQ(history.undoText(), QStringLiteral("移动分割点"));

    history.undo();
    EXPECT_EQ(spans(state), (std::vector<Span>{{0, 10}, {18, 30}})) << "undo takes back the drag, not the delete";
    history.undo();
    EXPECT_EQ(spans(state), (std::vector<Span>{{0, 10}, {10, 18}, {18, 30}}));
    // Redoes the delete and then the drag, which lands on its final position without the moves in
    // between.
    history.redo();
    history.redo();
    EXPECT_EQ(spans(state), (std::vector<Span>{{0, 10}, {18.5, 30}}));

    // A drag that ends where it began records nothing.
    state.beginBoundaryMove(0);
    state.moveBoundary(0, 12);
    // 12 had pushed the right edge to 20.5; returning to 10 is a shift of 0 and puts it back at
    // 18.5.
    state.moveBoundary(0, 10);
    state.endBoundaryMove();
    EXPECT_EQ(history.count(), 4);
    EXPECT_EQ(spans(state), (std::vector<Span>{{0, 10}, {18.5, 30}}));

    // A split in the middle of a drag: the drag so far is its own step first.
    state.beginBoundaryMove(0);
    state.moveBoundary(0, 8);
    // 25 lies inside the right segment, 18.5..30. The split has to close the drag before recording
    // itself, or undoing it would take the drag back too.
    state.splitSegment(25);
    EXPECT_FALSE(state.isMovingBoundary());
    ASSERT_EQ(history.count(), 6);
    // Indices on the stack start at 0, so 4 is the fifth step.
    EXPECT_EQ(history.text(4), QStringLiteral("移动分割点"));
    EXPECT_EQ(history.text(5), QStringLiteral("分割"));
    history.undo();
    history.undo();
    EXPECT_EQ(spans(state), (std::vector<Span>{{0, 10}, {18.5, 30}}));

    // An undo in the middle of a drag ends it; later moves are steps of their own.
    state.beginBoundaryMove(0);
    state.moveBoundary(0, 9);
    // Called on the stack itself and not through an EditState method, so the state has to end the
    // drag from there as well.
    history.undo();
    EXPECT_FALSE(state.isMovingBoundary());
    // No drag is open now, so this single move records its step at once, without endBoundaryMove.
    state.moveBoundary(0, 9.5);
    EXPECT_EQ(history.undoText(), QStringLiteral("移动分割点"));
}
