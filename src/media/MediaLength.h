#pragma once

struct AVFormatContext;

// How long a media file lasts. A container written to a pipe (as recorders
// and stream captures write Matroska and WebM) states no length; it is then
// measured from the packets themselves, so every reader of a file's length
// (the probes, the checks of an export's output) gets one instead of 0,
// which reads as "unknown" and bounds nothing.
//
// Plain C++ over FFmpeg's libraries: the probe helper uses it too.
namespace MediaLength {

// Seconds from the start of the file's timeline to the end of its last
// picture or sound packet, read from the packets near the end of the file
// (the whole file when its demuxer cannot start in the middle); 0 when no
// packet carries a time. Reads on through the context: afterwards it is at
// the end of the file.
double measured(AVFormatContext *context);

// The length the container states, else the measured one; 0 when neither
// is known.
double of(AVFormatContext *context);

} // namespace MediaLength
