/*
 * Pairs each time-shift target with a fixed identifier and a localized label in one switch, from
 * which both public functions read.
 */
#include "subtitles/document/TimeShiftTarget.h"

#include "services/Localization.h"

namespace {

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
    // Reached only by a value outside the enumeration; its null rawValue makes fromLatin1 return a
    // null QString.
    return {};
}

} // namespace

QString rawValue(TimeShiftTarget target)
{
    return QString::fromLatin1(targetTexts(target).rawValue);
}

QString actionName(TimeShiftTarget target)
{
    return targetTexts(target).actionName;
}
