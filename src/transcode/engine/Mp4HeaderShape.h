#pragma once

#include "transcode/engine/OutputCheck.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The streams and length of an MP4 or QuickTime file read from its header
// boxes alone. Opening such a file with libavformat builds an index entry
// for every sample of every track, which on a long file cost a remux about
// as much as a tenth of its copying; the check needs none of it.
//
// Streams are numbered as libavformat numbers them (one per track, in
// order). Whatever the reader is not sure to read as libavformat would (a
// fragmented file, a track without samples or length, a picture codec
// outside the common ones, a damaged box) gives nothing, and the caller
// asks libavformat instead.
namespace Mp4HeaderShape {

std::optional<OutputCheck::Shape> read(const QString &absolutePath);

// The same from the bytes of a movie ("moov") box, header included.
std::optional<OutputCheck::Shape> parse(const QByteArray &movieBox);

} // namespace Mp4HeaderShape
