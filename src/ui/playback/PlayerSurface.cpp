/*
 * Stacks a video frame, an optional sound placeholder, an optional full-screen button and optional
 * controls by hand, without a layout. placeChildren() sets their geometry and stacking order, and
 * runs on each resize and after the controls or the placeholder change. The pointers to the
 * controls and the placeholder double as the state: non-null means switched on. Double clicks
 * arrive through an event filter on the picture.
 */
#include "ui/playback/PlayerSurface.h"

#include "ui/playback/PlayerControlsOverlay.h"
#include "ui/playback/VideoFrameWidget.h"
#include "services/Localization.h"
#include "ui/widgets/SymbolIcon.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

PlayerSurface::PlayerSurface(MediaPlayer &player, Options options, QWidget *parent)
    : QWidget(parent), player_(player)
{
    picture_ = new VideoFrameWidget(player, this);
    // The recognizer exists only when the surface is made with an action.
    reactsToDoubleClicks_ = static_cast<bool>(options.onDoubleClick);
    onDoubleClick_ = std::move(options.onDoubleClick);
    // The filter is installed only here, which is why an action supplied later has no effect on a
    // surface made without one.
    if (reactsToDoubleClicks_)
        picture_->installEventFilter(this);
    if (options.allowsFullScreen) {
        fullScreenButton_ = new QToolButton(this);
        fullScreenButton_->setAutoRaise(true);
        fullScreenButton_->setIcon(
            SymbolIcon::icon(QStringLiteral("arrow.up.left.and.arrow.down.right"), Qt::white, 14));
        fullScreenButton_->setIconSize(QSize(14, 14));
        fullScreenButton_->setFixedSize(28, 28);
        fullScreenButton_->setToolTip(localized("全屏预览"));
        fullScreenButton_->setStyleSheet(QStringLiteral(
            "QToolButton { border: none; border-radius: 6px; background: rgba(0,0,0,110); }"));
        if (options.onFullScreen)
            connect(fullScreenButton_, &QToolButton::clicked, this, options.onFullScreen);
    }
    // With the option off nothing has changed and this returns early; the children are then placed
    // by the first resize event.
    setShowsNativeControls(options.showsNativeControls);
}

void PlayerSurface::setShowsNativeControls(bool shows)
{
    if (shows == showsNativeControls())
        return;
    if (shows) {
        controls_ = new PlayerControlsOverlay(player_, this);
        // Covers controls switched on after showSoundOnly(); the opposite order is handled there.
        if (soundOnly_)
            controls_->setKnownDuration(soundDuration_);
        // A child added to a parent that is already visible stays hidden until it is shown.
        controls_->show();
    } else {
        delete controls_;
        // showsNativeControls() and placeChildren() both test this pointer, so it must not outlive
        // the object.
        controls_ = nullptr;
    }
    placeChildren();
}

// The placeholder is built on the first call and later calls only update the length. Nothing here
// brings the picture back, so a file with a picture needs a new surface.
void PlayerSurface::showSoundOnly(double duration)
{
    if (!soundOnly_) {
        soundOnly_ = new QWidget(this);
        soundOnly_->setObjectName(QStringLiteral("soundOnlyPlaceholder"));
        soundOnly_->setAttribute(Qt::WA_StyledBackground);
        soundOnly_->setStyleSheet(QStringLiteral("#soundOnlyPlaceholder { background: black; }"));
        auto *column = new QVBoxLayout(soundOnly_);
        column->setSpacing(8);
        column->addStretch(1);
        auto *symbol = new QLabel(soundOnly_);
        symbol->setPixmap(SymbolIcon::pixmap(QStringLiteral("speaker.wave.2.fill"), QColor(255, 255, 255, 150), 34,
                                             devicePixelRatioF()));
        symbol->setAlignment(Qt::AlignCenter);
        column->addWidget(symbol);
        auto *text = new QLabel(localized("音频文件，没有画面"), soundOnly_);
        text->setAlignment(Qt::AlignCenter);
        text->setStyleSheet(QStringLiteral("color: rgba(255,255,255,160); background: transparent;"));
        column->addWidget(text);
        column->addStretch(1);
        picture_->hide();
        soundOnly_->show();
    }
    soundDuration_ = duration;
    if (controls_)
        controls_->setKnownDuration(duration);
    placeChildren();
}

void PlayerSurface::setDoubleClickAction(std::function<void()> action) { onDoubleClick_ = std::move(action); }

bool PlayerSurface::eventFilter(QObject *watched, QEvent *event)
{
    // The event is consumed even when the action has since been replaced by an empty one.
    if (watched == picture_ && event->type() == QEvent::MouseButtonDblClick) {
        if (onDoubleClick_)
            onDoubleClick_();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PlayerSurface::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

// The raises matter because the placeholder is created after the button and would otherwise cover
// it; the controls come last and end on top. At a width of 640 the button, 28 wide, lands at x =
// 640 - 28 - 8 = 604.
void PlayerSurface::placeChildren()
{
    picture_->setGeometry(rect());
    if (soundOnly_)
        soundOnly_->setGeometry(rect());
    if (fullScreenButton_) {
        fullScreenButton_->move(width() - fullScreenButton_->width() - 8, 8);
        fullScreenButton_->raise();
    }
    if (controls_) {
        const int height = controls_->sizeHint().height();
        controls_->setGeometry(0, this->height() - height, width(), height);
        controls_->raise();
    }
}
