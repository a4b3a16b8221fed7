/*
 * Turns timed cue layers into back-to-back timeline entries that point at distinct stacks of
 * layers, and draws those stacks. Planning clips each layer's ink to the frame, unites the
 * rectangles into the band, and cuts the timeline wherever a cue starts or ends. Drawing relies on
 * the ink rectangles stored then, so it must be given the rendering that was planned: layer
 * numbers index its list.
 */
#include "transcode/burn/CueOverlaySequence.h"

#include "transcode/export/CompositionFilterGraph.h"
#include "transcode/burn/SubtitleBurnRenderer.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Whole microseconds let equal times compare equal, so boundaries merge exactly; 1.5 seconds
// becomes 1500000.
qint64 micros(double seconds)
{
    return std::llround(seconds * 1'000'000.0);
}

} // namespace

// Bounds come relative to each cue's own bitmap, so the corner of the layer's frame is added. The
// result keeps one rectangle per layer, in layer order, as `plan` pairs them by index.
QList<QRect> CueOverlaySequence::inkRects(const SubtitleVideoComposition &rendering)
{
    QList<QRect> rects;
    rects.reserve(rendering.layers.size());
    for (const SubtitleVideoComposition::CueLayer &layer : rendering.layers)
        rects << SubtitleBurnRenderer::cueInkBounds(layer.text, rendering.font, rendering.emphasis,
                                                    rendering.textWidth, rendering.margin)
                     .translated(layer.frame.topLeft());
    return rects;
}

CueOverlaySequence CueOverlaySequence::plan(const SubtitleVideoComposition &rendering, double duration)
{
    return plan(rendering, duration, inkRects(rendering));
}

CueOverlaySequence CueOverlaySequence::plan(const SubtitleVideoComposition &rendering, double duration,
                                            const QList<QRect> &inkRects)
{
    CueOverlaySequence sequence;
    // Image 0 exists even when nothing is shown; `isEmpty` counts on it.
    sequence.images_.append(QList<qsizetype>{});
    const qint64 end = micros(duration);
    const QRect picture(QPoint(0, 0), rendering.renderSize);
    QList<qsizetype> shownLayers;
    // Indexed by layer number, not by position among the shown layers; those left out keep an
    // empty rectangle.
    sequence.inks_.resize(rendering.layers.size());
    for (qsizetype layer = 0; layer < rendering.layers.size() && layer < inkRects.size(); ++layer) {
        const QRect ink = inkRects.at(layer).intersected(picture);
        if (ink.isEmpty())
            continue;
        shownLayers << layer;
        sequence.inks_[layer] = ink;
        sequence.band_ = sequence.band_.united(ink);
    }
    if (shownLayers.isEmpty() || end <= 0) {
        sequence.band_ = QRect();
        sequence.inks_.clear();
        return sequence;
    }
    // Even corner and sides, still inside the picture (whose sides are even).
    QRect &band = sequence.band_;
    // Moving the left or top edge keeps the opposite edge in place, so no ink is lost: left 101,
    // width 50 becomes left 100, width 51, then width 52.
    band.setLeft(band.left() - band.left() % 2);
    band.setTop(band.top() - band.top() % 2);
    band.setWidth(band.width() + band.width() % 2);
    band.setHeight(band.height() + band.height() % 2);
    band = band.intersected(QRect(QPoint(0, 0), CompositionFilterGraph::encodableSize(rendering.renderSize)));

    // Cues at 1–4 s and 3–6 s on a 10 s timeline give the cuts 0, 1, 3, 4, 6, 10 and the images 0,
    // 1, 2, 3, 0.
    QList<qint64> boundaries{0, end};
    for (qsizetype layer : shownLayers) {
        const SubtitleVideoComposition::CueLayer &cue = rendering.layers.at(layer);
        boundaries << std::clamp<qint64>(micros(cue.start), 0, end) << std::clamp<qint64>(micros(cue.end), 0, end);
    }
    std::sort(boundaries.begin(), boundaries.end());
    boundaries.erase(std::unique(boundaries.begin(), boundaries.end()), boundaries.end());

    // Keyed by the stack of layers, so a stack that returns later reuses its image.
    QHash<QList<qsizetype>, qsizetype> imageOf{{QList<qsizetype>{}, 0}};
    for (qsizetype i = 0; i + 1 < boundaries.size(); ++i) {
        const qint64 from = boundaries.at(i);
        const qint64 to = boundaries.at(i + 1);
        QList<qsizetype> shown;
        for (qsizetype layer : shownLayers) {
            const auto &cue = rendering.layers.at(layer);
            // The end is exclusive, so a cue ending at a cut is gone from the stretch after it. No
            // shown cue changes between two cuts, so testing `from` settles the whole stretch.
            if (micros(cue.start) <= from && micros(cue.end) > from)
                shown << layer;
        }
        auto found = imageOf.constFind(shown);
        qsizetype image = 0;
        if (found == imageOf.constEnd()) {
            image = sequence.images_.size();
            sequence.images_.append(shown);
            imageOf.insert(shown, image);
        } else {
            image = *found;
        }
        // A cue too short to last a microsecond adds a cut but is never shown; the equal stretches
        // around it are joined again.
        if (!sequence.entries_.isEmpty() && sequence.entries_.last().image == image)
            sequence.entries_.last().endMicros = to;
        else
            sequence.entries_.append({image, from, to});
    }
    return sequence;
}

QImage CueOverlaySequence::layerInkImage(const SubtitleVideoComposition &rendering, qsizetype layer) const
{
    const QRect ink = layerInk(layer);
    if (ink.isEmpty())
        return {};
    const SubtitleVideoComposition::CueLayer &cue = rendering.layers.at(layer);
    const SubtitleBurnRenderer::CueInk drawn = SubtitleBurnRenderer::renderCueInk(
        cue.text, rendering.font, rendering.emphasis, rendering.textWidth, rendering.margin);
    // From frame coordinates back to those of the cue's bitmap, which `drawn.bounds` uses.
    const QRect wanted = ink.translated(-cue.frame.topLeft());
    if (wanted == drawn.bounds)
        return drawn.image;
    // Cut by the picture's edge, or given a rectangle of its own.
    QImage part(wanted.size(), QImage::Format_ARGB32_Premultiplied);
    part.fill(Qt::transparent);
    QPainter painter(&part);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Ink drawn from x 8 but wanted from x 10 lands at -2, which cuts its first two columns.
    painter.drawImage(drawn.bounds.topLeft() - wanted.topLeft(), drawn.image);
    return part;
}

QImage CueOverlaySequence::composeImage(qsizetype image, const QRect &area, const LayerImage &layerImage) const
{
    QImage composed(area.size(), QImage::Format_ARGB32_Premultiplied);
    composed.fill(Qt::transparent);
    QPainter painter(&composed);
    // Later layers blend over earlier ones, so the stored order decides which cue lies on top.
    for (qsizetype layer : images_.at(image)) {
        const QRect ink = layerInk(layer);
        if (!ink.isEmpty())
            painter.drawImage(ink.topLeft() - area.topLeft(), layerImage(layer));
    }
    return composed;
}

QImage CueOverlaySequence::composeImage(const SubtitleVideoComposition &rendering, qsizetype image) const
{
    return composeImage(image, band_, [&](qsizetype layer) { return layerInkImage(rendering, layer); });
}
