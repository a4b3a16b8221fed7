#pragma once

#include "media/MediaMetadata.h"
#include "services/LocalizedMessage.h"
#include "transcode/common/TranscodeOperation.h"

#include <optional>

// The source's streams a job's output will not carry, in words for its row
// before, during and after the run: the tracks a copy was told to leave,
// the subtitles the container cannot hold, the subtitle tracks a soft track
// or a burn takes the place of. Empty when nothing is left out or the
// source's streams are not known.
namespace LeftOutStreams {

LocalizedMessage notice(const TranscodeOperation &operation, const std::optional<MediaMetadata> &metadata);

} // namespace LeftOutStreams
