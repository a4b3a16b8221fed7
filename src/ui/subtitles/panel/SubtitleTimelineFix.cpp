#include "ui/subtitles/panel/SubtitleTimelineFix.h"

#include "services/Localization.h"

namespace SubtitleTimelineFix {

QString report(int fixed, int unfixed)
{
    if (fixed > 0 && unfixed > 0)
        return localizedFormat("已调整 %1$@ 行；另有 %2$@ 行重叠太多，无法自动调整，请手动修改。",
                               {QString::number(fixed), QString::number(unfixed)});
    if (fixed > 0)
        return localizedFormat("已调整 %1$@ 行的结束时间。改错了按 Ctrl+Z 撤销。", {QString::number(fixed)});
    if (unfixed > 0)
        return localizedFormat("有 %1$@ 行重叠太多，无法自动调整，请手动修改。", {QString::number(unfixed)});
    return localized("没有重叠的字幕，无需调整。");
}

} // namespace SubtitleTimelineFix
