#pragma once

#include "subtitles/text/SubtitleEmphasisStyle.h"
#include "subtitles/text/SubtitleExportBitrateOption.h"
#include "subtitles/text/SubtitleFontChoice.h"
#include "subtitles/text/TimedText.h"

#include <optional>

// The payload of a burn-in export.
struct SubtitleBurnPlan {
    // The subtitles to draw, in order.
    TimedTexts cues;
    double fontSize = 28;
    // Distance of the subtitle's bottom from the frame's bottom edge, as a
    // fraction of the frame height.
    double verticalPosition = 0.04;
    // Output frame height in pixels; absent keeps the source's size.
    std::optional<double> targetHeight;
    SubtitleExportBitrateOption videoBitrate = SubtitleExportBitrateOption::encoderDefault();
    SubtitleExportBitrateOption audioBitrate = SubtitleExportBitrateOption::encoderDefault();
    SubtitleFontChoice fontChoice = SubtitleFontChoice::bundled;
    SubtitleEmphasisStyle emphasis = SubtitleEmphasisStyle::whiteShadow;

    friend bool operator==(const SubtitleBurnPlan &, const SubtitleBurnPlan &) = default;
};
