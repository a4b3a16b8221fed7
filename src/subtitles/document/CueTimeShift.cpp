/*
 * Moves the times of a chosen group of cues by one offset, as a single undo step, and answers
 * beforehand what such a move would do. Each operation resolves its target to document positions
 * through cueIndices, and each offset passes through effectiveShiftOffset, so the previewed count
 * and the shift itself work with the same cues and the same limited offset. The object holds no
 * cue data of its own: it reads the list from the document and hands a changed copy back.
 */
#include "subtitles/document/CueTimeShift.h"

#include "services/Localization.h"
#include "subtitles/document/RetimableCues.h"

#include <algorithm>
#include <cmath>

namespace {

// The positions of the cues that `wanted` picks, in document order.
template <typename Predicate>
QList<qsizetype> positionsWhere(const QList<SubtitleCue> &cues, Predicate wanted)
{
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < cues.size(); ++i) {
        if (wanted(cues[i]))
            positions.append(i);
    }
    return positions;
}

// The earliest start among the cues at `positions` (not empty).
double earliestStartOf(const QList<SubtitleCue> &cues, const QList<qsizetype> &positions)
{
    double earliest = cues[positions.first()].start;
    for (qsizetype position : positions)
        earliest = std::min(earliest, cues[position].start);
    return earliest;
}

} // namespace

CueTimeShift::CueTimeShift(RetimableCues &document, QObject *parent) : QObject(parent), document_(document) {}

QList<qsizetype> CueTimeShift::cueIndices(TimeShiftTarget target, const QSet<QUuid> &selected) const
{
    const QList<SubtitleCue> &cues = document_.cues();
    QList<qsizetype> positions;
    const auto isSelected = [&selected](const SubtitleCue &cue) { return selected.contains(cue.id); };
    // The current cue is the first selected one in document order.
    auto currentPosition = [&]() -> std::optional<qsizetype> {
        for (qsizetype i = 0; i < cues.size(); ++i) {
            if (isSelected(cues[i]))
                return i;
        }
        return std::nullopt;
    };

    switch (target) {
    case TimeShiftTarget::selected:
        positions = positionsWhere(cues, isSelected);
        break;
    case TimeShiftTarget::currentAndAfter:
        // With nothing selected there is no current cue and the result stays empty, unlike
        // betweenMarks, which falls back to the first mark.
        if (const std::optional<qsizetype> current = currentPosition()) {
            for (qsizetype i = *current; i < cues.size(); ++i)
                positions.append(i);
        }
        break;
    case TimeShiftTarget::all:
        positions = positionsWhere(cues, [](const SubtitleCue &) { return true; });
        break;
    case TimeShiftTarget::betweenMarks: {
        const QList<qsizetype> marks = positionsWhere(cues, [](const SubtitleCue &cue) { return cue.isMarked; });
        if (marks.size() < 2)
            break;
        // With marks at 2, 5 and 9, a current cue at 6 covers 5 to 9. One at 0 lies before the
        // marks, so lower stays 2 and 2 to 5 is covered, just as with no selection.
        const qsizetype current = currentPosition().value_or(marks.first());
        qsizetype lower = marks.first();
        for (qsizetype mark : marks) {
            if (mark <= current)
                lower = mark;
        }
        // When no mark follows lower, upper stays the last mark and equals lower, so a current cue
        // on the last mark covers nothing either.
        qsizetype upper = marks.last();
        for (qsizetype mark : marks) {
            if (mark > lower) {
                upper = mark;
                break;
            }
        }
        // A current cue after the last mark covers nothing.
        if (lower < upper) {
            // Both marked cues belong to the range.
            for (qsizetype i = lower; i <= upper; ++i)
                positions.append(i);
        }
        break;
    }
    }
    return positions;
}

TimeShiftTarget CueTimeShift::openingTimeShiftTarget(CueToolOpening opening)
{
    switch (opening) {
    case CueToolOpening::allCues:
        break;
    case CueToolOpening::currentCue:
        return TimeShiftTarget::currentAndAfter;
    case CueToolOpening::selectedRows:
        return TimeShiftTarget::selected;
    }
    return TimeShiftTarget::all;
}

