#pragma once

#include <QWidget>

#include <functional>

class AppState;
class QToolBar;

// The views of other areas that the windows and the main window's root
// show. Each factory makes a fresh view over the application model (the
// root makes its views anew when the mode or the appearance changes).
// Areas that are not part of the application yet keep the placeholders.
struct ShellViews {
    using Factory = std::function<QWidget *(AppState &)>;

    // main window
    Factory home;
    Factory sidebar; // the convert mode's file list
    Factory player;
    Factory edit;
    Factory subtitles;
    Factory convert;
    Factory batchSubtitles;
    // Fills the main window's toolbar (emptied before each call).
    std::function<void(QToolBar &, AppState &)> toolbar;

    // other windows
    Factory about;
    Factory keyboardShortcuts;
    Factory floatingPreview;
    Factory batchQueue;
    Factory preferences;

    // Every view an empty placeholder.
    static ShellViews placeholders();
};
