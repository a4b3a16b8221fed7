/*
 * Draws a ring, a dot when current and a text beside them. A click does not change current_; it
 * only emits the base class's clicked signal, and the choice moves once the owner calls
 * setCurrent, which asks for a repaint.
 */
#include "ui/widgets/RadioLabel.h"

#include "app/ThemePalette.h"
#include "ui/widgets/ViewStyle.h"

#include <QPainter>

namespace {

constexpr qreal ring = 14;
constexpr qreal ringLine = 1.5;
constexpr qreal dotInset = 3.5;
constexpr int gap = 7;

} // namespace

RadioLabel::RadioLabel(const QString &text, QWidget *parent) : QAbstractButton(parent)
{
    setText(text);
    setFont(viewstyle::systemFont(12));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void RadioLabel::setCurrent(bool current)
{
    if (current_ == current)
        return;
    current_ = current;
    update();
}

QSize RadioLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    // With a 50 px text the width is 14 + 7 + 50 + 1 = 72; the height is at least 14 + 2 = 16.
    return {int(ring) + gap + metrics.horizontalAdvance(text()) + 1, std::max(int(ring), metrics.height()) + 2};
}

void RadioLabel::paintEvent(QPaintEvent *)
{
    const ThemePalette &theme = ThemePalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.4);
    const QRectF circle(0, (height() - ring) / 2.0, ring, ring);
    const QColor tint = current_ ? theme.accent : theme.border;
    painter.setPen(QPen(tint, ringLine));
    painter.setBrush(Qt::NoBrush);
    const qreal half = ringLine / 2.0;
    // The pen straddles its path, so insetting by half its width, 0.75, keeps the stroke inside
    // the 14 px circle.
    painter.drawEllipse(circle.adjusted(half, half, -half, -half));
    if (current_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.accent);
        // Leaves a dot 14 - 2 * 3.5 = 7 px across.
        painter.drawEllipse(circle.adjusted(dotInset, dotInset, -dotInset, -dotInset));
    }
    painter.setPen(theme.textPrimary);
    painter.setFont(font());
    const QRect textArea(int(ring) + gap, 0, width() - int(ring) - gap, height());
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus()) {
        painter.setPen(QPen(theme.accent, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}
