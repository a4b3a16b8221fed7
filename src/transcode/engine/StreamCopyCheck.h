#pragma once

#include "media/MediaMetadata.h"
#include "media/RemuxCapability.h"
#include "transcode/engine/VideoEncoder.h"

#include <QList>
#include <QString>

#include <optional>

class TranscodeEngine;

// Whether a remux that copies every stream of the file ("-map 0") fits the
// container: video and audio through the engine's tables, then each
// subtitle stream, so a subtitle format the container cannot hold is
// refused up front instead of by the muxer.
RemuxCapability streamCopyCapability(const TranscodeEngine &engine, const MediaMetadata &metadata,
                                     const QString &container);

// The streams to copy when a compression to `encoder` may leave a file as
// it is (one already within its size cap): its picture is already in that
// codec and its sound in AAC, as a compression writes them, no new height
// is asked for and the container takes both. Then the picture, every
// sound and every subtitle track the container holds; otherwise nothing,
// and the file is re-encoded. A file in another
// codec is never handed back in it, whatever its size.
std::optional<QList<int>> streamsKeptAsTheyAre(const TranscodeEngine &engine, const MediaMetadata &metadata,
                                               VideoEncoder encoder, std::optional<int> targetHeight,
                                               const QString &container);
