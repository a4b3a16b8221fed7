#pragma once

#include "app/AppState.h"
#include "ui/shell/ShellViews.h"

#include <QMainWindow>

#include <functional>

class MainMenu;
class QToolBar;
class RootView;

// The one main window: title "Klemvo", 1280×820 at first, never smaller
// than 1000×680, the root view as its content, the menu commands and the
// toolbar (hidden while the subtitle workspace fills the window). Each time
// it is shown it runs the start-up task it was given.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int defaultWidth = 1280;
    static constexpr int defaultHeight = 820;
    static constexpr int minimumWidth = 1000;
    static constexpr int minimumHeight = 680;

    MainWindow(AppState &app, ShellViews views, std::function<void(const QString &)> openWindow,
               QWidget *parent = nullptr);

    void setStartupTask(std::function<void()> task) { startupTask_ = std::move(task); }

    RootView *rootView() const { return root_; }
    QToolBar *toolbar() const { return toolbar_; }
    MainMenu *menu() const { return menu_; }

    // Shows, restores, raises and activates the window.
    void bringToFront();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuildChrome();

    AppState &app_;
    ShellViews views_;
    RootView *root_ = nullptr;
    QToolBar *toolbar_ = nullptr;
    MainMenu *menu_ = nullptr;
    std::function<void()> startupTask_;
};
