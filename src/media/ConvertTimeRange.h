#pragma once

// The trim range of a lossless remux, in seconds. `start` is the keyframe
// the cut really begins on; `requestedStart` is what the user chose, kept to
// show how much earlier the cut begins.
struct ConvertTimeRange {
    double start = 0;
    double end = 0;
    double requestedStart = 0;

    bool operator==(const ConvertTimeRange &) const = default;
};
