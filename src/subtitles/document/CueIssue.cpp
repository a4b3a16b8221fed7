/*
 * Maps each cue issue to its stored name and its interface texts, and counts issues over the cues.
 * One switch holds all three values, and the public lookups each take one field from the record it
 * returns, so asking for the stored name runs the text lookups too.
 */
#include "subtitles/document/CueIssue.h"

#include "services/Localization.h"

namespace {

struct IssueTexts {
    const char *rawValue = nullptr;
    QString title;
    QString detail;
};

IssueTexts issueTexts(CueIssue issue)
{
    using namespace cueissuelimits;
    switch (issue) {
    case CueIssue::overlap:
        return {"overlap", localized("时间重叠"), localized("跟下一条的时间叠在一起")};
    case CueIssue::tooShort:
        return {"tooShort", localized("时长过短"), localizedFormat("短于 %1$@ 秒", {QStringLiteral("1.0")})};
    case CueIssue::tooFast:
        return {"tooFast", localized("语速过快"),
                localizedFormat("每秒超过 %1$@ 个字", {QString::number(int(fastestCharsPerSecond))})};
    case CueIssue::tooLong:
        return {"tooLong", localized("单条过长"),
                localizedFormat("单条超过 %1$@ 个字", {QString::number(longestCharacters)})};
    case CueIssue::invalid:
        return {"invalid", localized("时间倒置或空行"), localized("结束时间不晚于开始时间，或正文是空的")};
    }
    return {};
}

} // namespace

QString rawValue(CueIssue issue)
{
    return QString::fromLatin1(issueTexts(issue).rawValue);
}

QString title(CueIssue issue)
{
    return issueTexts(issue).title;
}

QString detail(CueIssue issue)
{
    return issueTexts(issue).detail;
}

QHash<CueIssue, int> countIssues(const CueIssueMap &issues)
{
    // Each cue contributes a set, so it adds at most 1 per issue: {overlap, tooFast} and {overlap}
    // give overlap 2 and tooFast 1. An issue no cue has gets no key.
    QHash<CueIssue, int> counts;
    for (const QSet<CueIssue> &set : issues) {
        for (CueIssue issue : set)
            ++counts[issue];
    }
    return counts;
}
