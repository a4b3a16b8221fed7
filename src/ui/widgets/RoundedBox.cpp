#include "ui/widgets/RoundedBox.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

RoundedBox::RoundedBox(qreal radius, const QColor &fill, const QColor &outline, QWidget *parent)
    : QWidget(parent), radius_(radius), fill_(fill), outline_(outline), column_(new QVBoxLayout(this))
{
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
}

void RoundedBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = outline_.isValid() ? 0.5 : 0.0;
    const QRectF shape = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(shape, radius_ - inset, radius_ - inset);
    painter.fillPath(path, fill_);
    if (outline_.isValid()) {
        painter.setPen(QPen(outline_, 1));
        painter.drawPath(path);
    }
}
