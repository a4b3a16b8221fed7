#include "models/LocalDownloadProgress.h"

#include <algorithm>

void LocalDownloadProgress::setTotal(qint64 total)
{
    std::lock_guard lock(mutex_);
    total_ = total;
}

void LocalDownloadProgress::addFinished(qint64 bytes)
{
    std::lock_guard lock(mutex_);
    finished_ += bytes;
    current_ = 0;
}

void LocalDownloadProgress::setCurrent(qint64 bytes)
{
    std::lock_guard lock(mutex_);
    current_ = bytes;
}

void LocalDownloadProgress::setNotice(const QString &notice)
{
    std::lock_guard lock(mutex_);
    notice_ = notice;
}

LocalDownloadProgress::Snapshot LocalDownloadProgress::snapshot()
{
    std::lock_guard lock(mutex_);
    const qint64 capped = std::min(finished_ + current_, total_);
    highWater_ = std::max(highWater_, capped);
    return Snapshot{highWater_, total_, notice_};
}
