/*
 * Holds the cut list of one source together with its sound settings, selection and playhead, and
 * announces changes through signals. Discrete edits run through recordStep(), which takes a
 * snapshot, makes the change and pushes an undo command; apply() puts a snapshot back. A boundary
 * drag instead stays open in boundaryMove_ and becomes one step when it ends. The export plan is
 * derived from the current list, and discardLoss() compares it with the plans noted for earlier
 * exports.
 */
#include "workspace/EditState.h"

#include "services/Localization.h"
#include "workspace/EditUndoCommand.h"

#include <QUndoStack>

#include <algorithm>
#include <cmath>

EditState::EditState(double duration, QObject *parent)
    : QObject(parent), sourceDuration_(duration), undoManager_(new QUndoStack(this))
{
    // Assigned directly, without setSegments(), since nobody can be connected to the signal during
    // construction.
    segments_ = untouchedSegments();
    // An undo or redo in the middle of a drag replaces the list the drag
    // started from: what the drag did so far stays in that step's swap.
    connect(undoManager_, &QUndoStack::indexChanged, this, [this] { boundaryMove_.reset(); });
}

EditState::~EditState() = default;

QList<EditSegment> EditState::untouchedSegments() const
{
    // The negated test also catches NaN, so an unknown length gives an empty list.
    if (!(sourceDuration_ > 0))
        return {};
    return {EditSegment{QUuid::createUuid(), 0, sourceDuration_, true}};
}

// --- observed fields ----------------------------------------------------------

void EditState::setSegments(QList<EditSegment> segments)
{
    // Edits notify even when nothing moved; only apply() compares.
    segments_ = std::move(segments);
    Q_EMIT segmentsChanged();
}

// This and the setters below return early on an equal value, so a listener that writes the same
// value back does not start a loop.
void EditState::setRippleDeleteEnabled(bool value)
{
    if (rippleDeleteEnabled_ == value)
        return;
    rippleDeleteEnabled_ = value;
    Q_EMIT rippleDeleteEnabledChanged();
}

void EditState::setMuted(bool value)
{
    if (isMuted_ == value)
        return;
    isMuted_ = value;
    Q_EMIT mutedChanged();
}

void EditState::setVolume(double value)
{
    if (volume_ == value)
        return;
    volume_ = value;
    Q_EMIT volumeChanged();
}

void EditState::setSelectedSegmentID(const std::optional<QUuid> &id)
{
    if (selectedSegmentID_ == id)
        return;
    selectedSegmentID_ = id;
    Q_EMIT selectedSegmentIDChanged();
}

void EditState::setPlayheadTime(double seconds)
{
    if (playheadTime_ == seconds)
        return;
    playheadTime_ = seconds;
    Q_EMIT playheadTimeChanged();
}

// --- undo -----------------------------------------------------------------------------

EditState::UndoSnapshot EditState::captureSnapshot() const
{
    // The playhead and the noted exports are left out: undo does not move the one or forget the
    // others.
    return UndoSnapshot{segments_, selectedSegmentID_, isMuted_, volume_, rippleDeleteEnabled_, rippleRemoved_};
}

void EditState::apply(const UndoSnapshot &snapshot)
{
    // In place before the segments announce themselves: whoever counts the
    // deleted ones reads both.
    rippleRemoved_ = snapshot.rippleRemoved;
    // Undoing a step that touched only the sound does not announce the segments.
    if (segments_ != snapshot.segments)
        setSegments(snapshot.segments);
    // The selection follows the segments, so that a listener looking up the selected id searches
    // the list it belongs to.
    setSelectedSegmentID(snapshot.selectedSegmentID);
    setMuted(snapshot.isMuted);
    setVolume(snapshot.volume);
    setRippleDeleteEnabled(snapshot.rippleDeleteEnabled);
}

// The change is made before the push, and QUndoStack::push() calls redo() at once, so the
// command's first redo meets a state that is already changed. A step is pushed even if the change
// altered nothing; callers therefore check their conditions before coming here.
template <typename Change>
void EditState::recordStep(const QString &actionName, Change change)
{
    // A drag still open is a step of its own, before this one.
    endBoundaryMove();
    UndoSnapshot before = captureSnapshot();
    change();
    undoManager_->push(new EditUndoCommand(this, std::move(before), actionName));
}

