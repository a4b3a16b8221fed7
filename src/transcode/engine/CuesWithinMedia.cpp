#include "transcode/engine/CuesWithinMedia.h"

#include <algorithm>
#include <cmath>

namespace CuesWithinMedia {

TimedTexts clipped(const TimedTexts &cues, double mediaEnd, QList<int> *keptPositions)
{
    if (keptPositions)
        keptPositions->clear();
    const bool known = std::isfinite(mediaEnd) && mediaEnd > 0;
    TimedTexts kept;
    kept.reserve(cues.size());
    for (qsizetype i = 0; i < cues.size(); ++i) {
        TimedText cue = cues.at(i);
        if (known) {
            if (!(cue.start < mediaEnd))
                continue;
            cue.end = std::min(cue.end, mediaEnd);
        }
        kept << cue;
        if (keptPositions)
            *keptPositions << int(i);
    }
    return kept;
}

SubtitleSoftPlan clipped(const SubtitleSoftPlan &plan, double mediaEnd)
{
    QList<int> positions;
    SubtitleSoftPlan result;
    result.cues = clipped(plan.cues, mediaEnd, &positions);
    for (qsizetype i = 0; i < positions.size(); ++i)
        if (plan.markedIndices.contains(positions.at(i)))
            result.markedIndices.insert(int(i));
    return result;
}

} // namespace CuesWithinMedia
