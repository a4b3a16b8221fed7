#pragma once

#include "app/AppState.h"
#include "ui/shell/ShellViews.h"

#include <QHash>
#include <QMargins>
#include <QRect>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class MainWindow;

// The application's windows, each opened and closed by its identifier:
// "main", "about", "keyboardShortcuts", "floatingPreview", "batchQueue" and
// "settings". Every one exists at most once: opening it again brings the
// existing window to the front. Main thread only.
class WindowScenes : public QObject {
    Q_OBJECT
public:
    struct Scene {
        QString id;
        std::function<QString()> title;     // looked up when the window is (re)titled
        std::optional<QSize> defaultSize;   // nothing: the content's own size
        bool dark = false;                  // wears the theme instead of the system's colours
        bool fitsContent = false;           // the window takes the size its content asks for
        bool rebuildsOnAppearance = false;  // content made anew on a theme or language change
        ShellViews::Factory content;        // not used for "main"
        bool closesOnEscape = false;        // a window to read and leave: Esc closes it
    };

    WindowScenes(AppState &app, ShellViews views, QObject *parent = nullptr);
    ~WindowScenes() override;

    const Scene *scene(const QString &id) const;

    // Brings the window forward, making it first when it does not exist.
    QWidget *open(const QString &id);
    void close(const QString &id);
    // The window when it exists.
    QWidget *window(const QString &id) const;
    MainWindow *mainWindow() const;

    // What the main window runs each time it is shown.
    void setStartupTask(std::function<void()> task);
    // Closing the main window quits the application (off in tests).
    void setMainWindowQuitsApplication(bool quits) { mainQuits_ = quits; }
    // Asked before the quit command, or closing the main window, quits;
    // false keeps the application and the main window as they are.
    void setQuitGuard(std::function<bool()> mayQuit);

private:
    QWidget *create(const Scene &scene);
    void applyScheme(QWidget &window, const Scene &scene) const;
    void refreshAppearance();
    // Where a window of `scene` opens: inside the available area of the
    // main window's screen, over the main window when there is one.
    void placeNew(QWidget &window, const Scene &scene) const;
    QMargins frameMargins() const;
    QRect availableArea() const;
    bool mayQuit() const;

    AppState &app_;
    ShellViews views_;
    QList<Scene> scenes_;
    QHash<QString, QPointer<QWidget>> windows_;
    std::function<void()> startupTask_;
    bool mainQuits_ = false;
    std::function<bool()> quitGuard_;
};
