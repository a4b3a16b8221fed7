/*
 * Turns the two counts of an overlap fix into the one message the user reads.
 */
#include "ui/subtitles/panel/SubtitleTimelineFix.h"

#include "services/Localization.h"

namespace SubtitleTimelineFix {

LocalizedMessage report(int fixed, int unfixed)
{
    const LocalizedMessage adjusted = verbatimMessage(QString::number(fixed));
    const LocalizedMessage left = verbatimMessage(QString::number(unfixed));
    // The mixed case comes first, since either test below would match it too: (3, 2) names both
    // counts, (3, 0) only the first.
    if (fixed > 0 && unfixed > 0)
        return localizedMessageFormat("已调整 %1$@ 行；另有 %2$@ 行重叠太多，无法自动调整，请手动修改。", {adjusted, left});
    if (fixed > 0)
        return localizedMessageFormat("已调整 %1$@ 行的结束时间。改错了按 Ctrl+Z 撤销。", {adjusted});
    if (unfixed > 0)
        return localizedMessageFormat("有 %1$@ 行重叠太多，无法自动调整，请手动修改。", {left});
    return localizedMessage("没有重叠的字幕，无需调整。");
}

} // namespace SubtitleTimelineFix
