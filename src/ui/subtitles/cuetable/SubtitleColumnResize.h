#pragma once

#include "app/SubtitleColumnWidths.h"

#include <optional>

// What dragging one of the cue table's four column handles does to the
// stored widths. Pure: the header reads the stored record when a drag
// begins and writes each result back through the application model.
namespace subtitlecolumnresize {

enum class Handle {
    time,                // between the times and the text
    charCount,           // between the text and the character count
    statisticsBoundary,  // between the two statistics columns; keeps their sum
    action,              // before the actions
};

// The width a drag of `handle` starts from.
double startValue(Handle handle, const SubtitleColumnWidths &stored);

// `stored` with the one or two widths the handle moves, `distance` points to
// the right of where the drag began; the other fields stay. The boundary
// between the statistics columns also needs the characters-per-second width
// at the start of the drag (the stored one when absent).
SubtitleColumnWidths apply(Handle handle, const SubtitleColumnWidths &stored, double start, double distance,
                           std::optional<double> startCharsPerSecond = std::nullopt);

} // namespace subtitlecolumnresize
