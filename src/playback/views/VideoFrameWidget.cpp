/*
 * Repaints whenever the player announces a new frame and draws that frame centred in the widget,
 * with black around it. The player is held through a QPointer, so a widget that outlives it paints
 * plain black.
 */
#include "playback/views/VideoFrameWidget.h"

#include "playback/MediaPlayer.h"

#include <QPainter>

VideoFrameWidget::VideoFrameWidget(MediaPlayer &player, QWidget *parent)
    : QWidget(parent), player_(&player)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(&player, &MediaPlayer::frameChanged, this, qOverload<>(&QWidget::update));
}

QRect VideoFrameWidget::fittedRect(const QSize &frameSize, const QRect &area)
{
    if (frameSize.isEmpty() || area.isEmpty())
        return {};
    // A 1920x1080 frame in an 800x800 area scales to 800x450 and sits 175 pixels down.
    const QSize fitted = frameSize.scaled(area.size(), Qt::KeepAspectRatio);
    return QRect(area.x() + (area.width() - fitted.width()) / 2, area.y() + (area.height() - fitted.height()) / 2,
                 fitted.width(), fitted.height());
}

void VideoFrameWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The widget is marked opaque, so Qt does not clear it first; this fill has to cover the whole
    // area.
    painter.fillRect(rect(), Qt::black);
    if (!player_)
        return;
    const QImage frame = player_->currentFrame();
    if (frame.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(fittedRect(frame.size(), rect()), frame);
}
