/*
 * Repaints the widget and notifies its host together, so both ways of hosting stay current.
 */
#include "ui/playback/PictureOverlay.h"

#include <QPainter>

void PictureOverlay::redraw()
{
    update();
    Q_EMIT changed();
}

void PictureOverlay::paintEvent(QPaintEvent *)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    paintOverlay(painter, QSizeF(size()));
}
