/*
 * Paints the player's current frame on black, fitted with its proportions kept, and optionally
 * turned, rounded and covered by a layer. The setters only store a value and ask for a repaint;
 * paintEvent() reads them all together with the frame. A new frame or a change in the overlay
 * triggers the same repaint.
 */
#include "ui/playback/VideoFrameWidget.h"

#include "playback/MediaPlayer.h"
#include "ui/playback/PictureOverlay.h"

#include <QPainter>
#include <QPainterPath>

VideoFrameWidget::VideoFrameWidget(MediaPlayer &player, QWidget *parent)
    : QWidget(parent), player_(&player)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(&player, &MediaPlayer::frameChanged, this, qOverload<>(&QWidget::update));
}

// Centres the scaled frame: 1920x1080 in a 400x400 area at the origin becomes 400x225 at y 87. An
// empty frame or area gives a null rectangle.
QRect VideoFrameWidget::fittedRect(const QSize &frameSize, const QRect &area)
{
    if (frameSize.isEmpty() || area.isEmpty())
        return {};
    const QSize fitted = frameSize.scaled(area.size(), Qt::KeepAspectRatio);
    return QRect(area.x() + (area.width() - fitted.width()) / 2, area.y() + (area.height() - fitted.height()) / 2,
                 fitted.width(), fitted.height());
}

void VideoFrameWidget::setRotation(double degrees)
{
    if (degrees == rotation_)
        return;
    rotation_ = degrees;
    update();
}

// At 90 degrees a 300x200 widget yields a 200x300 rectangle starting at (-100, -150), which covers
// the widget once turned. Angles other than a quarter turn keep the widget's own sides.
QRectF VideoFrameWidget::contentRect() const
{
    const QSizeF content = isQuarterTurn() ? QSizeF(size()).transposed() : QSizeF(size());
    return QRectF(-content.width() / 2, -content.height() / 2, content.width(), content.height());
}

void VideoFrameWidget::setCornerRadius(double radius)
{
    if (radius == cornerRadius_)
        return;
    cornerRadius_ = radius;
    // Rounded corners leave the host's background showing.
    setAttribute(Qt::WA_OpaquePaintEvent, !(radius > 0));
    update();
}

void VideoFrameWidget::setOverlay(PictureOverlay *overlay)
{
    // Setting the same layer again must stop here, or the delete below would destroy the layer
    // being installed.
    if (overlay == overlay_)
        return;
    delete overlay_;
    overlay_ = overlay;
    if (overlay) {
        overlay->setParent(this);
        // Shown, so it keeps following the player, but never in the way.
        overlay->setGeometry(0, 0, 0, 0);
        overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(overlay, &PictureOverlay::changed, this, qOverload<>(&QWidget::update));
        overlay->show();
    }
    update();
}

void VideoFrameWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage frame = player_ ? player_->currentFrame() : QImage();
    // The plain picture needs no transform, so it is drawn straight in widget coordinates.
    if (rotation_ == 0 && !(cornerRadius_ > 0) && !overlay_) {
        painter.fillRect(rect(), Qt::black);
        if (frame.isNull())
            return;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(fittedRect(frame.size(), rect()), frame);
        return;
    }

    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Moving the origin to the centre before rotating makes the turn pivot there, which is what
    // contentRect() is laid out for.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(rotation_);
    const QRectF content = contentRect();
    if (cornerRadius_ > 0) {
        QPainterPath rounded;
        rounded.addRoundedRect(content, cornerRadius_, cornerRadius_);
        painter.fillPath(rounded, Qt::black);
        painter.setClipPath(rounded);
    } else {
        painter.fillRect(content, Qt::black);
    }
    if (!frame.isNull()) {
        const QSizeF fitted = QSizeF(frame.size()).scaled(content.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(-fitted.width() / 2, -fitted.height() / 2), fitted), frame);
    }
    if (overlay_) {
        // The layer draws from a top-left origin, not a centred one. The turn and any rounded clip
        // still apply to it.
        painter.translate(content.topLeft());
        overlay_->paintOverlay(painter, content.size());
    }
}
