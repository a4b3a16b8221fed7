#pragma once

#include "subtitles/text/TimedText.h"

#include <ostream>

// Readable failure output for timed texts.
inline void PrintTo(const TimedText &cue, std::ostream *os)
{
    *os << "(" << cue.start << ", " << cue.end << ", \"" << cue.text.toStdString() << "\")";
}
