/*
 * Fills the whole widget with a rounded shape and strokes the border over it in a second step.
 */
#include "ui/convert/RoundedPanel.h"

#include "ui/convert/ColorRole.h"

#include <QPainter>
#include <QPainterPath>

namespace convertui {

RoundedPanel::RoundedPanel(qreal cornerRadius, QWidget *parent)
    : QWidget(parent), cornerRadius_(cornerRadius)
{
}

void RoundedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect());
    QPainterPath path;
    path.addRoundedRect(outer, cornerRadius_, cornerRadius_);
    painter.fillPath(path, color(&ThemePalette::panel));
    painter.setPen(QPen(color(&ThemePalette::separator), 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen straddles its path, so the half-pixel inset keeps the stroke inside the
    // widget; a radius of 10 becomes 9.5 to follow the same curve.
    painter.drawRoundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius_ - 0.5, cornerRadius_ - 0.5);
}

} // namespace convertui
