/*
 * Paints a rounded outline in the colour that setColor() stores, and repaints when it is set.
 */
#include "ui/widgets/DropHighlight.h"

#include <QPainter>
#include <QPainterPath>

DropHighlight::DropHighlight(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dropHighlight"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAcceptDrops(false);
}

void DropHighlight::setColor(const QColor &color)
{
    color_ = color;
    update();
}

void DropHighlight::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke lies inside the border: inset by half the line width more.
    const qreal half = lineWidth / 2;
    // The path is the middle of the stroke: with inset 2 and half 1.5 it runs 3.5 from the edge,
    // so the stroke covers 2 to 5.
    const QRectF frame = QRectF(rect()).adjusted(inset + half, inset + half, -inset - half, -inset - half);
    QPainterPath path;
    // Half the line less, so the stroke's outer edge has the full corner radius.
    path.addRoundedRect(frame, cornerRadius - half, cornerRadius - half);
    painter.setPen(QPen(color_, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}
