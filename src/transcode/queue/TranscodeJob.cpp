/*
 * Holds a job's fixed description and announces changes to its two mutable values through signals.
 */
#include "transcode/queue/TranscodeJob.h"

TranscodeJob::TranscodeJob(MediaItem sourceItem, QUrl destinationURL, TranscodeOperation operation,
                           bool optimizeForStreaming, std::optional<OutputCommit::Replaceable> replaceable,
                           QObject *parent)
    : QObject(parent),
      id_(QUuid::createUuid()),
      sourceItem_(std::move(sourceItem)),
      destinationURL_(std::move(destinationURL)),
      operation_(std::move(operation)),
      optimizeForStreaming_(optimizeForStreaming),
      replaceable_(std::move(replaceable))
{
}

void TranscodeJob::setStatus(TranscodeJobStatus status)
{
    // Stored before the signal goes out, so a directly connected slot already reads the new
    // status.
    status_ = std::move(status);
    Q_EMIT statusChanged();
}

void TranscodeJob::setRetryCount(qint64 count)
{
    if (retryCount_ == count)
        return;
    retryCount_ = count;
    Q_EMIT retryCountChanged();
}

QString TranscodeJob::shortID() const
{
    // Without braces the first eight characters are the hex digits before the first hyphen:
    // "3f2a9c1e-…" gives "3F2A9C1E".
    return id_.toString(QUuid::WithoutBraces).left(8).toUpper();
}
