#pragma once

#include "transcode/burn/CueOverlaySequence.h"
#include "transcode/burn/SubtitleVideoComposition.h"

#include <QByteArray>
#include <QList>
#include <QSize>

#include <atomic>
#include <functional>

// The cue images of a burn as one stream of timed pictures that ffmpeg
// reads as the overlay's input: NUT holding raw yuva420p pictures of the
// sequence's band, each stamped with its start in microseconds, so a
// change falls on its exact time. Nothing is written to disk and nothing
// is compressed: the pictures are made in time order while ffmpeg already
// decodes and encodes, each cue drawn once however many pictures show it,
// and ffmpeg blends them without decoding or converting anything.
class CueImageStream {
public:
    CueImageStream(SubtitleVideoComposition rendering, CueOverlaySequence sequence);

    // One picture of the stream: `image` of the sequence from `startMicros`
    // for `durationMicros`. The sequence's entries, then the last image once
    // more at the end of the timeline: the overlay lets the picture through
    // untouched once this stream has ended, and a stream that ended sooner
    // than the picture would drop the last image early.
    struct Picture {
        qsizetype image = 0;
        qint64 startMicros = 0;
        qint64 durationMicros = 0;
        bool operator==(const Picture &) const = default;
    };
    const QList<Picture> &pictures() const { return pictures_; }

    // One image of the sequence as a packed yuva420p picture (Y, U, V,
    // then alpha), its colours un-premultiplied as ffmpeg expects.
    QByteArray picture(qsizetype image) const;

    // Writes the whole stream through `write`, which takes a block of
    // bytes and returns false to stop. Stops early, returning false, when
    // `write` refuses or `stop` is set; true once everything was written.
    using Sink = std::function<bool(const uint8_t *data, int size)>;
    bool writeTo(const Sink &write, const std::atomic<bool> &stop) const;

private:
    QByteArray picture(qsizetype image, const CueOverlaySequence::LayerImage &layerImage) const;

    SubtitleVideoComposition rendering_;
    CueOverlaySequence sequence_;
    QList<Picture> pictures_;
};
