#pragma once

// What fixing overlaps did: the cues it ended earlier, and the overlapping
// cues the gap would leave no time for.
struct OverlapFix {
    int adjusted = 0;
    int unadjusted = 0;
    friend bool operator==(const OverlapFix &, const OverlapFix &) = default;
};
