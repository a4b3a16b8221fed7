#include "ui/shell/WindowScenes.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "ui/shell/MainMenu.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// A window of one scene: its content fills it.
class SceneWindow final : public QWidget {
public:
    explicit SceneWindow(const QString &id)
    {
        setObjectName(id);
        setAttribute(Qt::WA_DeleteOnClose);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }

    void setContent(QWidget *content)
    {
        // The old content may be running the handler that asked for the
        // change (a theme picked in the settings window): it goes once that
        // handler has returned.
        if (QLayoutItem *old = layout()->takeAt(0)) {
            if (QWidget *content = old->widget()) {
                content->hide();
                content->deleteLater();
            }
            delete old;
        }
        layout()->addWidget(content);
        // Shown now rather than on the next turn of the event loop, so the
        // window can take the new content's size at once.
        if (isVisible())
            content->show();
    }

    // A shortcut of the window, not a key press handler: it reaches the
    // window wherever the focus is inside, and a control that uses Esc
    // itself (an open list) still takes it first. Closing deletes the
    // window, so the next open builds it afresh.
    void closeOnEscape()
    {
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        escape->setObjectName(QStringLiteral("closeOnEscape"));
        escape->setContext(Qt::WindowShortcut);
        connect(escape, &QShortcut::activated, this, &QWidget::close);
    }
};

// Quits the application when the main window is closed: the other windows
// only accompany it. While work would be lost the guard asks first; a no
// leaves the window open.
class QuitOnClose final : public QObject {
public:
    QuitOnClose(std::function<bool()> mayQuit, QObject *parent) : QObject(parent), mayQuit_(std::move(mayQuit)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close && static_cast<QCloseEvent *>(event)->isAccepted()) {
            if (!mayQuit_()) {
                event->ignore();
                return true;
            }
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> mayQuit_;
};

// The colours the desktop gave the application, taken before the theme
// replaced them, and marked as set in every role so that a window wearing
// them keeps them whatever the application's palette becomes.
const QPalette &desktopPalette()
{
    static const QPalette palette = [] {
        QPalette captured = QApplication::palette();
        captured.setResolveMask(~QPalette::ResolveMask(0));
        return captured;
    }();
    return palette;
}

// Qt's own controls (push buttons, spin boxes, dialogs) draw with the
// application's palette wherever a style sheet is in force, which every
// themed window has: a palette set on the window does not reach them.
void applyThemeToApplication()
{
    desktopPalette();
    QApplication::setPalette(themepalette::toQPalette(ThemePalette::current()));
}

} // namespace

WindowScenes::WindowScenes(AppState &app, ShellViews views, QObject *parent)
    : QObject(parent)
    , app_(app)
    , views_(std::move(views))
{
    applyThemeToApplication();
    auto fixed = [](const char *text) { return [text] { return localized(text); }; };
    scenes_ = {
        {QStringLiteral("main"), [] { return QStringLiteral("Klemvo"); }, QSize(MainWindow::defaultWidth, MainWindow::defaultHeight),
         true, false, true, {}},
        {QStringLiteral("about"), fixed("关于 Klemvo"), std::nullopt, false, true, false, views_.about, true},
        {QStringLiteral("keyboardShortcuts"), fixed("快捷键"), QSize(700, 520), true, false, false,
         views_.keyboardShortcuts, true},
        {QStringLiteral("floatingPreview"), fixed("视频预览"), QSize(480, 854), true, false, true, views_.floatingPreview,
         true},
        {QStringLiteral("batchQueue"), fixed("批量字幕队列"), QSize(720, 560), true, false, true, views_.batchQueue, true},
        {QStringLiteral("settings"), fixed("设置"), std::nullopt, true, true, true, views_.preferences, true},
    };
    connect(&app_, &AppState::appearanceKeyChanged, this, &WindowScenes::refreshAppearance);
    // The views' factories open windows through these scenes.
    if (!views_.windows)
        views_.windows = std::make_shared<WindowOpener>();
    views_.windows->bind(
        this, [this](const QString &id) { open(id); }, [this](const QString &id) { close(id); });
}

WindowScenes::~WindowScenes()
{
    if (views_.windows)
        views_.windows->release(this);
    for (const QPointer<QWidget> &window : std::as_const(windows_))
        delete window.data();
}

const WindowScenes::Scene *WindowScenes::scene(const QString &id) const
{
    for (const Scene &scene : scenes_) {
        if (scene.id == id)
            return &scene;
    }
    return nullptr;
}

QWidget *WindowScenes::window(const QString &id) const
{
    return windows_.value(id).data();
}

MainWindow *WindowScenes::mainWindow() const
{
    return static_cast<MainWindow *>(window(QStringLiteral("main")));
}

void WindowScenes::setQuitGuard(std::function<bool()> mayQuit)
{
    quitGuard_ = std::move(mayQuit);
}

