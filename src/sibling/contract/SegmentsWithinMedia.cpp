/*
 * Cuts segments and their words to the media length, removing late starters before the remaining
 * ends are pulled back.
 */
#include "sibling/contract/SegmentsWithinMedia.h"

#include <algorithm>
#include <cmath>

namespace SegmentsWithinMedia {

QList<TesselWhisperContract::Segment> clamped(QList<TesselWhisperContract::Segment> segments, double mediaSeconds)
{
    if (!(mediaSeconds > 0) || !std::isfinite(mediaSeconds))
        return segments;
    // Written as a negation so that a NaN start is dropped too. With 60 seconds of media, a start
    // at 60 goes, while a segment from 58 to 75 becomes 58 to 60.
    const auto after = [mediaSeconds](double start) { return !(start < mediaSeconds); };
    segments.removeIf([&](const TesselWhisperContract::Segment &segment) { return after(segment.start); });
    for (TesselWhisperContract::Segment &segment : segments) {
        segment.end = std::min(segment.end, mediaSeconds);
        if (!segment.words)
            continue;
        segment.words->removeIf([&](const TesselWhisperContract::WordTiming &word) { return after(word.start); });
        for (TesselWhisperContract::WordTiming &word : *segment.words)
            word.end = std::min(word.end, mediaSeconds);
    }
    return segments;
}

} // namespace SegmentsWithinMedia