// --- editing ------------------------------------------------------------------------

void EditState::splitSegment(double time)
{
    const auto found = std::find_if(segments_.cbegin(), segments_.cend(), [time](const EditSegment &segment) {
        // Both parts must come out longer than splitMargin. A time on a boundary or in a ripple
        // gap matches no segment, and no undo step is made.
        return segment.start + splitMargin < time && time < segment.end - splitMargin;
    });
    if (found == segments_.cend())
        return;
    // The position is kept as an index because an iterator would not outlive the replacing of the
    // list.
    const qsizetype index = found - segments_.cbegin();
    recordStep(localized("分割"), [&] {
        // Splitting 0–10 at 4 gives 0–4 and 4–10, both with new ids and the old kept state.
        const EditSegment whole = segments_[index];
        const EditSegment left{QUuid::createUuid(), whole.start, time, whole.isKept};
        const EditSegment right{QUuid::createUuid(), time, whole.end, whole.isKept};
        QList<EditSegment> segments = segments_;
        segments[index] = left;
        segments.insert(index + 1, right);
        setSegments(std::move(segments));
        setSelectedSegmentID(right.id);
    });
}

void EditState::deleteSelectedSegment()
{
    if (!selectedSegmentID_)
        return;
    const QUuid id = *selectedSegmentID_;
    const auto found = std::find_if(segments_.cbegin(), segments_.cend(),
                                    [&id](const EditSegment &segment) { return segment.id == id; });
    if (found == segments_.cend() || !found->isKept)
        return;
    const qsizetype index = found - segments_.cbegin();
    recordStep(localized("删除片段"), [&] {
        QList<EditSegment> segments = segments_;
        if (rippleDeleteEnabled_) {
            // With ripple delete the stretch leaves the list and is remembered for
            // deletedSegmentCount(): taking 4–6 out of 0–4, 4–6, 6–10 leaves neighbours whose
            // source times jump from 4 to 6. It is noted before setSegments() so that listeners
            // count it.
            rippleRemoved_.append(segments.at(index));
            segments.removeAt(index);
        } else {
            segments[index].isKept = false;
        }
        setSegments(std::move(segments));
        setSelectedSegmentID(std::nullopt);
    });
}

void EditState::beginBoundaryMove(int index)
{
    // Repeated calls for the same boundary keep the first snapshot, so the whole drag is undone in
    // one step.
    if (boundaryMove_ && boundaryMove_->index == index)
        return;
    endBoundaryMove();
    // The last segment has no boundary after it. An invalid index still ends a drag that was open.
    if (index < 0 || index + 1 >= segments_.size())
        return;
    boundaryMove_ = BoundaryMove{index, captureSnapshot()};
}

void EditState::endBoundaryMove()
{
    if (!boundaryMove_)
        return;
    UndoSnapshot before = std::move(boundaryMove_->before);
    // Cleared before the push, whose indexChanged signal may reach code that looks at the open
    // drag.
    boundaryMove_.reset();
    // A drag that ends where it began leaves no undo step.
    if (before.segments == segments_)
        return;
    undoManager_->push(new EditUndoCommand(this, std::move(before), localized("移动分割点")));
}

void EditState::moveBoundary(int index, double proposedTime)
{
    if (index < 0 || index + 1 >= segments_.size())
        return;
    // During a drag each proposal is measured from the edges as they were at its start, so
    // successive moves do not add up. The size check keeps the index valid in the snapshot's list.
    if (boundaryMove_ && boundaryMove_->index == index && boundaryMove_->before.segments.size() == segments_.size()) {
        const QList<EditSegment> &atStart = boundaryMove_->before.segments;
        placeBoundary(index, proposedTime, atStart[index], atStart[index + 1]);
        return;
    }
    // Without an open drag on this boundary, the move is a complete step by itself.
    beginBoundaryMove(index);
    placeBoundary(index, proposedTime, segments_[index], segments_[index + 1]);
    endBoundaryMove();
}

