#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class MediaPlayer;
class QLabel;
class QToolButton;

// The slim bar over the bottom of a picture: play/pause, the time, a scrub
// bar of its own drawing and the duration. It drives the player it is given
// and polls it ten times a second while it is shown. Its host places it
// along the bottom edge of the picture, as tall as its size hint.
class PlayerControlsOverlay : public QWidget {
    Q_OBJECT
public:
    explicit PlayerControlsOverlay(MediaPlayer &player, QWidget *parent = nullptr);

    double duration() const { return duration_; }
    double currentTime() const { return currentTime_; }
    double displayedTime() const { return isScrubbing_ ? scrubTime_ : currentTime_; }
    bool isPlaying() const { return isPlaying_; }
    bool isScrubbing() const { return isScrubbing_; }
    bool isHoveringBar() const { return isHoveringBar_; }
    bool hasTimeObserver() const { return timer_ != nullptr; }
    QWidget *scrubBar() const { return bar_; }

    void attachTimeObserver();
    void detachTimeObserver();
    void togglePlayPause();
    void handleTick();
    // `x` in the bar's own coordinates.
    void scrubChanged(double x, double width);
    void scrubEnded();
    void setHoveringBar(bool hovering);
    // The length the host knows from the file, shown while the player tells
    // none (a sound file the player could not start, for one).
    void setKnownDuration(double seconds);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QPointer<MediaPlayer> player_;
    QTimer *timer_ = nullptr;
    double duration_ = 0;
    double knownDuration_ = 0;
    double currentTime_ = 0;
    bool isPlaying_ = false;
    bool isScrubbing_ = false;
    double scrubTime_ = 0;
    bool isHoveringBar_ = false;

    QWidget *barArea_ = nullptr;
    QToolButton *playButton_ = nullptr;
    QLabel *timeLabel_ = nullptr;
    QWidget *bar_ = nullptr;
    QLabel *durationLabel_ = nullptr;
};
