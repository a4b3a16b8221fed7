// Timing checks and tools of a document: the issue scan the quality check
// and the cue list's issue filter share, the time shift, the frame-rate
// conversion and the overlap fix. The tools change times only; the time
// shift is handed the cue list's selection it works from. Each records one
// undo step when it changes something.

#include "subtitles/SubtitleState.h"

#include "services/Localization.h"
#include "subtitles/TextUnits.h"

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

CueIssueMap SubtitleState::scanCueIssues() const
{
    using namespace cueissuelimits;
    CueIssueMap issues;
    for (qsizetype i = 0; i < cues_.size(); ++i) {
        const SubtitleCue &cue = cues_[i];
        QSet<CueIssue> found;
        // A time that is not a number does not count as reversed.
        if (cue.start >= cue.end || TextUnits::trimmed(cue.text).isEmpty())
            found.insert(CueIssue::invalid);
        // Length and reading speed count what is read, not the formatting markup.
        const qsizetype characters = TextUnits::shownCharacterCount(cue.text);
        if (characters > longestCharacters)
            found.insert(CueIssue::tooLong);
        if (cue.end > cue.start) {
            const double duration = cue.end - cue.start;
            if (duration < shortestSeconds)
                found.insert(CueIssue::tooShort);
            if (double(characters) / duration > fastestCharsPerSecond)
                found.insert(CueIssue::tooFast);
        }
        // Only the earlier cue of an overlapping pair is flagged.
        if (i + 1 < cues_.size() && cue.end > cues_[i + 1].start)
            found.insert(CueIssue::overlap);
        if (!found.isEmpty())
            issues.insert(cue.id, found);
    }
    return issues;
}

QList<qsizetype> SubtitleState::cueIndices(TimeShiftTarget target, const QSet<QUuid> &selected) const
{
    QList<qsizetype> positions;
    const auto isSelected = [&selected](const SubtitleCue &cue) { return selected.contains(cue.id); };
    // The current cue is the first selected one in document order.
    auto currentPosition = [&]() -> std::optional<qsizetype> {
        for (qsizetype i = 0; i < cues_.size(); ++i) {
            if (isSelected(cues_[i]))
                return i;
        }
        return std::nullopt;
    };

    switch (target) {
    case TimeShiftTarget::selected:
        positions = positionsWhere(cues_, isSelected);
        break;
    case TimeShiftTarget::currentAndAfter:
        if (const std::optional<qsizetype> current = currentPosition()) {
            for (qsizetype i = *current; i < cues_.size(); ++i)
                positions.append(i);
        }
        break;
    case TimeShiftTarget::all:
        positions = positionsWhere(cues_, [](const SubtitleCue &) { return true; });
        break;
    case TimeShiftTarget::betweenMarks: {
        const QList<qsizetype> marks = positionsWhere(cues_, [](const SubtitleCue &cue) { return cue.isMarked; });
        if (marks.size() < 2)
            break;
        const qsizetype current = currentPosition().value_or(marks.first());
        qsizetype lower = marks.first();
        for (qsizetype mark : marks) {
            if (mark <= current)
                lower = mark;
        }
        qsizetype upper = marks.last();
        for (qsizetype mark : marks) {
            if (mark > lower) {
                upper = mark;
                break;
            }
        }
        // A current cue after the last mark covers nothing.
        if (lower < upper) {
            for (qsizetype i = lower; i <= upper; ++i)
                positions.append(i);
        }
        break;
    }
    }
    return positions;
}

TimeShiftTarget SubtitleState::openingTimeShiftTarget(CueToolOpening opening)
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

std::optional<double> SubtitleState::earliestStart(TimeShiftTarget target, const QSet<QUuid> &selected) const
{
    const QList<qsizetype> positions = cueIndices(target, selected);
    if (positions.isEmpty())
        return std::nullopt;
    return earliestStartOf(cues_, positions);
}

