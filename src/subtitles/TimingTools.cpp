// Timing checks of a document: the issue scan the quality check and the cue
// list's issue filter share.

#include "subtitles/SubtitleState.h"

#include "services/Localization.h"
#include "subtitles/TextUnits.h"

namespace {

// Fixed limits; the length limit does not follow the re-split setting.
constexpr double kShortestSeconds = 1.0;
constexpr double kFastestCharsPerSecond = 20.0;
constexpr qsizetype kLongestCharacters = 90;

} // namespace

QString SubtitleState::rawValue(CueIssue issue)
{
    switch (issue) {
    case CueIssue::overlap:
        return QStringLiteral("overlap");
    case CueIssue::tooShort:
        return QStringLiteral("tooShort");
    case CueIssue::tooFast:
        return QStringLiteral("tooFast");
    case CueIssue::tooLong:
        return QStringLiteral("tooLong");
    case CueIssue::invalid:
        return QStringLiteral("invalid");
    }
    return {};
}

QString SubtitleState::title(CueIssue issue)
{
    switch (issue) {
    case CueIssue::overlap:
        return localized("时间重叠");
    case CueIssue::tooShort:
        return localized("时长过短");
    case CueIssue::tooFast:
        return localized("语速过快");
    case CueIssue::tooLong:
        return localized("单条过长");
    case CueIssue::invalid:
        return localized("时间倒置或空行");
    }
    return {};
}

QString SubtitleState::detail(CueIssue issue)
{
    switch (issue) {
    case CueIssue::overlap:
        return localized("跟下一条的时间叠在一起");
    case CueIssue::tooShort:
        return localizedFormat("短于 %1$@ 秒", {QStringLiteral("1.0")});
    case CueIssue::tooFast:
        return localizedFormat("每秒超过 %1$@ 个字", {QString::number(int(kFastestCharsPerSecond))});
    case CueIssue::tooLong:
        return localizedFormat("单条超过 %1$@ 个字", {QString::number(kLongestCharacters)});
    case CueIssue::invalid:
        return localized("结束时间不晚于开始时间，或正文是空的");
    }
    return {};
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
        const qsizetype characters = TextUnits::characterCount(cue.text);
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
