#pragma once

#include "subtitles/text/SubtitleExportBitrateOption.h"
#include "ui/subtitles/state/SubtitlePanelState.h"

#include <QString>

#include <optional>

// How the export sheet's choices become the values of a burn-in export.
namespace SubtitleExportOptions {

// The bitrate a mode and its typed number ask for. A custom text counts
// only as a whole base-10 integer (one optional sign, ASCII digits, nothing
// else, no spaces) that fits 64 bits and is above 0; anything else leaves
// the choice to the encoder.
SubtitleExportBitrateOption bitrateOption(SubtitlePanelState::BitrateMode mode, const QString &customText);

// Why a custom bitrate cannot go out: a whole number above 0 (also one too
// long for 64 bits) outside what the encoder takes for the stream
// (SubtitleExportBitrateOption's ranges). None for any other mode or text:
// those leave the choice to the encoder.
std::optional<QString> bitrateRefusal(bool video, SubtitlePanelState::BitrateMode mode, const QString &customText);

// The output picture height of a resolution; none keeps the source's.
std::optional<double> targetHeight(SubtitlePanelState::ExportResolution resolution);

} // namespace SubtitleExportOptions
