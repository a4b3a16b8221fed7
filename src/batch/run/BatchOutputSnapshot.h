#pragma once

#include "batch/common/BatchSubtitleTypes.h"

#include <QString>

// Everything that decides one video's outputs in a run: the settings as
// they stood when its prepare started, and the subtitle file that prepare
// wrote. The burn works from this alone, so a setting changed meanwhile
// reaches the videos whose prepare has not started, never half of one.
// A video the run burns without preparing it is burned from the settings
// the run started with: its prepared subtitle was found under those.
struct BatchOutputSnapshot {
    BatchSubtitleStyle style;
    // The subtitle mode really produced (the style's effective mode).
    BilingualDisplayMode mode = BilingualDisplayMode::translatedOnly;
    // The main subtitle file the prepare placed; empty before it did (and
    // for a video not prepared in this run).
    QString subtitlePath;

    static BatchOutputSnapshot of(const BatchSubtitleStyle &style)
    {
        return BatchOutputSnapshot{style, style.effectiveSubtitleMode(), QString()};
    }

    friend bool operator==(const BatchOutputSnapshot &, const BatchOutputSnapshot &) = default;
};
