/*
 * Draws a faint ring with a brighter arc over it, and a timer advances the arc's angle and asks
 * for a repaint. The show and hide events start and stop that timer, so isSpinning() follows
 * visibility.
 */
#include "ui/widgets/BusySpinner.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int stepDegrees = 30;
// 360 / 30 gives 12 steps, so one turn takes 12 * 80 = 960 ms.
constexpr int stepMilliseconds = 80;

} // namespace

BusySpinner::BusySpinner(const QColor &color, int side, QWidget *parent)
    : QWidget(parent), color_(color), side_(side), timer_(new QTimer(this))
{
    setFixedSize(side_, side_);
    setAttribute(Qt::WA_TranslucentBackground);
    timer_->setInterval(stepMilliseconds);
    connect(timer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + stepDegrees) % 360;
        update();
    });
}

QSize BusySpinner::sizeHint() const { return {side_, side_}; }

bool BusySpinner::isSpinning() const { return timer_->isActive(); }

void BusySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = std::max(1.5, side_ / 8.0);
    // Inset by half the pen, as the stroke is centred on its path and would be clipped at the
    // edge. A side of 16 gives a pen of 2 and an inset of 1.
    const QRectF box = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    QColor track = color_;
    track.setAlphaF(track.alphaF() * 0.2f);
    painter.setPen(QPen(track, pen));
    painter.drawEllipse(box);
    painter.setPen(QPen(color_, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree, anticlockwise.
    painter.drawArc(box, -angle_ * 16, 100 * 16);
}

void BusySpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    timer_->start();
}

void BusySpinner::hideEvent(QHideEvent *event)
{
    timer_->stop();
    QWidget::hideEvent(event);
}
