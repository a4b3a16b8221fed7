#pragma once

// What a cue tool opens on, read from the cue list's selection as it opens.
enum class CueToolOpening {
    allCues,      // nothing selected
    currentCue,   // one row: the current cue, where a "current and following" range starts
    selectedRows, // several rows: those rows
};
