#pragma once

#include "ui/batch/BatchListRules.h"
#include "ui/batch/BatchTabStyle.h"

#include <QPainter>

// What the rows of the batch list and of the queue window draw alike.
namespace batchrows {

inline QFont badgeFont()
{
    return viewstyle::systemFont(9, QFont::DemiBold);
}

// A badge: its text in its colour on a rounded fill of the same colour.
inline void drawBadge(QPainter &painter, const QRect &rect, const BatchListRules::Badge &badge)
{
    painter.setRenderHint(QPainter::Antialiasing);
    viewstyle::fillRounded(painter, rect, 3, viewstyle::withAlpha(badge.color, badge.fillOpacity));
    painter.setFont(badgeFont());
    painter.setPen(badge.color);
    painter.drawText(rect, Qt::AlignCenter, badge.text);
}

// A capsule progress bar, filled to the clamped fraction.
inline void drawBar(QPainter &painter, const QRectF &rect, double fraction, const QColor &tint)
{
    const ThemePalette &colors = batchstyle::palette();
    painter.setRenderHint(QPainter::Antialiasing);
    viewstyle::fillRounded(painter, rect, rect.height() / 2, colors.separator);
    const double filled = rect.width() * BatchListRules::clampedFraction(fraction);
    if (filled > 0)
        viewstyle::fillRounded(painter, QRectF(rect.left(), rect.top(), filled, rect.height()), rect.height() / 2,
                               tint);
}

} // namespace batchrows