void EditState::placeBoundary(int index, double proposedTime, const EditSegment &leftAtStart,
                              const EditSegment &rightAtStart)
{
    const EditSegment &left = segments_[index];
    const EditSegment &right = segments_[index + 1];
    // The pair's outer edges do not move in a drag, so these limits hold throughout it. If the
    // pair cannot hold two segments of minimum length, nothing moves.
    const double pairLower = left.start + minimumSegmentLength;
    const double pairUpper = right.end - minimumSegmentLength;
    if (!(pairUpper > pairLower))
        return;

    // Where the edges may go and where the moving one is proposed. A joint
    // of one stretch of footage moves both edges together; across a ripple
    // gap only one edge moves, and only away from the gap.
    const bool acrossGap = leftAtStart.end != rightAtStart.start;
    double leftEnd = leftAtStart.end;
    double rightStart = rightAtStart.start;
    double lower = pairLower;
    double upper = pairUpper;
    double time = proposedTime;
    bool movesLeftEdge = true;
    // For 0–4 and 6–10, a proposal of 3 pulls the left end back to 3. A proposal of 5 lies 1 past
    // the joint, so the right segment starts at 6 + 1 = 7, as if the gap took no room.
    if (acrossGap) {
        if (proposedTime <= leftAtStart.end) {
            upper = leftAtStart.end;
        } else {
            movesLeftEdge = false;
            lower = rightAtStart.start;
            time = rightAtStart.start + (proposedTime - leftAtStart.end);
        }
        // An edge already within the margin of its segment's far end holds.
        if (upper < lower)
            lower = upper = movesLeftEdge ? leftAtStart.end : rightAtStart.start;
    }
    time = std::min(upper, std::max(lower, time));

    // Snapping applies only with ripple delete off. The playhead is listed first and so wins a
    // tie.
    if (!rippleDeleteEnabled_) {
        QList<double> candidates{playheadTime_};
        // The edge's own starting place is a candidate, so it can be put back exactly and the drag
        // then counts as unchanged.
        if (acrossGap)
            candidates << (movesLeftEdge ? leftAtStart.end : rightAtStart.start);
        for (qsizetype i = 0; i < segments_.size(); ++i) {
            if (i == index || (acrossGap && i == index + 1))
                continue;
            candidates << segments_[i].start << segments_[i].end;
        }
        std::optional<double> nearest;
        for (double candidate : candidates) {
            // Only targets within the limits count, so snapping cannot make a segment too short.
            if (candidate < lower || candidate > upper)
                continue;
            // Strictly nearer only: on a tie the earlier candidate stays.
            if (!nearest || std::abs(candidate - time) < std::abs(*nearest - time))
                nearest = candidate;
        }
        if (nearest && std::abs(*nearest - time) <= snapDistance)
            time = *nearest;
    }

    if (!acrossGap)
        leftEnd = rightStart = time;
    else if (movesLeftEdge)
        leftEnd = time;
    else
        rightStart = time;

    // The reference parameters may point into segments_, which setSegments() replaces, so only
    // local values are used from here on. The signal is emitted twice, the first time with only
    // the left edge moved.
    QList<EditSegment> segments = segments_;
    segments[index].end = leftEnd;
    setSegments(segments);
    segments[index + 1].start = rightStart;
    setSegments(std::move(segments));
}

void EditState::mergeAtBoundary(int index)
{
    if (index < 0 || index + 1 >= segments_.size())
        return;
    // One segment has one kept state, so a kept and a removed stretch cannot be joined.
    if (segments_[index].isKept != segments_[index + 1].isKept)
        return;
    recordStep(localized("合并分割点"), [&] {
        QList<EditSegment> segments = segments_;
        // Joining across a ripple gap takes the footage between back in: 0–4 and 6–10 become 0–10.
        // The removed 4–6 stays noted, but deletedSegmentCount() then finds it covered.
        const EditSegment joined{QUuid::createUuid(), segments[index].start, segments[index + 1].end,
                                 segments[index].isKept};
        segments[index] = joined;
        segments.removeAt(index + 1);
        setSegments(std::move(segments));
    });
}

