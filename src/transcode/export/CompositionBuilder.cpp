/*
 * Turns kept ranges in seconds into segments of whole ticks, 600 to the second, and adds the
 * source's tracks and the volume change. All later lengths come from these ticks, so rounding
 * happens once, in ticks().
 */
#include "transcode/export/CompositionBuilder.h"

#include "transcode/export/CompositionBuildError.h"
#include "transcode/common/OutputLocations.h"

#include <cmath>

double EditComposition::duration() const
{
    qint64 total = 0;
    for (const Segment &segment : segments)
        total += segment.endTicks - segment.startTicks;
    return double(total) / timescale;
}

namespace CompositionBuilder {

qint64 ticks(double seconds)
{
    // llround has no defined result for NaN or infinity, so these become 0.
    if (!std::isfinite(seconds))
        return 0;
    return std::llround(seconds * double(EditComposition::timescale));
}

EditComposition buildComposition(const QUrl &sourceURL, const QList<EditExportPlan::Range> &keptRanges,
                                 bool isMuted, double volume, const TrackLoader &loadTracks)
{
    if (keptRanges.isEmpty())
        throw CompositionBuildError::emptyResult();

    EditComposition composition;
    composition.sourcePath = OutputLocations::standardizedPath(sourceURL);
    const SourceTracks tracks = loadTracks(composition.sourcePath);
    if (!tracks.video && !tracks.audio)
        throw CompositionBuildError::sourceUnreadable();
    composition.video = tracks.video;
    composition.audio = tracks.audio;
    composition.sourceDuration = tracks.duration;
    composition.sourceFormat = tracks.formatName;

    for (const EditExportPlan::Range &range : keptRanges) {
        const EditComposition::Segment segment{ticks(range.start), ticks(range.end)};
        // Tested after rounding: 1.0 to 1.0005 s gives ticks 600 and 600, an empty segment.
        if (segment.endTicks - segment.startTicks <= 0)
            continue;
        composition.segments.append(segment);
    }
    if (composition.segments.isEmpty())
        throw CompositionBuildError::emptyResult();

    // The volume stays unset when nothing changes, which spares the sound a volume filter. Muting
    // wins over any volume.
    if (composition.audio && (isMuted || volume != 1.0))
        composition.audioVolume = isMuted ? 0.0 : double(float(volume));
    return composition;
}

} // namespace CompositionBuilder
