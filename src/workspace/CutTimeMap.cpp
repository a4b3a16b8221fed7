/*
 * Lays the kept ranges end to end, storing for each the output time at which it begins, and
 * searches them in play order to convert either way. Ranges 10–14 and 20–25 get offsets 0 and 4
 * and a duration of 9, so source 21 plays at 5 and output 4 is source 20.
 */
#include "workspace/CutTimeMap.h"

#include <algorithm>

CutTimeMap::CutTimeMap(const QList<Range> &keptRanges)
{
    for (const Range &range : keptRanges) {
        // Written as a negation so that a NaN edge is skipped too.
        if (!(range.end > range.start))
            continue;
        ranges_.append(range);
        offsets_.append(outputDuration_);
        outputDuration_ += range.end - range.start;
    }
}

double CutTimeMap::outputTime(double sourceTime) const
{
    for (qsizetype i = 0; i < ranges_.size(); ++i) {
        const Range &range = ranges_[i];
        if (sourceTime < range.start)
            return offsets_[i];
        if (sourceTime < range.end)
            return offsets_[i] + (sourceTime - range.start);
    }
    return outputDuration_;
}

double CutTimeMap::sourceTime(double outputTime) const
{
    if (ranges_.isEmpty())
        return 0;
    const double clamped = std::clamp(outputTime, 0.0, outputDuration_);
    for (qsizetype i = 0; i < ranges_.size(); ++i) {
        const double length = ranges_[i].end - ranges_[i].start;
        if (clamped < offsets_[i] + length)
            return ranges_[i].start + (clamped - offsets_[i]);
    }
    return ranges_.last().end;
}
