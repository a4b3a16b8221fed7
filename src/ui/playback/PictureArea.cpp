/*
 * Derives one fitted rectangle from the widget's size and lays the black backing and the layers on
 * it. pictureRect() is worked out afresh for each use, so painting, adding a layer and resizing
 * agree. Layers are held weakly, so one deleted elsewhere is passed over.
 */
#include "ui/playback/PictureArea.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

double frameAspectRatio(qint64 width, qint64 height)
{
    if (width >= 1 && height >= 1)
        return double(width) / double(height);
    return 16.0 / 9.0;
}

PictureArea::PictureArea(double aspectRatio, int cornerRadius, QWidget *parent)
    : QWidget(parent), aspectRatio_(aspectRatio > 0 ? aspectRatio : 16.0 / 9.0), cornerRadius_(cornerRadius)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PictureArea::addLayer(QWidget *layer, Placement placement)
{
    layer->setParent(this);
    layers_ << Layer{layer, placement};
    layer->setGeometry(layerRect(layers_.last()));
    layer->show();
}

QRect PictureArea::layerRect(const Layer &layer) const
{
    const QRect picture = pictureRect();
    if (layer.placement == Placement::fill || !layer.widget)
        return picture;
    const int height = std::min(picture.height(), layer.widget->sizeHint().height());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 to end flush with it.
    return QRect(picture.left(), picture.bottom() + 1 - height, picture.width(), height);
}

QRect PictureArea::pictureRect() const
{
    if (width() <= 0 || height() <= 0)
        return {};
    int w = width();
    int h = static_cast<int>(std::lround(w / aspectRatio_));
    // Too tall at full width, so height decides: 400 x 100 at 16:9 first gives h = 225, then h =
    // 100 and w = 178, starting at x = 111.
    if (h > height()) {
        h = height();
        w = static_cast<int>(std::lround(h * aspectRatio_));
    }
    return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

void PictureArea::resizeEvent(QResizeEvent *)
{
    const QRect picture = pictureRect();
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, picture.width(), picture.height()), cornerRadius_, cornerRadius_);
    const QRegion mask(rounded.toFillPolygon().toPolygon());
    for (const Layer &layer : layers_) {
        if (layer.widget)
            layer.widget->setGeometry(layerRect(layer));
    }
    // The mask is in the layer's own coordinates, so it starts at 0,0; only the backmost layer
    // gets rounded corners.
    if (!layers_.isEmpty() && layers_.first().widget && cornerRadius_ > 0)
        layers_.first().widget->setMask(mask);
}

void PictureArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(pictureRect(), cornerRadius_, cornerRadius_);
}
