#pragma once

#include "app/SubtitleLayoutMetrics.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

// What the cue table's header and rows share while they paint: the fonts of
// a density with their line heights, one-line elided text and tinted
// symbols kept once drawn.
namespace cuetablepainting {

// The text column never gets less than this.
inline constexpr double minimumTextWidth = 180;

struct Fonts {
    QFont body;
    QFont translated;
    QFont meta;             // monospaced: number and times
    QFont metaProportional; // the two counts
    QFont header;           // semibold
    double bodyLine = 0;
    double translatedLine = 0;
    double metaLine = 0;
    double headerLine = 0;
};

// Built once per density and interface font; main thread only.
const Fonts &fonts(const SubtitleLayoutMetrics &metrics);

// One line in `box`, vertically centred. Text that does not fit is first
// drawn smaller, down to `minimumScale` of the font's size, and then cut
// with an ellipsis at the end.
void drawLine(QPainter &painter, const QRectF &box, const QFont &font, const QColor &color, const QString &text,
              Qt::Alignment horizontal, double minimumScale = 1);
// The scale (minimumScale…1) at which `text` fits `width` in `font`.
double fittingScale(const QFont &font, const QString &text, double width, double minimumScale);
// A bundled symbol `side` points square, centred in `box`.
void drawSymbol(QPainter &painter, const QRectF &box, const QString &name, const QColor &color, double side);
QIcon symbolIcon(const QString &name, const QColor &color);

} // namespace cuetablepainting
