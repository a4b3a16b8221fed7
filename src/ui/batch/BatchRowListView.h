#pragma once

#include <QListView>

// A list of painted rows of which a few change height now and then (the
// active row grows a progress line, a failure wraps). Laying such a list out
// again repaints only the rows on screen that moved or changed size, not the
// whole viewport: during a run the active row is usually far from what is
// shown, and a whole viewport of text repainted every frame is the dearest
// part of following a run.
class BatchRowListView : public QListView {
    Q_OBJECT
public:
    using QListView::QListView;

    // Lays the rows out again now (a layout already due goes first).
    void relayoutRowHeights();
};
