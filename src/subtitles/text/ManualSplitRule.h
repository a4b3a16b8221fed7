#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// How one cue is cut by hand into several: which lines of a typed text
// become pieces, how the cue's time is shared among them, and whether the
// cut is sensible. The split operation and the split sheet's preview both
// go through here, so what the preview shows is what the split does.
namespace ManualSplitRule {

// The whole cue must last this long to be cut at all...
inline constexpr double shortestCueSeconds = 0.5;
// ...and every piece this long.
inline constexpr double shortestPieceSeconds = 0.3;

// The text cut at line feeds, each piece trimmed of spaces and tabs (line
// breaks are not spaces), empty pieces dropped.
QStringList lines(QStringView text);

// A line's share of the time: its words (runs between ASCII spaces; other
// spaces do not separate), at least one, so a Chinese line weighs one.
int weight(QStringView line);

// weight(i) × duration ÷ total weight for each line, unrounded; empty for
// no lines.
QList<double> pieceDurations(const QStringList &lines, double duration);

struct Check {
    // Why the cut is refused, for the user; none when there is nothing to
    // say (also while there is only one line).
    std::optional<QString> message;
    bool allowed = false;
    friend bool operator==(const Check &, const Check &) = default;
};

// `duration` is the cue's end minus its start, as it stands (a negative
// span is too short). `translatedLines` only when the cue has a translation.
Check check(const QStringList &originalLines, const std::optional<QStringList> &translatedLines,
            double duration);

} // namespace ManualSplitRule
