/*
 * Trims cues to the length of the media, and does the same for a soft-subtitle plan, whose marks
 * are positions and so have to be renumbered when cues drop out.
 */
#include "transcode/engine/CuesWithinMedia.h"

#include "services/Localization.h"

#include <algorithm>
#include <cmath>

namespace CuesWithinMedia {

TimedTexts clipped(const TimedTexts &cues, double mediaEnd, QList<int> *keptPositions, int *endsBeforeStart)
{
    if (keptPositions)
        keptPositions->clear();
    if (endsBeforeStart)
        *endsBeforeStart = 0;
    const bool known = std::isfinite(mediaEnd) && mediaEnd > 0;
    TimedTexts kept;
    kept.reserve(cues.size());
    for (qsizetype i = 0; i < cues.size(); ++i) {
        TimedText cue = cues.at(i);
        // Written as a negation so that a NaN time also counts as ending too early; a cue of zero
        // length passes.
        if (!(cue.end >= cue.start)) {
            if (endsBeforeStart)
                ++*endsBeforeStart;
            continue;
        }
        if (known) {
            // With a length of 10, a cue from 9 to 12 becomes 9 to 10, and one starting at 10 is
            // dropped.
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

SubtitleSoftPlan clipped(const SubtitleSoftPlan &plan, double mediaEnd, int *endsBeforeStart)
{
    QList<int> positions;
    SubtitleSoftPlan result;
    result.cues = clipped(plan.cues, mediaEnd, &positions, endsBeforeStart);
    // With cues 0 and 2 kept, a mark on 2 moves to 1.
    for (qsizetype i = 0; i < positions.size(); ++i)
        if (plan.markedIndices.contains(positions.at(i)))
            result.markedIndices.insert(int(i));
    return result;
}

LocalizedMessage endsBeforeStartNotice(int count)
{
    return localizedMessageFormat("有 %1$@ 条字幕的结束时间早于开始时间，已略去", {verbatimMessage(QString::number(count))});
}

} // namespace CuesWithinMedia
