#pragma once

#include <string>
#include <string_view>

struct AVFormatContext;

// A media file's report in the JSON shape ffprobe prints for
// "-print_format json -show_format -show_streams", holding the fields the
// media area reads: per stream its index, codec, type, picture size,
// channels, bit rate, frame rate, tags, disposition and side data; for the
// container its demuxer name, duration, size and bit rate. Fields ffprobe
// leaves out (unknown values) are left out the same way, and strings are
// checked and replaced as ffprobe checks them, so both reports decode to
// the same values; only a length the container does not state is measured
// here, as the ffprobe path measures it after its report.
namespace ProbeReport {

struct Outcome {
    bool ok = false;
    std::string text; // the JSON report, or why there is none
};

// Opens the file (a regular file only, through the "file" protocol and the
// demuxers that read no other files), reads its stream information and
// writes the report.
Outcome probeFile(std::string_view absolutePath);

// The report of an opened, analysed file. A length the container does not
// state is measured after the streams are written, reading on to the end.
std::string reportOf(AVFormatContext *context);

} // namespace ProbeReport
