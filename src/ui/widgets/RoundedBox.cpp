/*
 * Paints a rounded fill with an optional outline, from fixed colours or from palette members
 * looked up at each paint. The role pointers choose between the two, and an invalid outline colour
 * means no outline.
 */
#include "ui/widgets/RoundedBox.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

RoundedBox::RoundedBox(qreal radius, const QColor &fill, const QColor &outline, QWidget *parent)
    : QWidget(parent), radius_(radius), fill_(fill), outline_(outline)
{
    column();
}

RoundedBox::RoundedBox(qreal radius, ColorRole fill, ColorRole outline, QWidget *parent)
    : QWidget(parent), radius_(radius), fillRole_(fill), outlineRole_(outline)
{
}

void RoundedBox::setDashedOutline(bool dashed)
{
    if (dashed_ == dashed)
        return;
    dashed_ = dashed;
    update();
}

QVBoxLayout *RoundedBox::column()
{
    if (!column_) {
        // The layout installs itself on the box, and a widget holds only one, so column() must not
        // follow a layout set by other means.
        column_ = new QVBoxLayout(this);
        column_->setContentsMargins(0, 0, 0, 0);
        column_->setSpacing(0);
    }
    return column_;
}

void RoundedBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool followsPalette = fillRole_ != nullptr;
    const QColor fill = followsPalette ? ThemePalette::current().*fillRole_ : fill_;
    const QColor outline = outlineRole_ ? ThemePalette::current().*outlineRole_ : outline_;
    // A 1 px pen covers half a pixel on each side of its path: on a 40 px box the path runs from
    // 0.5 to 39.5 and the stroke from 0 to 40.
    const qreal inset = outline.isValid() ? 0.5 : 0.0;
    const QRectF outer = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(outer.adjusted(inset, inset, -inset, -inset), radius_ - inset, radius_ - inset);
    if (followsPalette) {
        QPainterPath whole;
        whole.addRoundedRect(outer, radius_, radius_);
        painter.fillPath(whole, fill);
    } else {
        painter.fillPath(shape, fill);
    }
    if (outline.isValid()) {
        QPen pen(outline, 1);
        if (dashed_)
            pen.setDashPattern({5, 4});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
}
