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

// Fixed limits; the length limit does not follow the re-split setting.
constexpr double kShortestSeconds = 1.0;
constexpr double kFastestCharsPerSecond = 20.0;
constexpr qsizetype kLongestCharacters = 90;

using CueIssue = SubtitleState::CueIssue;
using TimeShiftTarget = SubtitleState::TimeShiftTarget;
using SubtitleFrameRatePreset = SubtitleState::SubtitleFrameRatePreset;

// Everything an issue is shown with: the name it is stored and found by,
// and its title and detail in the interface language (looked up on each
// call, so they follow a change of language).
struct IssueTexts {
    const char *rawValue = nullptr;
    QString title;
    QString detail;
};

IssueTexts issueTexts(CueIssue issue)
{
    switch (issue) {
    case CueIssue::overlap:
        return {"overlap", localized("时间重叠"), localized("跟下一条的时间叠在一起")};
    case CueIssue::tooShort:
        return {"tooShort", localized("时长过短"), localizedFormat("短于 %1$@ 秒", {QStringLiteral("1.0")})};
    case CueIssue::tooFast:
        return {"tooFast", localized("语速过快"),
                localizedFormat("每秒超过 %1$@ 个字", {QString::number(int(kFastestCharsPerSecond))})};
    case CueIssue::tooLong:
        return {"tooLong", localized("单条过长"),
                localizedFormat("单条超过 %1$@ 个字", {QString::number(kLongestCharacters)})};
    case CueIssue::invalid:
        return {"invalid", localized("时间倒置或空行"), localized("结束时间不晚于开始时间，或正文是空的")};
    }
    return {};
}

// A shift target's stored name and the name of its undo step.
struct TargetTexts {
    const char *rawValue = nullptr;
    QString actionName;
};

TargetTexts targetTexts(TimeShiftTarget target)
{
    switch (target) {
    case TimeShiftTarget::selected:
        return {"selected", localized("改变选择行时间")};
    case TimeShiftTarget::currentAndAfter:
        return {"currentAndAfter", localized("改变当前和后续行时间")};
    case TimeShiftTarget::all:
        return {"all", localized("改变全部行时间")};
    case TimeShiftTarget::betweenMarks:
        return {"betweenMarks", localized("改变标记之间行时间")};
    }
    return {};
}

struct FrameRatePresetRow {
    SubtitleFrameRatePreset preset;
    const char *rawValue;
    std::optional<double> rate; // none: typed by the user
};

const FrameRatePresetRow *frameRatePresetRow(SubtitleFrameRatePreset preset)
{
    static const FrameRatePresetRow rows[] = {
        {SubtitleFrameRatePreset::fps23976, "fps23976", 24000.0 / 1001.0},
        {SubtitleFrameRatePreset::fps24, "fps24", 24.0},
        {SubtitleFrameRatePreset::fps25, "fps25", 25.0},
        {SubtitleFrameRatePreset::fps2997, "fps2997", 30000.0 / 1001.0},
        {SubtitleFrameRatePreset::fps30, "fps30", 30.0},
        {SubtitleFrameRatePreset::custom, "custom", std::nullopt},
    };
    for (const FrameRatePresetRow &row : rows) {
        if (row.preset == preset)
            return &row;
    }
    return nullptr;
}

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

QString SubtitleState::rawValue(CueIssue issue)
{
    return QString::fromLatin1(issueTexts(issue).rawValue);
}

QString SubtitleState::title(CueIssue issue)
{
    return issueTexts(issue).title;
}

QString SubtitleState::detail(CueIssue issue)
{
    return issueTexts(issue).detail;
}

SubtitleState::IssueMap SubtitleState::scanCueIssues() const
{
    IssueMap issues;
    for (qsizetype i = 0; i < cues_.size(); ++i) {
        const SubtitleCue &cue = cues_[i];
        QSet<CueIssue> found;
        // A time that is not a number does not count as reversed.
        if (cue.start >= cue.end || TextUnits::trimmed(cue.text).isEmpty())
            found.insert(CueIssue::invalid);
        // Length and reading speed count what is read, not the formatting markup.
        const qsizetype characters = TextUnits::shownCharacterCount(cue.text);
        if (characters > kLongestCharacters)
            found.insert(CueIssue::tooLong);
        if (cue.end > cue.start) {
            const double duration = cue.end - cue.start;
            if (duration < kShortestSeconds)
                found.insert(CueIssue::tooShort);
            if (double(characters) / duration > kFastestCharsPerSecond)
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

QHash<SubtitleState::CueIssue, int> SubtitleState::countIssues(const IssueMap &issues)
{
    QHash<CueIssue, int> counts;
    for (const QSet<CueIssue> &set : issues) {
        for (CueIssue issue : set)
            ++counts[issue];
    }
    return counts;
}

QString SubtitleState::rawValue(TimeShiftTarget target)
{
    return QString::fromLatin1(targetTexts(target).rawValue);
}

QString SubtitleState::actionName(TimeShiftTarget target)
{
    return targetTexts(target).actionName;
}

QString SubtitleState::rawValue(SubtitleFrameRatePreset preset)
{
    const FrameRatePresetRow *row = frameRatePresetRow(preset);
    return row ? QString::fromLatin1(row->rawValue) : QString();
}

std::optional<double> SubtitleState::frameRate(SubtitleFrameRatePreset preset)
{
    const FrameRatePresetRow *row = frameRatePresetRow(preset);
    return row ? row->rate : std::nullopt;
}

std::optional<double> SubtitleState::parseCustomFrameRate(const QString &typed)
{
    QString text = typed;
    text.replace(u'。', u'.').replace(u'．', u'.');
    text = TextUnits::trimmedOfSpaces(text).toString();
    bool ok = false;
    const double rate = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return rate;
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

SubtitleState::TimeShiftTarget SubtitleState::openingTimeShiftTarget(CueToolOpening opening)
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

std::optional<double> SubtitleState::frameRateConversionFactor(double source, double target)
{
    auto usable = [](double rate) { return std::isfinite(rate) && rate >= 1 && rate <= 240; };
    if (!usable(source) || !usable(target))
        return std::nullopt;
    const double factor = source / target;
    if (!std::isfinite(factor) || !(factor > 0))
        return std::nullopt;
    return factor;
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

SubtitleState::OverlapFix SubtitleState::fixOverlaps(double gap, const QString &actionName)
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
