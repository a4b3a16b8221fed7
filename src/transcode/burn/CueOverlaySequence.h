#pragma once

#include "transcode/burn/SubtitleVideoComposition.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <functional>

// The cue layers of a rendering flattened into one sequence of same-size
// images, each shown for a stretch of the timeline, so that ffmpeg draws
// them with one overlay however many cues there are. Where cues overlap,
// their bitmaps are stacked into one image in layer order, as separate
// layers would show them; between cues a clear image is shown. The images
// cover only the band of the frame that any cue ever inks, so the
// per-frame blending stays small.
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
    // they are drawn there. Its corner and sides are even, so the pictures'
    // halved colour planes line up with the frame's.
    QRect band() const { return band_; }
    // Per image, the layers stacked in it, bottom first; image 0 is clear.
    const QList<QList<qsizetype>> &images() const { return images_; }
    // Back to back from 0 to the end of the timeline.
    const QList<Entry> &entries() const { return entries_; }
    // Where a layer inks the frame (inside the band), empty for a layer
    // left out.
    QRect layerInk(qsizetype layer) const { return inks_.value(layer); }

    // The part `area` (frame coordinates, inside the band) of one image:
    // its layers' bitmaps stacked onto a clear bitmap, each given by
    // `layerImage` as the part of its bitmap inside `layerInk`.
    using LayerImage = std::function<QImage(qsizetype layer)>;
    QImage composeImage(qsizetype image, const QRect &area, const LayerImage &layerImage) const;
    // The whole image, drawing its layers.
    QImage composeImage(const SubtitleVideoComposition &rendering, qsizetype image) const;
    // The inked part of a layer's bitmap, as `composeImage` takes it.
    QImage layerInkImage(const SubtitleVideoComposition &rendering, qsizetype layer) const;

private:
    QRect band_;
    QList<QList<qsizetype>> images_;
    QList<Entry> entries_;
    QList<QRect> inks_;
};
