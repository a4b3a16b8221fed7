/*
 * Counts the slots in use under one mutex and queues the continuations that find none free.
 */
#include "app/AsyncSlots.h"

AsyncSlots::AsyncSlots(qint64 limit)
    : limit_(limit)
{
}

void AsyncSlots::acquire(std::function<void()> onAcquired)
{
    {
        std::lock_guard lock(mutex_);
        if (inUse_ >= limit_) {
            waiters_.push_back(std::move(onAcquired));
            return;
        }
        ++inUse_;
    }
    // The lock is already dropped here, so a continuation may call acquire or release itself
    // without deadlocking.
    onAcquired();
}

void AsyncSlots::release()
{
    std::function<void()> next;
    {
        std::lock_guard lock(mutex_);
        if (waiters_.empty()) {
            if (inUse_ > 0)
                --inUse_;
            return;
        }
        // The slot changes hands, so inUse_ is left alone: at a limit of 2 it stays 2.
        next = std::move(waiters_.front());
        waiters_.pop_front();
    }
    next();
}

qint64 AsyncSlots::inUse() const
{
    std::lock_guard lock(mutex_);
    return inUse_;
}

qint64 AsyncSlots::waiting() const
{
    std::lock_guard lock(mutex_);
    return static_cast<qint64>(waiters_.size());
}
