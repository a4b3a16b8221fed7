#pragma once

#include "services/LocalizedMessage.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// What an ffmpeg run's output must hold before it is called done: ffmpeg
// exits 0 for an export that wrote no picture (a seek past the only
// keyframe) or for a source that ended early (truncated while read).
namespace OutputCheck {

// Seconds on a file's timeline.
struct Interval {
    double start = 0;
    double end = 0;
    bool operator==(const Interval &) const = default;
};

struct Shape {
    bool hasVideo = false; // a picture stream that is not cover art
    bool hasAudio = false;
    double duration = 0;   // seconds; 0 when unknown
    QList<int> videoStreams; // their indices in the file
    QList<int> audioStreams;
    QList<int> hevcVideoStreams; // the picture streams coded in HEVC
    // Where each picture, sound and subtitle stream starts and ends, for
    // the streams whose own length the file tells (a sound track may stop
    // before the picture, a subtitle track run past both).
    QHash<int, Interval> streamTimes;
    // Where the file's timeline starts (the earliest stream; a transport
    // stream's clock rarely starts at 0); 0 when unknown.
    double startTime = 0;
    // Expected only: how many seconds the first picture must start after
    // the first sound, within `syncTolerance`; nothing skips the check.
    std::optional<double> pictureStartAfterSound;
    // Expected only: the most seconds the output may last, give or take a
    // second (a track that runs on past the source's picture and sound
    // makes the whole file that long); nothing leaves it unchecked.
    std::optional<double> longestDuration;
};

// How far the picture may start from where it should against the sound:
// two frames and a half at 25 fps.
inline constexpr double syncTolerance = 0.1;

// What a run that keeps these streams of `source` (all when empty), over
// `trim` (the whole source when nothing), should write: its length is what
// the kept streams themselves hold inside the trim, so a file whose sound
// is shorter than its picture is not taken for a truncated one.
Shape expectedFrom(const std::optional<Shape> &source, const QList<int> &keptStreams,
                   std::optional<Interval> trim);

// The file's streams and duration read in-process; nothing when it cannot
// be read as media.
std::optional<Shape> read(const QString &absolutePath);

// How far a duration may miss: 2 % or a few frames, whichever is more.
double tolerance(double expectedSeconds);

// "00:27.9", "1:02:03.4": precise enough that two lengths further apart
// than the tolerance never read alike.
QString lengthText(double seconds);

// Nothing when `output` holds what `expected` asks (streams it should have,
// not shorter than the expected duration by more than the tolerance, when
// both are known; a stream copy may start at an earlier keyframe and run
// longer, unless a longest duration is asked; picture and sound starting as
// far apart as asked, when asked);
// otherwise the user-facing reason.
std::optional<LocalizedMessage> mismatch(const Shape &expected, const QString &outputPath);

// What the check of an output found: a reason to refuse it, or, for an
// output taken, whether its length was left unchecked because neither the
// source's expected length nor the output's own is known.
struct Verdict {
    std::optional<LocalizedMessage> mismatch;
    bool lengthUnchecked = false;
};
Verdict check(const Shape &expected, const QString &outputPath);

// Said beside "done" for an output whose length could not be checked.
LocalizedMessage uncheckedLengthNotice();

LocalizedMessage missingVideoMessage();

} // namespace OutputCheck
