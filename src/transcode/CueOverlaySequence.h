#pragma once

#include "transcode/SubtitleVideoComposition.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QtGlobal>

// The cue layers of a rendering flattened into one sequence of same-size
// images, each shown for a stretch of the timeline: ffmpeg reads it through
// its concat demuxer and draws it with one overlay, however many cues there
// are. Where cues overlap, their bitmaps are stacked into one image in
// layer order, as separate layers would show them; between cues a clear
// image is shown. The images cover only the band of the frame that any cue
// ever inks, so the per-frame blending stays small.
class CueOverlaySequence {
public:
    struct Entry {
        qsizetype image = 0; // index into `images()`
        qint64 startMicros = 0;
        qint64 endMicros = 0;
        bool operator==(const Entry &) const = default;
    };

    // The sequence for a rendering whose timeline lasts `duration` seconds.
    static CueOverlaySequence plan(const SubtitleVideoComposition &rendering, double duration);
    // The same with each layer's inked rectangle (frame coordinates) given;
    // a layer that inks nothing is left out.
    static CueOverlaySequence plan(const SubtitleVideoComposition &rendering, double duration,
                                   const QList<QRect> &inkRects);
    // Where each layer's bitmap can hold visible pixels, in frame coordinates.
    static QList<QRect> inkRects(const SubtitleVideoComposition &rendering);

    // True when no cue is ever shown: nothing to overlay.
    bool isEmpty() const { return images_.size() <= 1; }
    // The part of the frame the images cover (y down, inside the frame);
    // they are drawn there.
    QRect band() const { return band_; }
    // Per image, the layers stacked in it, bottom first; image 0 is clear.
    const QList<QList<qsizetype>> &images() const { return images_; }
    // Back to back from 0 to the end of the timeline.
    const QList<Entry> &entries() const { return entries_; }

    // The images as files (in parallel) and the ffconcat list naming them,
    // all in `folder`; returns the list's path. Throws
    // TranscodeError::exportFailed when a file cannot be written.
    QString write(const SubtitleVideoComposition &rendering, const QString &folder) const;

    // The ffconcat list. Every image is read with a microsecond time base so
    // a change falls on the exact time, not on a 1/25 s grid; the last image
    // is named once more at the end of the timeline.
    QString concatList() const;
    static QString imageFileName(qsizetype image);

    // One image: the layers stacked onto a clear `band`-sized bitmap.
    QImage composeImage(const SubtitleVideoComposition &rendering, qsizetype image) const;

private:
    QRect band_;
    QList<QList<qsizetype>> images_;
    QList<Entry> entries_;
};
