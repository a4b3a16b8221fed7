#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

// The drawings in the home cards' wells: plain shapes, symbols and texts in
// the current palette's colours (and a few fixed ones), laid out in
// whatever space the well gives. No state, no animation.
namespace HomeIllustrations {

// A file sheet whose top-right corner is cut off (the fold is 30 % of the
// width) and whose other corners are rounded with radius 7.
QPainterPath foldedCorner(const QRectF &rect);

// A container change with a size comparison.
void drawConvert(QPainter &painter, const QRectF &space);
// A video frame with bilingual subtitles above a waveform timeline.
void drawSubtitle(QPainter &painter, const QRectF &space);
// A folder of four videos moving through the batch steps.
void drawBatch(QPainter &painter, const QRectF &space);

// The widths of the four cue blocks under the waveform for a row `width`
// wide: 3u, 4u, 3u and 2u with u = (width − 12) / 12, never below 0.
QList<qreal> cueBlockWidths(qreal width);

} // namespace HomeIllustrations
