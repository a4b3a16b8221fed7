#pragma once

#include <QString>

#include <array>

// Which cues a time shift moves.
enum class TimeShiftTarget { selected, currentAndAfter, all, betweenMarks };

inline constexpr std::array<TimeShiftTarget, 4> allTimeShiftTargets{
    TimeShiftTarget::selected, TimeShiftTarget::currentAndAfter, TimeShiftTarget::all,
    TimeShiftTarget::betweenMarks};

QString rawValue(TimeShiftTarget target);
// The label under which the time-shift sheet offers the target, which also
// names the undo step of the shift.
QString actionName(TimeShiftTarget target);
