#pragma once

#include "sibling/TesselWhisperContract.h"

#include <QString>

#include <functional>
#include <optional>

class SiblingClock;

// Follows one job folder until the sibling's result appears or a time limit
// passes. Files that are missing, half-written, not ours (another job's
// identifier) or not decodable count as not written yet.
namespace SiblingJobPoll {

struct Limits {
    double launch = 20; // from the start until the first progress record
    double stall = 150; // age of the last progress record's `updatedAt`
    double interval = 0.4;
};

enum class Ending { result, launchTimedOut, stalled, cancelled };

struct Outcome {
    Ending ending = Ending::result;
    std::optional<TesselWhisperContract::Result> result;
};

// The job's result file, when it is there and belongs to `jobID`.
std::optional<TesselWhisperContract::Result> readResult(const QString &jobDir, const QString &jobID);
std::optional<TesselWhisperContract::Progress> readProgress(const QString &jobDir, const QString &jobID);

// `cancelled` is asked once per pass after the time limits; `onProgress`
// sees every progress record taken.
Outcome wait(const QString &jobDir, const QString &jobID, SiblingClock &clock, const Limits &limits,
             const std::function<bool()> &cancelled,
             const std::function<void(const TesselWhisperContract::Progress &)> &onProgress = {});

} // namespace SiblingJobPoll