bool WindowScenes::mayQuit() const
{
    return !quitGuard_ || quitGuard_();
}

void WindowScenes::setStartupTask(std::function<void()> task)
{
    startupTask_ = std::move(task);
    if (MainWindow *main = mainWindow())
        main->setStartupTask(startupTask_);
}

QWidget *WindowScenes::open(const QString &id)
{
    const Scene *definition = scene(id);
    if (!definition)
        return nullptr;
    QWidget *existing = window(id);
    if (!existing) {
        existing = create(*definition);
        windows_.insert(id, existing);
        placeNew(*existing, *definition);
    }
    if (auto *main = qobject_cast<MainWindow *>(existing)) {
        main->bringToFront();
    } else {
        if (existing->isMinimized())
            existing->showNormal();
        else
            existing->show();
        existing->raise();
        existing->activateWindow();
    }
    return existing;
}

void WindowScenes::close(const QString &id)
{
    if (QWidget *existing = window(id))
        existing->close();
}

QWidget *WindowScenes::create(const Scene &scene)
{
    QWidget *window = nullptr;
    if (scene.id == QLatin1String("main")) {
        auto *main = new MainWindow(app_, views_, [this](const QString &id) { open(id); });
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->setStartupTask(startupTask_);
        main->menu()->setQuitGuard([this] { return mayQuit(); });
        if (mainQuits_)
            main->installEventFilter(new QuitOnClose([this] { return mayQuit(); }, main));
        window = main;
    } else {
        auto *sceneWindow = new SceneWindow(scene.id);
        sceneWindow->setContent(ShellViews::make(scene.content, app_));
        if (scene.closesOnEscape)
            sceneWindow->closeOnEscape();
        window = sceneWindow;
        if (scene.fitsContent)
            sceneWindow->layout()->setSizeConstraint(QLayout::SetFixedSize);
        else if (scene.defaultSize)
            sceneWindow->resize(*scene.defaultSize);
        else
            sceneWindow->resize(sceneWindow->sizeHint());
    }
    window->setWindowTitle(scene.title());
    applyScheme(*window, scene);
    return window;
}

void WindowScenes::applyScheme(QWidget &window, const Scene &scene) const
{
    // The style sheet first: changing it puts back the palette the window
    // had when the previous sheet was applied.
    if (scene.dark) {
        window.setStyleSheet(themepalette::styleSheet(ThemePalette::current()));
        window.setPalette(themepalette::toQPalette(ThemePalette::current()));
    } else {
        window.setStyleSheet(QString());
        window.setPalette(desktopPalette());
    }
}

void WindowScenes::refreshAppearance()
{
    applyThemeToApplication();
    for (const Scene &scene : std::as_const(scenes_)) {
        QWidget *existing = window(scene.id);
        if (!existing)
            continue;
        existing->setWindowTitle(scene.title());
        applyScheme(*existing, scene);
        // The main window's root rebuilds itself; the others that take the
        // appearance as their identity are rebuilt here.
        if (scene.rebuildsOnAppearance && scene.content) {
            const QRect before = existing->geometry();
            static_cast<SceneWindow *>(existing)->setContent(ShellViews::make(scene.content, app_));
            // The new content may ask for another size (a longer language):
            // the window takes it now and stays where the user put it.
            existing->layout()->activate();
            const QRect kept = windowplacement::keep(before, existing->size(), frameMargins(), availableArea());
            if (kept != existing->geometry())
                existing->setGeometry(kept);
        }
    }
}

QMargins WindowScenes::frameMargins() const
{
    // The desktop's decoration is known once a window has been shown; every
    // window here gets the same one.
    for (const QPointer<QWidget> &window : windows_) {
        if (window && window->isVisible()) {
            const QRect frame = window->frameGeometry();
            const QRect inner = window->geometry();
            if (frame != inner)
                return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                        frame.bottom() - inner.bottom()};
        }
    }
    return {};
}

QRect WindowScenes::availableArea() const
{
    const MainWindow *main = mainWindow();
    const QScreen *screen = main && main->isVisible() ? main->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void WindowScenes::placeNew(QWidget &window, const Scene &scene) const
{
    const QRect available = availableArea();
    if (available.isEmpty())
        return;
    if (QLayout *layout = window.layout())
        layout->activate();
    windowplacement::Request request;
    request.size = window.size();
    request.minimum = window.minimumSize();
    // The main window keeps its default size (the views are laid out for
    // it); a screen too short for it is left to the desktop, which knows
    // how to fit a window larger than itself.
    request.resizable = !scene.fitsContent && scene.id != QLatin1String("main");
    request.frame = frameMargins();
    request.available = available;
    const MainWindow *main = mainWindow();
    if (main && main != &window && main->isVisible())
        request.over = main->frameGeometry();
    window.setGeometry(windowplacement::place(request));
}
