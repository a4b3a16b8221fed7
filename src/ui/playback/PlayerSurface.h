#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class MediaPlayer;
class PlayerControlsOverlay;
class QToolButton;
class VideoFrameWidget;

// The picture every preview of the application shows: the shared player's
// frame, aspect-fit, with optional controls of its own (our controls
// overlay), an optional full-screen button and an optional double-click
// action. A surface made without a double-click action never reacts to
// double clicks, even if one is supplied later.
class PlayerSurface : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool showsNativeControls = false;
        bool allowsFullScreen = false;
        std::function<void()> onDoubleClick; // empty: double clicks do nothing
        std::function<void()> onFullScreen;   // what the full-screen button does
    };

    PlayerSurface(MediaPlayer &player, Options options, QWidget *parent = nullptr);

    bool showsNativeControls() const { return controls_ != nullptr; }
    // Switches the controls on or off without making the surface anew.
    void setShowsNativeControls(bool shows);
    // A file with sound and no picture: a sound placeholder stands where
    // the picture would be (so no earlier file's last frame stays on
    // screen), and the controls show the file's own length.
    void showSoundOnly(double duration);
    bool isSoundOnly() const { return soundOnly_ != nullptr; }
    // Replaces the double-click action; only a surface made with one has any.
    void setDoubleClickAction(std::function<void()> action);
    bool reactsToDoubleClicks() const { return reactsToDoubleClicks_; }

    VideoFrameWidget *picture() const { return picture_; }
    PlayerControlsOverlay *controls() const { return controls_; }
    QToolButton *fullScreenButton() const { return fullScreenButton_; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeChildren();

    MediaPlayer &player_;
    VideoFrameWidget *picture_ = nullptr;
    PlayerControlsOverlay *controls_ = nullptr;
    QToolButton *fullScreenButton_ = nullptr;
    QWidget *soundOnly_ = nullptr;
    double soundDuration_ = 0;
    bool reactsToDoubleClicks_ = false;
    std::function<void()> onDoubleClick_;
};
