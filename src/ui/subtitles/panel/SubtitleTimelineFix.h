#pragma once

#include "services/LocalizedMessage.h"

// The timeline group's two overlap fixes and what the panel tells the user
// after either has run.
namespace SubtitleTimelineFix {

// The minimum gap between neighbouring cues: the button names it in
// milliseconds, the fix takes seconds. Both must say the same.
constexpr int minimumGapMilliseconds = 80;
constexpr double minimumGapSeconds = 0.08;
static_assert(minimumGapMilliseconds == int(minimumGapSeconds * 1000 + 0.5));

// What a run did: `fixed` cues end earlier, `unfixed` pairs were too close
// to move. There is a text for every outcome, nothing done included.
LocalizedMessage report(int fixed, int unfixed);

} // namespace SubtitleTimelineFix
