/*
 * Turns the files in a job folder into a single ending. wait() loops on the caller's thread: each
 * pass looks for a result, then progress, then checks the time limits and cancellation, and sleeps
 * before the next. Nothing is kept between calls, and time comes from the clock passed in.
 */
#include "sibling/bridge/SiblingJobPoll.h"

#include "sibling/bridge/SiblingClock.h"
#include "sibling/bridge/TesselWhisperDetector.h"

namespace SiblingJobPoll {

ResultLook readResult(const QString &jobDir, const QString &jobID)
{
    const auto bytes = TesselWhisperDetector::readJobFile(jobDir, TesselWhisperDetector::resultFileName);
    if (!bytes)
        return {std::nullopt, TesselWhisperDetector::isRefusedJobFile(jobDir, TesselWhisperDetector::resultFileName)};
    auto result = TesselWhisperContract::Result::decode(*bytes);
    // Bytes that may be a partial write leave `unreadable` false, so the next pass looks again.
    if (!result)
        return {std::nullopt, !TesselWhisperContract::mayBeUnfinished(*bytes)};
    if (result->jobID != jobID)
        return {};
    return {std::move(result), false};
}

std::optional<TesselWhisperContract::Progress> readProgress(const QString &jobDir, const QString &jobID)
{
    const auto bytes = TesselWhisperDetector::readJobFile(jobDir, TesselWhisperDetector::progressFileName);
    if (!bytes)
        return std::nullopt;
    auto progress = TesselWhisperContract::Progress::decode(*bytes);
    if (!progress || progress->jobID != jobID)
        return std::nullopt;
    return progress;
}

Outcome wait(const QString &jobDir, const QString &jobID, SiblingClock &clock, const Limits &limits,
             const std::function<bool()> &cancelled,
             const std::function<void(const TesselWhisperContract::Progress &)> &onProgress)
{
    const double start = clock.now();
    double lastProgress = start;
    bool progressSeen = false;
    for (;;) {
        ResultLook look = readResult(jobDir, jobID);
        // Checked before the limits, so a finished job is reported even if a limit has passed
        // meanwhile.
        if (look.result)
            return {Ending::result, std::move(look.result)};
        if (look.unreadable)
            return {Ending::unreadableResult, std::nullopt};
        if (const auto progress = readProgress(jobDir, jobID)) {
            if (onProgress)
                onProgress(*progress);
            // Takes the record's own time, so rereading an old record does not extend the wait:
            // with `updatedAt` 1000 and a stall limit of 150, the job counts as stalled once the
            // clock passes 1150.
            lastProgress = progress->updatedAt;
            progressSeen = true;
        }
        const double now = clock.now();
        if (progressSeen && now - lastProgress > limits.stall)
            return {Ending::stalled, std::nullopt};
        if (!progressSeen && now - start > limits.launch)
            return {Ending::launchTimedOut, std::nullopt};
        if (cancelled && cancelled())
            return {Ending::cancelled, std::nullopt};
        clock.sleep(limits.interval);
    }
}

} // namespace SiblingJobPoll
