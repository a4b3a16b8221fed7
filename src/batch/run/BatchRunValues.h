#pragma once

#include "services/LocalizedMessage.h"

#include <QString>

#include <memory>
#include <optional>

// The small values a run hands to those who start and watch it, apart from
// the run control so that holding one compiles none of the runs.

// The stop of one run: the batch tab cancels it; the phases look at it
// before each item and let the item in hand finish. Main thread only.
class BatchRunCancellation {
public:
    bool isCancelled() const { return cancelled_; }
    void cancel() { cancelled_ = true; }

    // The run body has ended (set by the run control).
    bool isFinished() const { return finished_; }
    void markFinished() { finished_ = true; }

private:
    bool cancelled_ = false;
    bool finished_ = false;
};

// What each run entry point returns: cancelling it stops the run before its
// next item.
using BatchRunStop = std::shared_ptr<BatchRunCancellation>;

// The item being worked on and the progress text of its row.
struct BatchActiveProgress {
    QString relativePath;
    LocalizedMessage label; // written in the interface language when shown
    std::optional<double> fraction; // 0…1; nothing when the work reports none
    friend bool operator==(const BatchActiveProgress &, const BatchActiveProgress &) = default;
};

// The pause flag the run loops look at before each item; one per run
// control, shared by reference. Main thread only.
class RunPauseGate final {
public:
    bool isPaused = false;
};