void EditState::restoreAll()
{
    // The sound and the ripple switch are reset in the same step, so one undo brings everything
    // back.
    recordStep(localized("还原全部剪辑"), [&] {
        rippleRemoved_.clear();
        setSegments(untouchedSegments());
        setSelectedSegmentID(std::nullopt);
        setMuted(false);
        setVolume(1.0);
        setRippleDeleteEnabled(true);
    });
}

// --- derived values ---------------------------------------------------------------

QList<EditSegment> EditState::keptSegments() const
{
    QList<EditSegment> kept;
    for (const EditSegment &segment : segments_) {
        if (segment.isKept)
            kept.append(segment);
    }
    return kept;
}

int EditState::deletedSegmentCount() const
{
    int count = int(std::count_if(segments_.cbegin(), segments_.cend(),
                                  [](const EditSegment &segment) { return !segment.isKept; }));
    // A removed stretch counts while some of it is still out of the list.
    constexpr double covered = 1e-6;
    // What the list still covers is subtracted from each removed stretch: 4–6 beside 0–4 and 6–10
    // has 2 s uncovered and counts; under a joined 0–10 it has none. The small tolerance absorbs
    // rounding.
    for (const EditSegment &removed : rippleRemoved_) {
        double uncovered = removed.end - removed.start;
        for (const EditSegment &segment : segments_)
            uncovered -= std::max(0.0, std::min(removed.end, segment.end) - std::max(removed.start, segment.start));
        if (uncovered > covered)
            ++count;
    }
    return count;
}

double EditState::keptDuration() const
{
    double total = 0;
    for (const EditSegment &segment : segments_) {
        if (segment.isKept)
            total += std::max(0.0, segment.end - segment.start);
    }
    return total;
}

bool EditState::hasEdits() const
{
    // More than one segment counts as an edit, so a split alone is enough even though no footage
    // is gone.
    if (segments_.size() > 1 || deletedSegmentCount() > 0 || isMuted_ || volume_ != 1.0)
        return true;
    // Ripple deletes can leave one shorter segment, or none, behind: the
    // export then trims, so the cut is not the untouched file.
    if (segments_.isEmpty())
        return sourceDuration_ > 0;
    // Exact comparison works because untouchedSegments() stores 0 and sourceDuration_ themselves.
    return segments_.first().start != 0 || segments_.first().end != sourceDuration_;
}

EditExportPlan EditState::makeExportPlan() const
{
    EditExportPlan plan;
    for (const EditSegment &segment : segments_) {
        // Neighbouring kept segments are not joined: 0–10 split at 4 gives two ranges.
        if (segment.isKept)
            plan.keptRanges.append({segment.start, segment.end});
    }
    plan.volume = volume_;
    plan.isMuted = isMuted_;
    return plan;
}

void EditState::noteExported(const QUuid &exportID, const EditExportPlan &plan)
{
    EditExportPlan cut = plan;
    // makeExportPlan() sets no subtitle burn, so the noted plan drops its own to be comparable in
    // discardLoss().
    cut.subtitleBurn.reset();
    exports_.insert(exportID, ExportRecord{cut, true});
}

void EditState::setExportHeld(const QUuid &exportID, bool held)
{
    // An unknown id is ignored. A released record stays stored and can be held again.
    const auto found = exports_.find(exportID);
    if (found != exports_.end())
        found->held = held;
}

EditState::DiscardLoss EditState::discardLoss() const
{
    if (!hasEdits())
        return DiscardLoss::nothing;
    // The selection and the ripple switch are no part of what an export holds.
    const EditExportPlan current = makeExportPlan();
    bool exported = false;
    for (const ExportRecord &record : exports_) {
        if (!record.held)
            continue;
        // One matching held export is enough, whatever the others contain. Undoing back to an
        // exported cut therefore loses nothing again.
        if (record.plan == current)
            return DiscardLoss::nothing;
        exported = true;
    }
    return exported ? DiscardLoss::changedSinceExport : DiscardLoss::notExported;
}

CutTimeMap EditState::outputTimeMap() const
{
    // Built anew on each call; a map taken earlier does not follow later edits.
    return CutTimeMap(makeExportPlan().keptRanges);
}
