#pragma once

#include "workspace/CutTimeMap.h"

class MediaPlayer;

// While the player plays a cut, its clock counts the cut's output: every
// removed stretch before the playhead is missing from it. Whatever is timed
// in the source (the cut strip, subtitle cues) reads the player through
// these.

// The cut the player plays now; empty while it plays a whole file.
CutTimeMap playingCutMap(const MediaPlayer &player);
// The source time on screen now.
double playerSourceTime(const MediaPlayer &player);
