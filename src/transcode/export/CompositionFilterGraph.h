#pragma once

#include "transcode/export/EditComposition.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// The ffmpeg inputs and filter graph that play a composition: each kept
// range trimmed out of the source (trim / atrim, timestamps restarted with
// setpts / asetpts, a stream that starts inside the range padded in front
// with black or silence so picture and sound keep their source times, and
// one that ends inside it padded behind up to where the other ends), the
// ranges joined with concat, the sound through the mix's volume, and the
// picture optionally scaled and overlaid with a timed image stream.
// Nothing from outside enters the graph text: paths travel as separate
// "-i" arguments and the graph holds only numbers and our own labels.
//
// Ranges that follow each other in source order share one input; a range
// that starts before the previous one ends (out of order, or overlapping),
// or far after it, opens the source again seeked to its start (or read from
// the file's start while that lies before a stream's first frame), so no
// input has to hold decoded pictures for a later part of the timeline and
// long removed stretches are skipped instead of decoded.
//
// A composition that keeps the whole source in one range is played as the
// file is: no trim, no concat, and a stream nothing is done to is mapped
// straight from the input, so the run is the plain encode of the file.
namespace CompositionFilterGraph {

struct Options {
    // Picture size after the cut; nothing keeps the upright source size.
    std::optional<QSize> scaledSize;
    // A NUT stream of timed images (a named pipe) drawn over the picture
    // (after scaling) at the corner of `overlayBand` (y down).
    std::optional<QString> overlayStreamPath;
    QRect overlayBand;
    // Appended last to the picture chain (pixel format, hardware upload).
    QStringList finalVideoFilters;
    // Every input is read from its start (no "-ss"): slower, but a seek can
    // land past the only keyframe and leave no picture.
    bool decodeFromStart = false;
};

struct Graph {
    QStringList inputArguments; // every "-i" with its input options, in input order
    QString filterGraph;        // the "-filter_complex" text; empty when no stream is filtered
    QStringList mapArguments;   // "-map" "[v]" "-map" "[a]" (or "0:<index>") for the streams there are
};

// A gap between two ranges beyond which the later one seeks instead of
// decoding through the gap.
inline constexpr qint64 reopenGapTicks = 30 * EditComposition::timescale;
// At most this many inputs are opened for gaps; ranges out of order always
// get their own.
inline constexpr int maximumGapInputs = 16;
// How much earlier than a range a source is seeked whose container has no
// index of keyframes (a transport stream): there a seek lands on any
// frame, and the pictures up to the next keyframe never decode, so the
// picture would start late by up to a group of pictures. The trim drops
// what the earlier seek decodes.
inline constexpr qint64 seekPrerollTicks = 10 * EditComposition::timescale;
// Whether the source's container is such a one.
bool seeksOntoAnyFrame(const EditComposition &composition);

// A stream starting less than this after a range's start is not padded:
// the first picture of many files sits a frame or two after the sound (the
// reordering delay of its coder), too little to see against the sound, and
// a black frame in front of every cut would be seen.
inline constexpr qint64 minimumLeadTicks = EditComposition::timescale / 10;

Graph build(const EditComposition &composition, const Options &options);

// Whether the composition is one range from the source's start to its end
// (within a tick), so the source's own timestamps and frame rate can pass
// unchanged.
bool keepsWholeSource(const EditComposition &composition);

// Groups the segments into runs read by one input each: the index of the
// first segment of every run.
QList<qsizetype> runStarts(const QList<EditComposition::Segment> &segments);

// The size a picture is encoded at: each side made even (rounded down,
// at least 2), as 4:2:0 encoders require.
QSize encodableSize(QSize size);

// Seconds as ffmpeg reads them, C locale, microsecond precision.
QString seconds(double value);

} // namespace CompositionFilterGraph
