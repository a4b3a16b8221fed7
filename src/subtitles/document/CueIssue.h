#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

#include <array>

// A timing or length problem of one cue, as the quality check and the cue
// list's issue filter show it. The limits are fixed; the length limit does
// not follow the re-split setting.
enum class CueIssue { overlap, tooShort, tooFast, tooLong, invalid };

inline constexpr std::array<CueIssue, 5> allCueIssues{CueIssue::overlap, CueIssue::tooShort, CueIssue::tooFast,
                                                      CueIssue::tooLong, CueIssue::invalid};

namespace cueissuelimits {
inline constexpr double shortestSeconds = 1.0;
inline constexpr double fastestCharsPerSecond = 20.0;
inline constexpr qsizetype longestCharacters = 90;
} // namespace cueissuelimits

inline size_t qHash(CueIssue issue, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(issue), seed);
}

// Only cues with at least one issue are keys.
using CueIssueMap = QHash<QUuid, QSet<CueIssue>>;

// The name an issue is stored and found by; its title and detail in the
// interface language (looked up on each call, so they follow a change of
// language).
QString rawValue(CueIssue issue);
QString title(CueIssue issue);
QString detail(CueIssue issue);
// How many cues have each issue.
QHash<CueIssue, int> countIssues(const CueIssueMap &issues);
