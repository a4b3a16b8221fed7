#pragma once

#include <QUuid>

#include <optional>
#include <utility>

// Tells a double tap on a cue row from single taps: a plain tap on the row
// that the last plain tap hit, within the double-click interval. A modified
// tap, or a completed double tap, starts over; time alone never does.
class SubtitleRowTaps {
public:
    // A plain tap at `seconds`; true when it completes a double tap.
    bool plainTap(const QUuid &cue, double seconds, double interval)
    {
        if (last_ && last_->first == cue && seconds - last_->second <= interval) {
            last_.reset();
            return true;
        }
        last_ = std::pair(cue, seconds);
        return false;
    }
    // A tap with Shift or Ctrl.
    void modifiedTap() { last_.reset(); }

private:
    std::optional<std::pair<QUuid, double>> last_;
};
