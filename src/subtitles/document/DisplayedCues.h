#pragma once

#include "subtitles/text/BilingualDisplayMode.h"
#include "subtitles/text/SubtitleCue.h"

#include <QList>

#include <optional>

// What the burn style reads of the document it styles: the cues, which of
// their texts are shown, and which cue shows at a moment.
class DisplayedCues {
public:
    virtual ~DisplayedCues() = default;

    // Document order.
    virtual const QList<SubtitleCue> &cues() const = 0;
    virtual BilingualDisplayMode bilingualDisplayMode() const = 0;
    // The first cue with start <= seconds < end.
    virtual std::optional<qsizetype> cueIndex(double seconds) const = 0;
};
