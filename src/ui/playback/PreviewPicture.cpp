/*
 * Turns the selection into a set of child widgets: a video frame or a notice, with the controls
 * below. Changes in the application state, the proxy or the followed subtitles schedule refresh(),
 * which compares a key and remakes the parts only when it differs. Resizing and turning go
 * straight to place(), which moves the existing parts and remakes only the notice when its form
 * changes. The parts are held in guarded pointers, so a deleted one reads as null and each method
 * tests for it.
 */
#include "ui/playback/PreviewPicture.h"

#include "app/AppState.h"
#include "playback/PlaybackController.h"
#include "ui/playback/PictureArea.h"
#include "ui/playback/PictureOverlay.h"
#include "ui/playback/PlayerControlsOverlay.h"
#include "ui/playback/UnsupportedPreviewNotice.h"
#include "ui/playback/VideoFrameWidget.h"
#include "subtitles/document/SubtitleState.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

PreviewPicture::PreviewPicture(AppState &app, SubtitleOverlayFactory overlay, QWidget *parent)
    : QWidget(parent), app_(app), overlayFactory_(std::move(overlay))
{
    setObjectName(QStringLiteral("previewPicture"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Signals only schedule the refresh, so it does not delete a widget whose own event handler
    // set off the signal.
    const auto later = [this] { refreshSoon_.schedule(); };
    connect(&app, &AppState::selectedIDChanged, this, later);
    connect(&app, &AppState::itemsChanged, this, later);
    if (PlaybackController *controller = app.playbackController())
        connect(controller, &PlaybackController::proxyPhaseChanged, this, later);
    refresh();
}

void PreviewPicture::setRotationDegrees(double degrees)
{
    if (degrees == rotationDegrees_)
        return;
    rotationDegrees_ = degrees;
    if (frame_)
        frame_->setRotation(degrees);
    // The fitted size depends on the angle, so the frame needs a new geometry as well as the new
    // rotation.
    place();
}

VideoFrameWidget *PreviewPicture::frame() const { return frame_; }

PlayerControlsOverlay *PreviewPicture::controls() const { return controls_; }

UnsupportedPreviewNotice *PreviewPicture::notice() const { return notice_; }

void PreviewPicture::setControlsTrailingInset(int inset)
{
    // Remembered because refresh() makes new controls and has to apply it again.
    controlsTrailingInset_ = inset;
    if (controls_)
        controls_->setContentsMargins(0, 0, inset, 0);
}

void PreviewPicture::setDoubleClickAction(std::function<void()> action) { onDoubleClick_ = std::move(action); }

double PreviewPicture::aspectRatio() const
{
    if (!item_ || !item_->metadata)
        return frameAspectRatio(0, 0);
    return frameAspectRatio(item_->metadata->width, item_->metadata->height);
}

PreviewFit PreviewPicture::fit() const
{
    return PreviewFit::compute(QSizeF(size()), aspectRatio(), rotationDegrees_);
}

QRectF PreviewPicture::pictureRect() const
{
    const QSizeF fitted = fit().fitted;
    // Centres the fitted size: 640 wide in a space of 800 leaves (800 - 640) / 2 = 80 on either
    // side.
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

// Moves the subtitle connections from the old document to the new one, or just drops them for
// null. Returning early for the same document keeps repeated refreshes from connecting twice.
void PreviewPicture::follow(SubtitleState *document)
{
    if (document == followed_)
        return;
    if (followed_)
        disconnect(followed_, nullptr, this, nullptr);
    followed_ = document;
    if (document) {
        connect(document, &SubtitleState::cuesChanged, this, [this] { refreshSoon_.schedule(); });
        connect(document, &SubtitleState::isPreviewVisibleChanged, this, [this] { refreshSoon_.schedule(); });
    }
}

void PreviewPicture::refresh()
{
    // Set before anything else, since aspectRatio() and fit() read it.
    item_ = app_.selectedItem();
    PlaybackController *controller = app_.playbackController();
    SubtitleState *document = item_ ? app_.subtitleState(item_->id) : nullptr;
    follow(document);
    const bool previewable = item_ && controller && controller->canPreview(*item_);
    const bool overlaid = previewable && overlayFactory_ && document && document->isPreviewVisible()
                          && !document->cues().isEmpty();
    QString key;
    // A previewable item of ratio 1.5 with visible cues gives "id|1.5|picture|overlay". The 17
    // digits keep two different ratios from giving the same text. The key stays empty without an
    // item or a controller, so the code past the isEmpty() check can use both.
    if (item_ && controller) {
        key = item_->id.toString() + QLatin1Char('|') + QString::number(aspectRatio(), 'g', 17)
              + (previewable ? QStringLiteral("|picture") : QStringLiteral("|notice"))
              + (overlaid ? QStringLiteral("|overlay") : QString());
    }
    if (key == shownKey_)
        return;
    shownKey_ = key;
    // The guarded pointers clear themselves here. A plain overlay is a child of the frame and goes
    // with it.
    delete frame_;
    delete controls_;
    delete notice_;
    if (key.isEmpty()) {
        update();
        return;
    }
    if (previewable) {
        frame_ = new VideoFrameWidget(controller->player(), this);
        frame_->setObjectName(QStringLiteral("previewFrame"));
        frame_->setCornerRadius(cornerRadius);
        frame_->setRotation(rotationDegrees_);
        frame_->installEventFilter(this);
        if (overlaid) {
            QWidget *layer = overlayFactory_(app_, *item_, false);
            // A picture overlay is handed to the frame, to be turned with it. Any other layer
            // becomes the frame's child, sized in place(), and lets the mouse through so that
            // double clicks still reach the frame.
            if (auto *turned = qobject_cast<PictureOverlay *>(layer)) {
                frame_->setOverlay(turned);
            } else if (layer) {
                layer->setParent(frame_);
                layer->setAttribute(Qt::WA_TransparentForMouseEvents);
                plainOverlay_ = layer;
            }
        }
        frame_->show();
    } else {
        noticeIsCompact_ = fit().compactNotice();
        notice_ = new UnsupportedPreviewNotice(*controller, *item_, noticeIsCompact_, this);
        notice_->show();
    }
    // The controls are made for the notice too, not only for a picture.
    controls_ = new PlayerControlsOverlay(controller->player(), this);
    controls_->setContentsMargins(0, 0, controlsTrailingInset_, 0);
    if (item_->metadata && !item_->metadata->videoStreamIndex)
        controls_->setKnownDuration(item_->metadata->duration);
    controls_->show();
    place();
    update();
}

void PreviewPicture::place()
{
    const PreviewFit current = fit();
    const QRect picture = pictureRect().toRect();
    if (frame_) {
        frame_->setGeometry(picture);
        if (plainOverlay_)
            plainOverlay_->setGeometry(frame_->rect());
    }
    if (notice_) {
        // The compact form is passed to the notice's constructor, so crossing the limit in either
        // direction takes a new notice.
        if (current.compactNotice() != noticeIsCompact_ && item_ && app_.playbackController()) {
            delete notice_;
            noticeIsCompact_ = current.compactNotice();
            notice_ = new UnsupportedPreviewNotice(*app_.playbackController(), *item_, noticeIsCompact_, this);
            notice_->show();
        }
        notice_->setGeometry(picture);
    }
    if (controls_) {
        // Capped by the space at hand: with 30 available and a hint of 40 the bar is 30 high and
        // starts at y = 0, not above the top edge.
        const int height = std::min(this->height(), controls_->sizeHint().height());
        controls_->setGeometry(0, this->height() - height, width(), height);
        controls_->raise();
    }
    // The black behind the notice is painted at pictureRect(), which may have moved.
    update();
}

void PreviewPicture::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void PreviewPicture::paintEvent(QPaintEvent *)
{
    // The notice stands on the picture's black.
    if (!notice_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(pictureRect(), cornerRadius, cornerRadius);
    painter.fillPath(rounded, Qt::black);
}

bool PreviewPicture::eventFilter(QObject *watched, QEvent *event)
{
    // Without an action the event is left to the frame.
    if (watched == frame_ && event->type() == QEvent::MouseButtonDblClick && onDoubleClick_) {
        onDoubleClick_();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
