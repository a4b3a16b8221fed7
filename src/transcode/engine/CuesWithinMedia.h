#pragma once

#include "services/LocalizedMessage.h"
#include "subtitles/text/SubtitleSoftPlan.h"
#include "subtitles/text/TimedText.h"

// Subtitles laid over a video end where its picture and sound end: a cue
// left running (or a whole document timed for a longer recording) would
// otherwise stretch the output file to the last cue, as a container is as
// long as its longest track. A cue that ends before it starts shows
// nothing and makes the muxers refuse the whole track: it is left out.
namespace CuesWithinMedia {

// The cues that start before `mediaEnd` seconds and do not end before they
// start, in their order, each ending at `mediaEnd` at the latest; a length
// of 0 or less (unknown) bounds no cue. `keptPositions`, when given,
// receives the position in `cues` of each cue kept; `endsBeforeStart` the
// number of cues left out for ending before they start.
TimedTexts clipped(const TimedTexts &cues, double mediaEnd, QList<int> *keptPositions = nullptr,
                   int *endsBeforeStart = nullptr);

// The same for a soft-subtitle plan; its marked cues stay marked.
SubtitleSoftPlan clipped(const SubtitleSoftPlan &plan, double mediaEnd, int *endsBeforeStart = nullptr);

// "2 cues end before they start and were left out", for the notice of an
// export that left some out.
LocalizedMessage endsBeforeStartNotice(int count);

} // namespace CuesWithinMedia
