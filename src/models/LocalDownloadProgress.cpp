/*
 * Adds the size of finished files to the bytes of the current one under a single mutex, and
 * reports that position capped at the total and held at its highest value so far.
 */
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
    advance();
}

void LocalDownloadProgress::setCurrent(qint64 bytes)
{
    std::lock_guard lock(mutex_);
    current_ = bytes;
    advance();
}

void LocalDownloadProgress::setNotice(const LocalizedMessage &notice)
{
    std::lock_guard lock(mutex_);
    notice_ = notice;
    noticeMark_ = reached_;
}

void LocalDownloadProgress::advance()
{
    const qint64 position = finished_ + current_;
    // Strictly greater: with the mark at 500, a retry restarting at 200 keeps its notice until
    // byte 501.
    if (notice_ && position > noticeMark_)
        notice_.reset();
    reached_ = std::max(reached_, position);
}

LocalDownloadProgress::Snapshot LocalDownloadProgress::snapshot()
{
    std::lock_guard lock(mutex_);
    const qint64 capped = std::min(finished_ + current_, total_);
    highWater_ = std::max(highWater_, capped);
    return Snapshot{highWater_, total_, notice_};
}
