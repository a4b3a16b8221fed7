#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class AppState;
class DesktopServices;

// What the application model gets from the desktop once it exists: the
// watch folders' chooser, modal over the window that asks (the main window
// when none of the application's is active), and the action the convert
// workspace asked for once its queued batch has run dry, on `desktop`.
void installModelServices(AppState &app, std::shared_ptr<DesktopServices> desktop,
                          std::function<QWidget *()> mainWindow);
