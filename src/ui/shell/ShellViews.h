#pragma once

#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class AppState;
class QObject;
class QToolBar;

// Opens and closes the application's windows by identifier ("settings",
// "about", "floatingPreview", …), as the main menu does. Views are made by factories that only get the
// application model, so the factories capture this opener when they are
// assembled and the window scenes bind it once they exist.
class WindowOpener {
public:
    void open(const QString &id) const
    {
        if (open_)
            open_(id);
    }
    void close(const QString &id) const
    {
        if (close_)
            close_(id);
    }
    // The opener of `owner`, until `owner` releases it.
    void bind(const QObject *owner, std::function<void(const QString &)> open,
              std::function<void(const QString &)> close = {})
    {
        owner_ = owner;
        open_ = std::move(open);
        close_ = std::move(close);
    }
    void release(const QObject *owner)
    {
        if (owner_ != owner)
            return;
        owner_ = nullptr;
        open_ = nullptr;
        close_ = nullptr;
    }

private:
    const QObject *owner_ = nullptr;
    std::function<void(const QString &)> open_;
    std::function<void(const QString &)> close_;
};

// The views of other areas that the windows and the main window's root
// show. Each factory makes a fresh view over the application model (the
// root makes its views anew when the mode or the appearance changes).
// main() installs every one; standard() only this area's own.
struct ShellViews {
    using Factory = std::function<QWidget *(AppState &)>;

    // main window
    Factory home;
    Factory sidebar; // the convert mode's file list
    Factory player;
    Factory edit;
    Factory subtitles;
    Factory convert;
    // While empty the root shows nothing in batch mode and the batch
    // pipeline refuses drops (nobody would see what they add).
    Factory batchSubtitles;
    // Fills the main window's toolbar (emptied before each call).
    std::function<void(QToolBar &, AppState &)> toolbar;

    // other windows
    Factory about;
    Factory keyboardShortcuts;
    Factory floatingPreview;
    Factory batchQueue;
    Factory preferences;

    // What `factory` makes, or an empty view where no area installed one.
    static QWidget *make(const Factory &factory, AppState &app);

    // Shared by every copy of these views; bound by the window scenes.
    std::shared_ptr<WindowOpener> windows = std::make_shared<WindowOpener>();

    // What the chrome needs from other areas and from the desktop.
    struct Services {
        // Opens the conversion queue's popover below the anchor and returns
        // it (the popover closes itself when the user clicks elsewhere).
        std::function<QWidget *(AppState &, QWidget *anchor)> queuePopover;
        // Shows files in the desktop's file manager.
        std::function<void(const QList<QUrl> &)> revealFiles;
        // Opens a file in the desktop's default application for it.
        std::function<void(const QUrl &)> openFile;
    };
    // This area's own chrome: the home screen, the file sidebar, the
    // toolbar, the about window and the shortcut cheat sheet; the other
    // areas' views are left for the caller to install.
    static ShellViews standard(Services services);
};
