#pragma once

#include "sibling/contract/TesselWhisperContract.h"

#include <QList>

// Recognisers pad the end of the audio to their window (whisper.cpp to 30
// seconds), and a last segment can end in that padding, after the media has
// ended. A cue there would outlast the video in every export.
namespace SegmentsWithinMedia {

// Every segment (and word) ends by `mediaSeconds`; one that starts at or
// after it is dropped. A length that is not a positive number leaves the
// segments as they are.
QList<TesselWhisperContract::Segment> clamped(QList<TesselWhisperContract::Segment> segments, double mediaSeconds);

} // namespace SegmentsWithinMedia
