/*
 * Sums up the job list on request, without storing anything or changing a job. One sum gives the
 * progress of the whole list, another the bytes that compression takes in and puts out, and
 * savedPercent turns two such sizes into a whole percentage. Both list sums return nothing when
 * they have no job to count.
 */
#include "transcode/queue/QueueManager.h"

#include <algorithm>
#include <cmath>

// What the list adds up to: the run's progress and what compression saves.

std::optional<QueueManager::RunProgress> QueueManager::runProgress() const
{
    if (jobs_.isEmpty())
        return std::nullopt;
    RunProgress progress;
    progress.total = int(jobs_.size());
    double sum = 0;
    for (qsizetype index = 0; index < jobs_.size(); ++index) {
        const TranscodeJob &candidate = *jobs_[index];
        const TranscodeJobStatus &status = candidate.status();
        if (status.isFinished()) {
            ++progress.finished;
            if (status.is<TranscodeJobStatus::Succeeded>()) {
                ++progress.succeeded;
                sum += 1.0;
            } else if (status.is<TranscodeJobStatus::Failed>()) {
                // Counted as finished but adds nothing to the sum, while it still weighs in the
                // divisor below. Failures therefore hold the fraction down.
                ++progress.failed;
            } else {
                ++progress.cancelled;
            }
        } else if (status.isActive()) {
            const double fraction = status.progress();
            sum += fraction;
            // Only the first active job in list order is named as the current one.
            if (!progress.currentIndex) {
                progress.currentIndex = int(index) + 1;
                progress.currentName = candidate.destinationURL().fileName();
                progress.currentFraction = fraction;
            }
        }
    }
    // With one job succeeded, one at 0.5, one failed and one cancelled, the sum is 1.5 over 3
    // wanted jobs, which gives 0.5. If all were cancelled, nothing is wanted and the fraction is 0
    // instead of a division by zero.
    const int wanted = progress.total - progress.cancelled;
    progress.fraction = wanted > 0 ? sum / double(wanted) : 0.0;
    return progress;
}

std::optional<QueueManager::CompressionSummary> QueueManager::compressionSummary() const
{
    CompressionSummary summary;
    for (const JobPointer &candidate : jobs_) {
        const auto *compress = candidate->operation().as<TranscodeOperation::Compress>();
        if (!compress)
            continue;
        const TranscodeJobStatus &status = candidate->status();
        if (status.is<TranscodeJobStatus::Failed>() || status.is<TranscodeJobStatus::Cancelled>())
            continue;
        ++summary.jobCount;
        const std::optional<MediaMetadata> &metadata = candidate->sourceItem().metadata;
        const double duration = metadata ? metadata->duration : 0.0;
        // A job without metadata adds no source bytes but is still counted in jobCount.
        summary.sourceBytes += metadata ? metadata->fileSize : 0;
        const auto *succeeded = candidate->status().as<TranscodeJobStatus::Succeeded>();
        // A succeeded job whose size could not be read has no fileSize and falls through to the
        // estimate.
        if (succeeded && succeeded->fileSize) {
            summary.outputBytes += *succeeded->fileSize;
            summary.includesMeasured = true;
        } else if (duration > 0) {
            // Kilobits per second times 1000 times 0.125 gives bytes per second. For 60 seconds at
            // 872 kbps, 872 + 128 = 1000 kbps, which makes 7,500,000 bytes. With no known duration
            // nothing is added.
            summary.outputBytes += qint64(duration * double(compress->videoBitrateKbps + 128) * 1000.0 * 0.125);
        }
    }
    if (summary.jobCount == 0)
        return std::nullopt;
    return summary;
}

qint64 QueueManager::savedPercent(qint64 sourceBytes, qint64 outputBytes)
{
    if (sourceBytes <= 0)
        return 0;
    // An output larger than its source counts as nothing saved, so the result is never negative.
    // From 8 bytes to 3, 5 / 8 is 62.5 %, which rounds to 63.
    const double saved = double(std::max<qint64>(sourceBytes - outputBytes, 0));
    return std::llround(saved / double(sourceBytes) * 100.0);
}
