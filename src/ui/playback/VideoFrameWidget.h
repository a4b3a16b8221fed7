#pragma once

#include "ui/playback/PictureOverlay.h"

#include <QPointer>
#include <QWidget>

class MediaPlayer;

// The bare picture of the shared player: paints the player's current frame
// aspect-fit on black. Several of these may show the same player; the frame
// is rendered once and each only paints it.
//
// The picture may be turned about the widget's centre. A quarter turn
// (exactly 90 or 270 degrees) fits the frame into the widget's rectangle
// with its sides exchanged, so that the turned picture covers the widget.
// A layer given to it (the live subtitles) is drawn inside the same turn.
class VideoFrameWidget : public QWidget {
    Q_OBJECT
public:
    explicit VideoFrameWidget(MediaPlayer &player, QWidget *parent = nullptr);

    // Where the picture lands inside `area` for a frame of `frameSize`.
    static QRect fittedRect(const QSize &frameSize, const QRect &area);

    double rotation() const { return rotation_; }
    void setRotation(double degrees);
    bool isQuarterTurn() const { return rotation_ == 90 || rotation_ == 270; }
    // The picture before its turn, centred on the origin.
    QRectF contentRect() const;

    // Rounds the picture's corners (the black behind the frame too), before
    // the turn. 0: square corners, and the widget paints every pixel.
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);

    // The layer drawn over the frame, inside the turn; the widget becomes a
    // child that takes no room. The previous layer is deleted. None: no layer.
    void setOverlay(PictureOverlay *overlay);
    PictureOverlay *overlay() const { return overlay_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<MediaPlayer> player_;
    double rotation_ = 0;
    double cornerRadius_ = 0;
    QPointer<PictureOverlay> overlay_;
};
