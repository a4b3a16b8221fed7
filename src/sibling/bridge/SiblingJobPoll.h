#pragma once

#include "sibling/contract/TesselWhisperContract.h"

#include <QString>

#include <functional>
#include <optional>

class SiblingClock;

// Follows one job folder until the sibling's result appears or a time limit
// passes. Files that are missing, half-written or not ours (another job's
// identifier) count as not written yet. A result file that is whole and
// still cannot be read, or something at its name that is never read (a
// link, a folder, a file over the size limit), ends the wait at once: the
// sibling writes it once, as its last act, so waiting would only run into
// the stall limit.
namespace SiblingJobPoll {

struct Limits {
    double launch = 20; // from the start until the first progress record
    double stall = 150; // age of the last progress record's `updatedAt`
    double interval = 0.4;
};

enum class Ending { result, unreadableResult, launchTimedOut, stalled, cancelled };

struct Outcome {
    Ending ending = Ending::result;
    std::optional<TesselWhisperContract::Result> result;
};

// What one look at the job's result file found.
struct ResultLook {
    std::optional<TesselWhisperContract::Result> result; // there, and it belongs to the job
    bool unreadable = false; // there, and never to be read
};
ResultLook readResult(const QString &jobDir, const QString &jobID);
std::optional<TesselWhisperContract::Progress> readProgress(const QString &jobDir, const QString &jobID);

// `cancelled` is asked once per pass after the time limits; `onProgress`
// sees every progress record taken.
Outcome wait(const QString &jobDir, const QString &jobID, SiblingClock &clock, const Limits &limits,
             const std::function<bool()> &cancelled,
             const std::function<void(const TesselWhisperContract::Progress &)> &onProgress = {});

} // namespace SiblingJobPoll
