// Timing checks and tools of a document: the issue scan the quality check
// and the cue list's issue filter share, the frame-rate conversion and the
// overlap fix (the time shift is a part of its own, CueTimeShift). The
// tools change times only. Each records one undo step when it changes
// something.

#include "subtitles/document/SubtitleState.h"

#include "services/Localization.h"
#include "subtitles/text/TextUnits.h"

#include <algorithm>
#include <cmath>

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
