#pragma once

#include <malloc.h>

namespace AllocatorTuning {

// Media work frees and allocates the same few megabytes over and over: an
// MP4 header's sample tables while checking a remux, a cue's bitmaps while
// burning, a probe's buffers file after file. By default the allocator hands
// such memory back to the system after each use and the next use pays the
// page faults again, which made reading a long MP4's header four times
// slower. Both thresholds are set because setting the trim threshold alone
// fixes the mapping threshold at 128 KiB, and mapping and unmapping every
// larger buffer costs more still. Call once, before any threads start.
inline void keepFreedMemoryForReuse()
{
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

} // namespace AllocatorTuning
