/*
 * Shows the selected file's picture, a notice or a blank label, and replaces that content whenever
 * a key describing it changes. Signals from the model and the player lead to refresh(), which
 * compares keys and rebuilds only on a difference or when forced. Separately, the view attaches
 * itself to the window it is shown in, to control its stacking and to notice its closing.
 */
#include "ui/playback/FloatingPreviewView.h"

#include "app/AppState.h"
#include "app/ThemePalette.h"
#include "playback/PlaybackController.h"
#include "ui/playback/PictureArea.h"
#include "ui/playback/PlayerSurface.h"
#include "ui/playback/UnsupportedPreviewNotice.h"
#include "services/Localization.h"
#include "ui/widgets/SymbolIcon.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

FloatingPreviewView::FloatingPreviewView(AppState &app, SubtitleOverlayFactory subtitleOverlay, QWidget *parent)
    : QWidget(parent), app_(app), subtitleOverlay_(std::move(subtitleOverlay))
{
    setMinimumSize(240, 240);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&app, &AppState::selectedIDChanged, this, [this] { refresh(); });
    connect(&app, &AppState::itemsChanged, this, [this] { refresh(); });
    connect(&app, &AppState::subtitleStatesChanged, this, [this] { refresh(); });
    // The controller may be missing; the view then works without proxy updates, and refresh()
    // shows the blank label.
    if (PlaybackController *controller = app.playbackController())
        connect(controller, &PlaybackController::proxyPhaseChanged, this, [this] { refresh(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &FloatingPreviewView::applyApplicationState);
    refresh(true);
}

void FloatingPreviewView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Deferred to the next turn of the event loop, so the window is looked up after the current
    // show has finished. Once a host is known, later shows skip this.
    if (!host_)
        QTimer::singleShot(0, this, &FloatingPreviewView::attachToWindow);
}

void FloatingPreviewView::attachToWindow()
{
    QWidget *host = window();
    // Several shows may have queued this call before the first one ran; the second test keeps the
    // later ones from repeating the setup.
    if (!host || host_ == host)
        return;
    host_ = host;
    host->installEventFilter(this);
    // The signal reports only changes, so the current state has to be applied once by hand.
    applyApplicationState(QGuiApplication::applicationState());
}

void FloatingPreviewView::applyApplicationState(Qt::ApplicationState state)
{
    // The flag on the platform window, not setWindowFlags, which would make
    // the window anew and hide it.
    if (host_ && host_->windowHandle())
        host_->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, state == Qt::ApplicationActive);
}

bool FloatingPreviewView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == host_ && event->type() == QEvent::Close) {
        // The call is queued on the model and captures it instead of this view, so it still works
        // if the view is destroyed along with its window. The flag is cleared only after the close
        // event has been handled.
        AppState *app = &app_;
        QMetaObject::invokeMethod(app, [app] { app->setFloatingPreviewOpen(false); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void FloatingPreviewView::setAdjustingSubtitlePosition(bool adjusting)
{
    if (isAdjustingSubtitlePosition_ == adjusting)
        return;
    isAdjustingSubtitlePosition_ = adjusting;
    // The key doesn't include the adjusting mode, so without force the refresh would see no
    // difference and keep the old overlay.
    refresh(true);
}

void FloatingPreviewView::refresh(bool force)
{
    const std::optional<MediaItem> item = app_.selectedItem();
    PlaybackController *controller = app_.playbackController();
    // The key stays empty unless there is an item with metadata and a controller. The code below
    // relies on this: a non-empty key means that item, its metadata and controller can be used
    // without further tests.
    QString key;
    if (item && item->metadata && controller) {
        const QString cues = subtitleOverlayKey(subtitleOverlay_, app_, *item, this, [this] { refresh(); });
        key = item->id.toString() + QLatin1Char('|') + item->metadata->resolutionText() + QLatin1Char('|')
              + (controller->canPreview(*item) ? QStringLiteral("picture") : QStringLiteral("notice")) + cues;
    }
    if (!force && content_ && key == shownKey_)
        return;
    shownKey_ = key;
    // Deleting the picture also deletes its layers and the adjust button, its child. adjustButton_
    // is a QPointer and becomes null with it, so the positioning code at the end is skipped when
    // the new content has no button.
    delete content_;
    const ThemePalette &palette = ThemePalette::current();
    if (key.isEmpty()) {
        auto *blank = new QLabel(localized("没有正在预览的文件"), this);
        blank->setAlignment(Qt::AlignCenter);
        QFont font = blank->font();
        font.setPointSizeF(13);
        blank->setFont(font);
        blank->setAutoFillBackground(true);
        blank->setStyleSheet(QStringLiteral("background: black; color: %1;").arg(palette.textTertiary.name()));
        content_ = blank;
    } else {
        auto *picture =
            new PictureArea(frameAspectRatio(item->metadata->width, item->metadata->height), 0, this);
        picture->setObjectName(QStringLiteral("pictureArea"));
        if (!controller->canPreview(*item)) {
            picture->addLayer(new UnsupportedPreviewNotice(*controller, *item, true));
        } else {
            PlayerSurface::Options options;
            options.showsNativeControls = true;
            picture->addLayer(new PlayerSurface(controller->player(), options));
            // An unset factory and one that returns null are treated alike: plain picture, no
            // adjust button.
            QWidget *overlay = subtitleOverlay_ ? subtitleOverlay_(app_, *item, isAdjustingSubtitlePosition_) : nullptr;
            if (overlay) {
                picture->addLayer(overlay);
                adjustButton_ = new QPushButton;
                adjustButton_->setToolTip(localized("开启后可在画面上拖动字幕调整位置，期间播放控制条不响应点击"));
                connect(adjustButton_, &QPushButton::clicked, this,
                        [this] { setAdjustingSubtitlePosition(!isAdjustingSubtitlePosition_); });
                adjustButton_->setParent(picture);
                styleAdjustButton();
            }
        }
        content_ = picture;
    }
    layout()->addWidget(content_);
    if (adjustButton_) {
        adjustButton_->adjustSize();
        // The new picture gets its geometry only when the layout runs, so the button is placed one
        // turn later. The button is the timer's context and a child of the picture: if a rebuild
        // deletes them first, the lambda doesn't run. With the picture's right edge at 319 and a
        // button 100 wide, x becomes 211.
        QTimer::singleShot(0, adjustButton_, [button = adjustButton_, picture = content_] {
            auto *area = static_cast<PictureArea *>(picture);
            const QRect rect = area->pictureRect();
            button->move(rect.right() - button->width() - 8, rect.top() + 8);
            button->raise();
        });
    }
}

// The button is recreated on each rebuild, so its look is set here from the current mode and needs
// no updating in place.
void FloatingPreviewView::styleAdjustButton()
{
    const bool on = isAdjustingSubtitlePosition_;
    adjustButton_->setText(on ? localized("拖动字幕中（播放控件已暂停响应）") : localized("调整字幕位置"));
    adjustButton_->setIcon(SymbolIcon::icon(on ? QStringLiteral("hand.draw.fill") : QStringLiteral("hand.draw"),
                                            Qt::white, 11));
    adjustButton_->setFixedHeight(24);
    adjustButton_->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; border-radius: 6px; "
                                                "padding: 0 9px; background: %1; }")
                                     .arg(on ? ThemePalette::current().accent.name() : QStringLiteral("rgba(0,0,0,140)")));
}
