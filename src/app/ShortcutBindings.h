#pragma once

#include <QKeySequence>

// Key bindings that more than one place must agree on: the view that acts
// on them and the shortcut cheat sheet that lists them.
namespace ShortcutBindings {

// The cue list's "locate the cue at the playhead" (video → subtitles).
// Ctrl+L already jumps the other way, and Meta+L locks the screen on
// common desktops, so it takes Shift as well.
inline QKeySequence locateCueAtPlayhead()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L);
}

} // namespace ShortcutBindings
