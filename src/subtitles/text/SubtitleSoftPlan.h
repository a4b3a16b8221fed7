#pragma once

#include "subtitles/text/TimedText.h"

#include <QSet>

// The payload of a soft-subtitle export.
struct SubtitleSoftPlan {
    // The subtitles of the text track, in order.
    TimedTexts cues;
    // Positions in `cues` whose SRT number gets "00" appended.
    QSet<int> markedIndices;

    friend bool operator==(const SubtitleSoftPlan &, const SubtitleSoftPlan &) = default;
};
