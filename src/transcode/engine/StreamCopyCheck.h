#pragma once

#include "media/MediaMetadata.h"
#include "media/RemuxCapability.h"

#include <QString>

class TranscodeEngine;

// Whether a remux that copies every stream of the file ("-map 0") fits the
// container: video and audio through the engine's tables, then each
// subtitle stream, so a subtitle format the container cannot hold is
// refused up front instead of by the muxer.
RemuxCapability streamCopyCapability(const TranscodeEngine &engine, const MediaMetadata &metadata,
                                     const QString &container);
