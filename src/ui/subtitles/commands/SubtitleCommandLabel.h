#pragma once

#include "app/SubtitleLayoutMetrics.h"

#include <QColor>
#include <QSizeF>
#include <QString>

class QPainter;
class QRectF;

// The icon-and-title look every flat command of the subtitle editor shares:
// a symbol, the title and, on menus, a small down chevron, in one tint,
// padded, over a rounded highlight. It takes its ideal size: a title is never
// truncated, however narrow the container.
struct SubtitleCommandLabel {
    QString icon;
    QString title;
    SubtitleLayoutMetrics metrics;
    QColor tint;
    bool showsMenuChevron = false;
    bool isHighlighted = false;

    // The padded size.
    QSizeF idealSize() const;
    // Draws the label centred in `rect`, the highlight filling all of it.
    void paint(QPainter &painter, const QRectF &rect) const;

    static constexpr double chevronScale = 0.72;
    static constexpr double chevronOpacity = 0.7;
    static constexpr double highlightOpacity = 0.5;
    static constexpr double cornerRadius = 6;
};
