/*
 * Records pause and cancel under one mutex and passes them to the child once there is one; after a
 * cancel, later pause and resume calls do nothing.
 */
#include "services/DeferredControlHandle.h"

void DeferredControlHandle::pause()
{
    std::lock_guard lock(mutex_);
    if (cancelled_ || paused_)
        return;
    paused_ = true;
    if (child_)
        child_->pause();
}

void DeferredControlHandle::resume()
{
    std::lock_guard lock(mutex_);
    if (cancelled_ || !paused_)
        return;
    paused_ = false;
    if (child_)
        child_->resume();
}

void DeferredControlHandle::cancel()
{
    std::lock_guard lock(mutex_);
    if (cancelled_)
        return;
    cancelled_ = true;
    // The process handle ends a stopped child too.
    if (child_)
        child_->cancel();
}

bool DeferredControlHandle::isCancelled() const
{
    std::lock_guard lock(mutex_);
    return cancelled_;
}

bool DeferredControlHandle::attach(std::shared_ptr<TranscodeControlHandle> child)
{
    std::lock_guard lock(mutex_);
    // The child is stored under the same lock that cancel() takes, so a concurrent cancel is seen
    // either here or by cancel() itself.
    child_ = std::move(child);
    if (cancelled_) {
        child_->cancel();
        return false;
    }
    if (paused_)
        child_->pause();
    return true;
}

void DeferredControlHandle::detach()
{
    std::lock_guard lock(mutex_);
    child_.reset();
}
