/*
 * Runs one full-screen preview window for the whole program and tracks it through the phases idle,
 * entering, active and exiting. open() creates the window, the platform window's state changes
 * move the phase on, and leaving full screen closes the window. The close event then leads to
 * close(), which resets the shared state and deletes the window. The view inside rebuilds its
 * picture when the selected file or its key changes.
 */
#include "ui/playback/FullScreenPreview.h"

#include "app/AppState.h"
#include "app/ThemePalette.h"
#include "playback/PlaybackController.h"
#include "ui/playback/PictureArea.h"
#include "ui/playback/PlayerSurface.h"
#include "services/Localization.h"

#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

namespace {

struct State {
    // A guarded pointer: if the window is destroyed elsewhere it becomes null, which open() and
    // exit() test for.
    QPointer<QWidget> window;
    FullScreenPreview::Phase phase = FullScreenPreview::Phase::idle;
    QList<QMetaObject::Connection> observers;
};

State &state()
{
    static State shared;
    return shared;
}

// Closing the window by any means resets the program-wide state.
class CloseWatcher final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Queued so that the window is still intact while its close event is being delivered;
        // close() schedules its deletion. An event from a window other than the current one is
        // ignored.
        if (event->type() == QEvent::Close && watched == state().window.data())
            QMetaObject::invokeMethod(qApp, [] { FullScreenPreview::close(); }, Qt::QueuedConnection);
        // The event is only observed, so the window goes on to close normally.
        return false;
    }
};

} // namespace

namespace FullScreenPreview {

Phase phase() { return state().phase; }

QWidget *window() { return state().window.data(); }

// Resets the state and can be called repeatedly, or with no window. Observers are disconnected
// first so that a late state change of the outgoing window can't alter the phase again.
void close()
{
    State &s = state();
    for (const QMetaObject::Connection &observer : std::as_const(s.observers))
        QObject::disconnect(observer);
    s.observers.clear();
    QWidget *window = s.window.data();
    s.window = nullptr;
    s.phase = Phase::idle;
    if (window)
        window->deleteLater();
}

// Only starts the way out. From active, showNormal() triggers the state handler in open(), which
// queues the window's close, and the close event finally brings about the reset.
void exit()
{
    State &s = state();
    if (!s.window)
        return;
    switch (s.phase) {
    case Phase::idle:
        s.window->close();
        break;
    case Phase::active:
        // Leaving full screen; the state change then closes the window.
        s.window->showNormal();
        break;
    // A change of state is already under way, so a repeated Escape or double click is ignored.
    case Phase::entering:
    case Phase::exiting:
        break;
    }
}

void open(AppState &app, const SubtitleOverlayFactory &subtitleOverlay)
{
    State &s = state();
    // A window that went away without telling us is forgotten first.
    if (s.phase != Phase::idle && (!s.window || !s.window->isVisible()))
        close();
    // At most one preview exists; a second request brings it forward and doesn't use the arguments
    // it was given.
    if (s.window) {
        s.window->raise();
        s.window->activateWindow();
        return;
    }
    auto *window = new QWidget(nullptr, Qt::Window);
    // Deletion is left to close(), which drops the shared pointer before it schedules the window's
    // removal.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowTitle(localized("全屏预览"));
    window->resize(1280, 720);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FullScreenPreviewView(app, subtitleOverlay, window));
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(escape, &QShortcut::activated, window, [] { exit(); });
    window->installEventFilter(new CloseWatcher(window));

    s.window = window;
    // Must be set before showFullScreen(), because the handler below moves to active only from
    // entering.
    s.phase = Phase::entering;
    window->winId(); // the platform window exists before it changes state
    QWindow *handle = window->windowHandle();
    s.observers << QObject::connect(handle, &QWindow::windowStateChanged, window, [](Qt::WindowState windowState) {
        State &now = state();
        if (windowState == Qt::WindowFullScreen) {
            if (now.phase == Phase::entering)
                now.phase = Phase::active;
        } else if (now.phase == Phase::active || now.phase == Phase::entering) {
            // Leaving full screen by any means ends the preview.
            now.phase = Phase::exiting;
            // Queued so that the window isn't closed from within its own state change signal.
            if (now.window)
                QMetaObject::invokeMethod(now.window.data(), &QWidget::close, Qt::QueuedConnection);
        }
    });
    window->showFullScreen();
    window->raise();
    window->activateWindow();
}

} // namespace FullScreenPreview

FullScreenPreviewView::FullScreenPreviewView(AppState &app, SubtitleOverlayFactory subtitleOverlay, QWidget *parent)
    : QWidget(parent), app_(app), subtitleOverlay_(std::move(subtitleOverlay))
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&app, &AppState::selectedIDChanged, this, &FullScreenPreviewView::refresh);
    connect(&app, &AppState::itemsChanged, this, &FullScreenPreviewView::refresh);
    if (PlaybackController *controller = app.playbackController())
        connect(controller, &PlaybackController::proxyPhaseChanged, this, &FullScreenPreviewView::refresh);
    refresh();
}

// Rebuilds the content only when its key differs. An empty key stands for having no picture to
// show, whether the item, its metadata or the controller is missing or the file can't be
// previewed.
void FullScreenPreviewView::refresh()
{
    const std::optional<MediaItem> item = app_.selectedItem();
    PlaybackController *controller = app_.playbackController();
    const bool shows = item && item->metadata && controller && controller->canPreview(*item);
    const QString key = shows ? item->id.toString() + QLatin1Char('|') + item->metadata->resolutionText()
                                    + subtitleOverlayKey(subtitleOverlay_, app_, *item, this, [this] { refresh(); })
                              : QString();
    // The content_ test matters on the first call: with nothing to preview, the key is as empty as
    // a shownKey_ not yet set, and the label would never be created.
    if (content_ && key == shownKey_)
        return;
    shownKey_ = key;
    delete content_;
    if (shows) {
        auto *picture = new PictureArea(frameAspectRatio(item->metadata->width, item->metadata->height), 0, this);
        PlayerSurface::Options options;
        options.showsNativeControls = true;
        // Goes through exit() like the Escape key, so both leave full screen first and close
        // afterwards.
        options.onDoubleClick = [] { FullScreenPreview::exit(); };
        picture->addLayer(new PlayerSurface(controller->player(), options));
        if (subtitleOverlay_) {
            // The last argument is the adjusting mode that the floating preview switches on and
            // off; here it is always off.
            if (QWidget *overlay = subtitleOverlay_(app_, *item, false))
                picture->addLayer(overlay);
        }
        content_ = picture;
    } else {
        auto *label = new QLabel(localized("没有正在预览的文件"), this);
        label->setAlignment(Qt::AlignCenter);
        QFont font = label->font();
        font.setPointSizeF(13);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(ThemePalette::current().textTertiary.name()));
        content_ = label;
    }
    layout()->addWidget(content_);
}
