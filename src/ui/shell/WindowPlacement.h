#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>

// Where a window opens and where it stays: always inside the screen's
// available area (the screen without its panels), title bar included, so a
// tall window on a short screen is never opened with its bottom, or its
// title bar, out of reach.
namespace windowplacement {

struct Request {
    QSize size;                 // the content area the window asks for
    QSize minimum;              // never made smaller than this
    bool resizable = true;      // false: the content fixes the size
    QMargins frame;             // the title bar and borders the desktop adds
    QRect available;            // the screen's available area
    std::optional<QRect> over;  // the frame of the window it opens over
};

// The content area's geometry, in screen coordinates: centred over `over`
// (else on the available area), shrunk to fit when it may be, then moved
// just far enough to be inside. A window larger than the area even so
// keeps its title bar and left edge on screen.
QRect place(const Request &request);

// A window that stays where it is while its content size changes (a theme
// or language change builds it anew): its frame keeps its top-left corner
// unless that would take it past the available area.
QRect keep(const QRect &contentArea, const QSize &newSize, const QMargins &frame, const QRect &available);

} // namespace windowplacement
