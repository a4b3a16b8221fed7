#include "ui/subtitles/cuetable/SubtitleColumnResize.h"

#include <algorithm>

namespace subtitlecolumnresize {

namespace {

// Raised to `low`, then lowered to `high`.
double clamp(double value, double low, double high)
{
    return std::min(std::max(value, low), high);
}

} // namespace

double startValue(Handle handle, const SubtitleColumnWidths &stored)
{
    switch (handle) {
    case Handle::time:
        return stored.time;
    case Handle::charCount:
    case Handle::statisticsBoundary:
        return stored.charCount;
    case Handle::action:
        return stored.action;
    }
    return 0;
}

SubtitleColumnWidths apply(Handle handle, const SubtitleColumnWidths &stored, double start, double distance,
                           std::optional<double> startCharsPerSecond)
{
    using W = SubtitleColumnWidths;
    SubtitleColumnWidths widths = stored;
    switch (handle) {
    case Handle::time:
        widths.time = clamp(start + distance, W::minTime, W::maxTime);
        break;
    // The columns right of the text grow as their left edge moves left.
    case Handle::charCount:
        widths.charCount = clamp(start - distance, W::minMeta, W::maxMeta);
        break;
    case Handle::statisticsBoundary: {
        const double pair = startCharsPerSecond.value_or(stored.charsPerSecond);
        const double count = clamp(start + distance, W::minMeta, W::maxMeta);
        const double perSecond = clamp(pair - (count - start), W::minMeta, W::maxMeta);
        // Whatever the right column could not give up comes off the left one.
        widths.charCount = clamp(pair - perSecond + start, W::minMeta, W::maxMeta);
        widths.charsPerSecond = perSecond;
        break;
    }
    case Handle::action:
        widths.action = clamp(start - distance, W::minAction, W::maxAction);
        break;
    }
    return widths;
}

} // namespace subtitlecolumnresize
