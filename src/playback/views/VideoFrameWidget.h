#pragma once

#include <QPointer>
#include <QWidget>

class MediaPlayer;

// The bare picture of the shared player: paints the player's current frame
// aspect-fit on black. Several of these may show the same player; the frame
// is rendered once and each only paints it.
class VideoFrameWidget : public QWidget {
    Q_OBJECT
public:
    explicit VideoFrameWidget(MediaPlayer &player, QWidget *parent = nullptr);

    // Where the picture lands inside `area` for a frame of `frameSize`.
    static QRect fittedRect(const QSize &frameSize, const QRect &area);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<MediaPlayer> player_;
};
