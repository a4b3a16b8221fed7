/*
 * Reads the status variant for callers that need one number or one log line, testing the
 * alternatives in turn.
 */
#include "transcode/queue/TranscodeJobStatus.h"

double TranscodeJobStatus::progress() const
{
    if (const auto *running = as<Running>())
        return running->progress;
    if (const auto *paused = as<Paused>())
        return paused->progress;
    // Succeeded also lands here, so a finished job reads 0, not 1; check the case before taking 0
    // as no progress.
    return 0;
}

QString TranscodeJobStatus::logText() const
{
    if (is<Queued>())
        return QStringLiteral("queued");
    if (const auto *running = as<Running>()) {
        return QStringLiteral("running(progress: %1, speedFactor: %2)")
            .arg(QString::number(running->progress),
                 running->speedFactor ? QString::number(*running->speedFactor) : QStringLiteral("nil"));
    }
    if (const auto *paused = as<Paused>())
        return QStringLiteral("paused(progress: %1)").arg(QString::number(paused->progress));
    if (const auto *succeeded = as<Succeeded>()) {
        // Both values go into one arg() call, so a path that itself contains "%2" is not filled in
        // by the second value.
        return QStringLiteral("succeeded(destination: %1, fileSize: %2)")
            .arg(succeeded->destination.toLocalFile(),
                 succeeded->fileSize ? QString::number(*succeeded->fileSize) : QStringLiteral("nil"));
    }
    if (const auto *failed = as<Failed>())
        return QStringLiteral("failed(message: %1)").arg(failed->message.text());
    // Cancelled is the one alternative left; a new alternative needs its own test above or it
    // would be logged as cancelled.
    return QStringLiteral("cancelled");
}
