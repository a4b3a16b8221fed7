#pragma once

class QAbstractScrollArea;

// Keeps a scroll area's vertical scroll bar shown for good. A style that
// hides bars until scrolling is undone on every style change of the area.
namespace AlwaysVisibleScroller {
void pin(QAbstractScrollArea *area);
}
