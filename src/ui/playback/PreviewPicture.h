#pragma once

#include "media/MediaItem.h"
#include "ui/playback/SubtitleOverlayFactory.h"
#include "ui/widgets/CoalescedCall.h"
#include "workspace/PreviewFit.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AppState;
class PlayerControlsOverlay;
class SubtitleState;
class UnsupportedPreviewNotice;
class VideoFrameWidget;

// The selected file's picture in the whole space its frame offers: the
// shared player fitted at the file's aspect ratio (16:9 when its size is not
// known), turned by the chosen rotation with the live subtitles inside the
// same turn, and the controls along the bottom of the whole space, bands
// included. While the player cannot show the file, the notice stands in the
// picture's place, in its small form while the unturned picture is
// narrower than 360.
//
// It follows the selection, the proxy work and the file's subtitles; its
// parts are made anew only when one of those changes what is shown, never
// when it is resized or turned.
class PreviewPicture : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 8;

    PreviewPicture(AppState &app, SubtitleOverlayFactory overlay, QWidget *parent = nullptr);

    double rotationDegrees() const { return rotationDegrees_; }
    void setRotationDegrees(double degrees);
    // Runs on a double click on the player's picture; never on the notice
    // or the bands. Empty: double clicks do nothing.
    void setDoubleClickAction(std::function<void()> action);

    // Keeps the controls' buttons and times this far from the trailing
    // edge (the box's corner grip sits there); their shade still spans it.
    void setControlsTrailingInset(int inset);

    // The fit for the current size.
    PreviewFit fit() const;
    // Where the picture lies, in this widget's coordinates.
    QRectF pictureRect() const;

    VideoFrameWidget *frame() const;
    PlayerControlsOverlay *controls() const;
    UnsupportedPreviewNotice *notice() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void follow(SubtitleState *document);
    void place();
    double aspectRatio() const;

    AppState &app_;
    SubtitleOverlayFactory overlayFactory_;
    std::function<void()> onDoubleClick_;
    double rotationDegrees_ = 0;
    std::optional<MediaItem> item_;
    QString shownKey_;
    QPointer<SubtitleState> followed_;
    QPointer<VideoFrameWidget> frame_;
    QPointer<PlayerControlsOverlay> controls_;
    QPointer<UnsupportedPreviewNotice> notice_;
    // A layer that is no picture overlay lies on the frame unturned.
    QPointer<QWidget> plainOverlay_;
    bool noticeIsCompact_ = false;
    int controlsTrailingInset_ = 0;
    // The retry on the notice changes the proxy's phase inside its own click.
    CoalescedCall refreshSoon_{this, [this] { refresh(); }};
};
