#pragma once

#include "ui/batch/tabkit/FrameRefresh.h"

#include <QObject>

// The batch tab's sections take the batch list's changes once per display
// frame. A test that checks right after a change, counts notifications or
// checks that something did not happen runs the frame's refreshes itself
// (and those they ask for in turn) instead of waiting for the frame.
inline void flushFrames(const QObject &root)
{
    for (int round = 0; round < 10; ++round) {
        bool ran = false;
        for (FrameRefresh *frame : root.findChildren<FrameRefresh *>()) {
            if (frame->isPending()) {
                frame->flush();
                ran = true;
            }
        }
        if (!ran)
            return;
    }
}
