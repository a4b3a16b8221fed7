#pragma once

#include "subtitles/text/TimedText.h"

// A subtitle track as recognition and translation leave it: one Chinese
// and one English line a cue, cues back to back with short gaps.
TimedTexts makeBilingualCues(int count);
