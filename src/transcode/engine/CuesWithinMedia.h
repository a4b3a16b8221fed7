#pragma once

#include "subtitles/SubtitleSoftPlan.h"
#include "subtitles/TimedText.h"

// Subtitles laid over a video end where its picture and sound end: a cue
// left running (or a whole document timed for a longer recording) would
// otherwise stretch the output file to the last cue, as a container is as
// long as its longest track.
namespace CuesWithinMedia {

// The cues that start before `mediaEnd` seconds, in their order, each
// ending at `mediaEnd` at the latest; a length of 0 or less (unknown)
// keeps every cue as it is. `keptPositions`, when given, receives the
// position in `cues` of each cue kept.
TimedTexts clipped(const TimedTexts &cues, double mediaEnd, QList<int> *keptPositions = nullptr);

// The same for a soft-subtitle plan; its marked cues stay marked.
SubtitleSoftPlan clipped(const SubtitleSoftPlan &plan, double mediaEnd);

} // namespace CuesWithinMedia