std::optional<double> SubtitleState::effectiveShiftOffset(TimeShiftTarget target, const QSet<QUuid> &selected,
                                                         double offset) const
{
    // An infinite or undefined offset would send every covered time to
    // infinity or 0; the sheet never means that.
    if (!std::isfinite(offset))
        return std::nullopt;
    const std::optional<double> earliest = earliestStart(target, selected);
    if (!earliest)
        return std::nullopt;
    // No covered start goes below 0.
    return offset <= -*earliest ? -*earliest : offset;
}

std::optional<double> SubtitleState::offsetToStartAt(TimeShiftTarget target, const QSet<QUuid> &selected,
                                                    double start) const
{
    const std::optional<double> earliest = earliestStart(target, selected);
    if (!earliest)
        return std::nullopt;
    const double newStart = (std::isnan(start) || start < 0) ? 0.0 : start;
    return newStart - *earliest;
}

int SubtitleState::cuesShiftedPast(TimeShiftTarget target, const QSet<QUuid> &selected, double offset,
                                   double end) const
{
    const std::optional<double> effective = effectiveShiftOffset(target, selected, offset);
    // A shift that moves nothing pushes nothing anywhere.
    if (!effective || *effective == 0 || !std::isfinite(end))
        return 0;
    int past = 0;
    for (qsizetype position : cueIndices(target, selected)) {
        if (std::max(0.0, cues_[position].start + *effective) >= end)
            ++past;
    }
    return past;
}

int SubtitleState::shiftTimes(TimeShiftTarget target, const QSet<QUuid> &selected, double offset)
{
    const std::optional<double> moveBy = effectiveShiftOffset(target, selected, offset);
    if (!moveBy || *moveBy == 0)
        return 0;
    const double effective = *moveBy;
    const QList<qsizetype> positions = cueIndices(target, selected);

    const QString name = localized("平移时间");
    UndoSnapshot before = makeUndoSnapshot();
    QList<SubtitleCue> shifted = cues_;
    for (qsizetype position : positions) {
        SubtitleCue &cue = shifted[position];
        cue.start = std::max(0.0, cue.start + effective);
        cue.end = std::max(0.0, cue.end + effective);
    }
    storeRetimedCues(std::move(shifted));
    registerUndo(std::move(before), name);
    return int(positions.size());
}

int SubtitleState::shiftTimesToStartAt(TimeShiftTarget target, const QSet<QUuid> &selected, double start)
{
    const std::optional<double> offset = offsetToStartAt(target, selected, start);
    return offset ? shiftTimes(target, selected, *offset) : 0;
}

int SubtitleState::convertFrameRate(double factor)
{
    if (!std::isfinite(factor) || !(factor > 0) || factor == 1 || cues_.isEmpty())
        return 0;
    const QString name = localized("帧率转换");
    UndoSnapshot before = makeUndoSnapshot();
    auto scaled = [factor](double seconds) {
        const double value = seconds * factor;
        return (std::isnan(value) || value < 0) ? 0.0 : value;
    };
    QList<SubtitleCue> converted = cues_;
    for (SubtitleCue &cue : converted) {
        cue.start = scaled(cue.start);
        cue.end = scaled(cue.end);
    }
    const int count = int(converted.size());
    storeRetimedCues(std::move(converted));
    registerUndo(std::move(before), name);
    return count;
}

OverlapFix SubtitleState::fixOverlaps(double gap, const QString &actionName)
{
    if (!std::isfinite(gap) || cues_.size() < 2)
        return {};
    // Every limit depends only on the next cue's start, which no fix moves,
    // so collecting first and applying afterwards equals fixing in place.
    QList<std::pair<qsizetype, double>> fixes;
    int unadjusted = 0;
    for (qsizetype i = 0; i + 1 < cues_.size(); ++i) {
        const double limit = cues_[i + 1].start - gap;
        if (!(cues_[i].end > limit))
            continue;
        if (limit > cues_[i].start)
            fixes.append({i, limit});
        else
            ++unadjusted;
    }
    if (fixes.isEmpty())
        return {0, unadjusted};

    UndoSnapshot before = makeUndoSnapshot();
    QList<SubtitleCue> fixed = cues_;
    for (const auto &[position, end] : fixes)
        fixed[position].end = end;
    setCues(fixed);
    registerUndo(std::move(before), actionName);
    return {int(fixes.size()), unadjusted};
}
