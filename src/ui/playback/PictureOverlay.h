#pragma once

#include <QWidget>

class QPainter;

// A layer over a player's picture that can also be drawn by the picture
// itself, inside the picture's own turn: a turned picture carries the layer
// with it. Hosted that way the widget stays shown (so it keeps following
// the player) but takes no room; it tells its host to draw again through
// `changed`. Hosted as a plain widget on the picture it paints itself.
class PictureOverlay : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Draws the layer over a picture of `pictureSize`, the painter's origin
    // at the picture's top left corner.
    virtual void paintOverlay(QPainter &painter, const QSizeF &pictureSize) = 0;

Q_SIGNALS:
    // What the layer draws is different now.
    void changed();

protected:
    // Repaints wherever the layer is shown.
    void redraw();
    void paintEvent(QPaintEvent *event) override;
};
