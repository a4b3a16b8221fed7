#pragma once

#include "subtitles/text/TimedText.h"

// What a load hands a document to cut into cues: the texts as read or
// recognised (trimmed, none blank), whether they came from recognition, and
// whether they may be merged into sentences. A plain value, copied into the
// split that makes the cues from it.
struct SubtitleMaterial {
    TimedTexts segments;
    bool transcribed = false;
    bool mergeAllowed = true;
    friend bool operator==(const SubtitleMaterial &, const SubtitleMaterial &) = default;
};
