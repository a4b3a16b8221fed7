/*
 * Fills a ShellViews with factories that build a new PlaceholderView on each call, so filling it
 * creates no widget.
 */
#include "PlaceholderViews.h"

#include "PlaceholderView.h"

#include <QToolBar>

namespace testsupport {

namespace {

// Name and size are captured by value because the factory runs after this function has returned.
// The widget has no parent, so the caller of the factory must take ownership.
ShellViews::Factory placeholder(const QString &name, QSize size = QSize(480, 360))
{
    return [name, size](AppState &) -> QWidget * { return new PlaceholderView(name, size); };
}

} // namespace

ShellViews placeholderViews()
{
    ShellViews views;
    views.home = placeholder(QStringLiteral("home"));
    views.sidebar = placeholder(QStringLiteral("sidebar"), QSize(260, 360));
    views.player = placeholder(QStringLiteral("player"));
    views.edit = placeholder(QStringLiteral("edit"));
    views.subtitles = placeholder(QStringLiteral("subtitles"));
    views.convert = placeholder(QStringLiteral("convert"));
    // This entry returns no widget but is handed a toolbar to fill; the empty body leaves it
    // unchanged.
    views.toolbar = [](QToolBar &, AppState &) {};
    views.about = placeholder(QStringLiteral("about"), QSize(420, 320));
    views.keyboardShortcuts = placeholder(QStringLiteral("keyboardShortcuts"));
    views.floatingPreview = placeholder(QStringLiteral("floatingPreview"));
    views.batchQueue = placeholder(QStringLiteral("batchQueue"));
    views.preferences = placeholder(QStringLiteral("preferences"), QSize(640, 480));
    return views;
}

} // namespace testsupport
