#pragma once

#include "ui/batch/tabkit/BatchListRules.h"
#include "ui/batch/tabkit/BatchTabStyle.h"

#include <QPainter>

#include <algorithm>
#include <optional>

// What the rows of the batch list and of the queue window draw alike.
namespace batchrows {

inline QFont badgeFont()
{
    return viewstyle::systemFont(9, QFont::DemiBold);
}

inline QFont titleFont() { return viewstyle::systemFont(12); }
inline QFont infoFont() { return viewstyle::systemFont(10); }
inline QFont percentFont() { return viewstyle::systemFont(10); }

inline int badgeHeight()
{
    return QFontMetrics(badgeFont()).height() + 2;
}

// The line under the title: the size text, with room for a badge.
inline int infoLineHeight()
{
    return std::max(QFontMetrics(infoFont()).height(), badgeHeight());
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

// The active row's progress line: the bar, and its percentage at the end
// when the work knows how far it is (a faint empty bar when it does not).
inline void drawProgressLine(QPainter &painter, const QRect &line, std::optional<double> fraction)
{
    const ThemePalette &colors = batchstyle::palette();
    int barRight = line.right();
    if (fraction) {
        const QString percent = BatchListRules::percentText(*fraction);
        const int width = QFontMetrics(percentFont()).horizontalAdvance(percent);
        painter.setFont(percentFont());
        painter.setPen(colors.textQuaternary);
        painter.drawText(QRect(barRight - width + 1, line.top(), width, line.height()), Qt::AlignVCenter | Qt::AlignRight,
                         percent);
        barRight -= width + 6;
    }
    const QRectF bar(line.left(), line.center().y() - 2, barRight - line.left(), 4);
    painter.setOpacity(fraction ? 1.0 : 0.3);
    drawBar(painter, bar, fraction.value_or(0), colors.accent);
    painter.setOpacity(1.0);
}

} // namespace batchrows
