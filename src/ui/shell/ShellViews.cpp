#include "ui/shell/ShellViews.h"

#include "ui/shell/AboutView.h"
#include "ui/shell/AppToolbar.h"
#include "ui/shell/HomeView.h"
#include "ui/shell/KeyboardShortcutsView.h"
#include "ui/shell/PlaceholderView.h"
#include "ui/shell/SidebarView.h"

#include <QToolBar>

namespace {

ShellViews::Factory placeholder(const QString &name, QSize size = QSize(480, 360))
{
    return [name, size](AppState &) -> QWidget * { return new PlaceholderView(name, size); };
}

} // namespace

ShellViews ShellViews::placeholders()
{
    ShellViews views;
    views.home = placeholder(QStringLiteral("home"));
    views.sidebar = placeholder(QStringLiteral("sidebar"), QSize(260, 360));
    views.player = placeholder(QStringLiteral("player"));
    views.edit = placeholder(QStringLiteral("edit"));
    views.subtitles = placeholder(QStringLiteral("subtitles"));
    views.convert = placeholder(QStringLiteral("convert"));
    views.toolbar = [](QToolBar &, AppState &) {};
    views.about = placeholder(QStringLiteral("about"), QSize(420, 320));
    views.keyboardShortcuts = placeholder(QStringLiteral("keyboardShortcuts"));
    views.floatingPreview = placeholder(QStringLiteral("floatingPreview"));
    views.batchQueue = placeholder(QStringLiteral("batchQueue"));
    views.preferences = placeholder(QStringLiteral("preferences"), QSize(640, 480));
    return views;
}

ShellViews ShellViews::standard(Services services)
{
    ShellViews views = placeholders();
    views.home = [](AppState &app) -> QWidget * { return new HomeView(app); };
    views.sidebar = [reveal = services.revealFiles](AppState &app) -> QWidget * { return new SidebarView(app, reveal); };
    views.toolbar = [popover = services.queuePopover, windows = views.windows](QToolBar &toolbar, AppState &app) {
        // The settings button does what the menu's settings command does.
        AppToolbar::fill(toolbar, app, popover, [windows] { windows->open(QStringLiteral("settings")); });
    };
    views.about = [open = services.openFile](AppState &) -> QWidget * { return new AboutView(open); };
    views.keyboardShortcuts = [](AppState &) -> QWidget * { return new KeyboardShortcutsView; };
    return views;
}
