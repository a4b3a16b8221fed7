#pragma once

#include <QList>
#include <QString>

#include <optional>

// What an ffmpeg run's output must hold before it is called done: ffmpeg
// exits 0 for an export that wrote no picture (a seek past the only
// keyframe) or for a source that ended early (truncated while read).
namespace OutputCheck {

struct Shape {
    bool hasVideo = false; // a picture stream that is not cover art
    bool hasAudio = false;
    double duration = 0;   // seconds; 0 when unknown
    QList<int> videoStreams; // their indices in the file
    QList<int> audioStreams;
    QList<int> hevcVideoStreams; // the picture streams coded in HEVC
};

// What a run that keeps these streams of `source` (all when empty), over
// `seconds` (the whole source when nothing), should write.
Shape expectedFrom(const std::optional<Shape> &source, const QList<int> &keptStreams,
                   std::optional<double> seconds);

// The file's streams and duration read in-process; nothing when it cannot
// be read as media.
std::optional<Shape> read(const QString &absolutePath);

// How far a duration may miss: 2 % or a few frames, whichever is more.
double tolerance(double expectedSeconds);

// Nothing when `output` holds what `expected` asks (streams it should have,
// not shorter than the expected duration by more than the tolerance, when
// both are known; a stream copy may start at an earlier keyframe and run
// longer); otherwise the user-facing reason.
std::optional<QString> mismatch(const Shape &expected, const QString &outputPath);

QString missingVideoMessage();

} // namespace OutputCheck