std::optional<double> CueTimeShift::earliestStart(TimeShiftTarget target, const QSet<QUuid> &selected) const
{
    // The empty check has to come before earliestStartOf, which reads the first position
    // unconditionally.
    const QList<qsizetype> positions = cueIndices(target, selected);
    if (positions.isEmpty())
        return std::nullopt;
    return earliestStartOf(document_.cues(), positions);
}

std::optional<double> CueTimeShift::effectiveShiftOffset(TimeShiftTarget target, const QSet<QUuid> &selected,
                                                        double offset) const
{
    // An infinite or undefined offset would send every covered time to
    // infinity or 0; the sheet never means that.
    if (!std::isfinite(offset))
        return std::nullopt;
    // The limit depends on the earliest covered start alone, so all the cues move by the same
    // amount and keep their spacing. With the earliest start at 2 s, an offset of -5 becomes -2,
    // while 3 stays 3.
    const std::optional<double> earliest = earliestStart(target, selected);
    if (!earliest)
        return std::nullopt;
    // No covered start goes below 0.
    return offset <= -*earliest ? -*earliest : offset;
}

std::optional<double> CueTimeShift::offsetToStartAt(TimeShiftTarget target, const QSet<QUuid> &selected,
                                                   double start) const
{
    const std::optional<double> earliest = earliestStart(target, selected);
    if (!earliest)
        return std::nullopt;
    // NaN and negative times count as 0. An infinite start passes through and gives an infinite
    // offset, which effectiveShiftOffset then refuses.
    const double newStart = (std::isnan(start) || start < 0) ? 0.0 : start;
    return newStart - *earliest;
}

int CueTimeShift::cuesShiftedPast(TimeShiftTarget target, const QSet<QUuid> &selected, double offset,
                                  double end) const
{
    const std::optional<double> effective = effectiveShiftOffset(target, selected, offset);
    // A shift that moves nothing pushes nothing anywhere.
    if (!effective || *effective == 0 || !std::isfinite(end))
        return 0;
    const QList<SubtitleCue> &cues = document_.cues();
    int past = 0;
    // The new start is worked out as in shiftTimes, so the count matches what the shift would
    // store. A start exactly at the end counts as past it.
    for (qsizetype position : cueIndices(target, selected)) {
        if (std::max(0.0, cues[position].start + *effective) >= end)
            ++past;
    }
    return past;
}

int CueTimeShift::shiftTimes(TimeShiftTarget target, const QSet<QUuid> &selected, double offset)
{
    const std::optional<double> moveBy = effectiveShiftOffset(target, selected, offset);
    // Leaving here keeps a shift without effect from storing the list or adding an undo step. A
    // cue already starting at 0 among those covered brings any negative offset to this point.
    if (!moveBy || *moveBy == 0)
        return 0;
    const double effective = *moveBy;
    const QList<qsizetype> positions = cueIndices(target, selected);

    const QString name = localized("平移时间");
    // Both lists share their data until the first write to shifted detaches it, so before keeps
    // the old times for the undo step.
    QList<SubtitleCue> before = document_.cues();
    QList<SubtitleCue> shifted = before;
    for (qsizetype position : positions) {
        SubtitleCue &cue = shifted[position];
        // The limited offset already holds the starts at 0 or later. The floor matters for a cue
        // whose end lies before its start: 2 s to 1 s moved by -2 would otherwise end at -1.
        cue.start = std::max(0.0, cue.start + effective);
        cue.end = std::max(0.0, cue.end + effective);
    }
    document_.storeRetimedCues(std::move(shifted));
    // The shift leaves the selection and every other part as it found them,
    // so the step only has to bring the list back.
    document_.registerCuesUndo(std::move(before), name);
    // The count is of the cues covered, and is at least 1 here, since an empty target has no
    // effective offset.
    return int(positions.size());
}

int CueTimeShift::shiftTimesToStartAt(TimeShiftTarget target, const QSet<QUuid> &selected, double start)
{
    // With the earliest covered start at 12.5 s, a wanted start of 10 s becomes an offset of -2.5.
    // No covered cue means no offset, and so 0 cues moved.
    const std::optional<double> offset = offsetToStartAt(target, selected, start);
    return offset ? shiftTimes(target, selected, *offset) : 0;
}
