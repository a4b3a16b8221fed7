/*
 * Supplies the shell's own view factories and runs a factory on demand, with a blank widget where
 * none is set. The factories keep copies of the service functions and get the application model
 * only when called.
 */
#include "ui/shell/ShellViews.h"

#include "ui/shell/AboutView.h"
#include "ui/shell/toolbar/AppToolbar.h"
#include "ui/shell/HomeView.h"
#include "ui/shell/KeyboardShortcutsView.h"
#include "ui/shell/SidebarView.h"

#include <QToolBar>

QWidget *ShellViews::make(const Factory &factory, AppState &app)
{
    return factory ? factory(app) : new QWidget;
}

ShellViews ShellViews::standard(Services services)
{
    ShellViews views;
    views.home = [](AppState &app) -> QWidget * { return new HomeView(app); };
    views.sidebar = [reveal = services.revealFiles](AppState &app) -> QWidget * { return new SidebarView(app, reveal); };
    // Captures the shared opener itself, so a binding made after this call still takes effect when
    // the button is clicked.
    views.toolbar = [popover = services.queuePopover, windows = views.windows](QToolBar &toolbar, AppState &app) {
        // The settings button does what the menu's settings command does.
        AppToolbar::fill(toolbar, app, popover, [windows] { windows->open(QStringLiteral("settings")); });
    };
    views.about = [open = services.openFile](AppState &) -> QWidget * { return new AboutView(open); };
    views.keyboardShortcuts = [](AppState &) -> QWidget * { return new KeyboardShortcutsView; };
    return views;
}
