/*
 * Names proxy purposes for the log and carries a cancellation from one thread to the action hooked
 * in by another.
 */
#include "playback/PreviewProxyProviding.h"

QString proxyPurposeName(ProxyPurpose purpose)
{
    return purpose == ProxyPurpose::preview ? QStringLiteral("preview") : QStringLiteral("export");
}

void ProxyCancellation::cancel()
{
    std::function<void()> action;
    {
        std::lock_guard lock(mutex_);
        if (cancelled_)
            return;
        cancelled_ = true;
        action = std::move(action_);
    }
    // Called with the mutex released, so an action that asks isCancelled() does not deadlock on
    // it.
    if (action)
        action();
}

bool ProxyCancellation::isCancelled() const
{
    std::lock_guard lock(mutex_);
    return cancelled_;
}

void ProxyCancellation::onCancel(std::function<void()> action)
{
    {
        std::lock_guard lock(mutex_);
        if (!cancelled_) {
            action_ = std::move(action);
            return;
        }
    }
    action();
}
