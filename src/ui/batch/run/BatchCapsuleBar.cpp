/*
 * Paints a progress bar whose filled part slides to each new value. setFraction keeps the goal in
 * target_ and runs the animation, which writes shown_ through the shownFraction property; each
 * write schedules a repaint that draws shown_.
 */
#include "ui/batch/run/BatchCapsuleBar.h"

#include "ui/batch/tabkit/BatchListRules.h"
#include "ui/batch/tabkit/BatchTabStyle.h"

#include <QPainter>
#include <QPropertyAnimation>

BatchCapsuleBar::BatchCapsuleBar(int height, QWidget *parent)
    : QWidget(parent), animation_(new QPropertyAnimation(this, "shownFraction", this))
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    animation_->setDuration(200);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
}

void BatchCapsuleBar::setFraction(double fraction)
{
    const double clamped = BatchListRules::clampedFraction(fraction);
    // Compared with the goal, not the shown value, so repeating a fraction in mid-slide does not
    // restart the animation.
    if (clamped == target_)
        return;
    target_ = clamped;
    animation_->stop();
    // Starts from what is on screen, so a change during a slide continues without a jump.
    animation_->setStartValue(shown_);
    animation_->setEndValue(qreal(clamped));
    animation_->start();
}

void BatchCapsuleBar::setShownFraction(qreal value)
{
    shown_ = value;
    update();
}

void BatchCapsuleBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette &colors = batchstyle::palette();
    const QRectF track = rect();
    const qreal radius = track.height() / 2;
    viewstyle::fillRounded(painter, track, radius, colors.separator);
    const qreal filled = track.width() * shown_;
    if (filled > 0)
        viewstyle::fillRounded(painter, QRectF(0, 0, filled, track.height()), radius, colors.accent);
}
