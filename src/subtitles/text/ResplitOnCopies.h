#pragma once

#include "subtitles/text/TimedText.h"

namespace SentenceSplitter {

// `resplit` as its steps make it, on a copy of every piece at every level
// of halving: the same pieces, at a cost that grows faster than the text.
// `resplit` takes this way for short cues only; a long cue is cut on
// positions into its text.
TimedTexts resplitOnCopies(const TimedText &cue, int maxChars);

} // namespace SentenceSplitter
