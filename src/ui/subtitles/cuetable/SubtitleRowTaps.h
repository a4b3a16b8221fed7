#pragma once

#include <QUuid>

#include <optional>
#include <utility>

// Tells a double tap on a cue row from single taps: a plain tap on the row
// that the last plain tap hit, within the double-click interval. A modified
// tap, or a completed double tap, starts over; time alone never does.
class SubtitleRowTaps {
public:
    // A plain tap at `milliseconds` (whole milliseconds, as input events
    // count them, so the interval's end is exact); true when it completes a
    // double tap.
    bool plainTap(const QUuid &cue, qint64 milliseconds, qint64 interval)
    {
        if (last_ && last_->first == cue && milliseconds - last_->second <= interval) {
            last_.reset();
            return true;
        }
        last_ = std::pair(cue, milliseconds);
        return false;
    }
    // A tap with Shift or Ctrl.
    void modifiedTap() { last_.reset(); }

private:
    std::optional<std::pair<QUuid, qint64>> last_;
};
