#include "recognition/LocalAIJobGate.h"

#include <QTimer>

LocalAIJobGate::LocalAIJobGate(QObject *parent) : QObject(parent) {}

LocalAIJobGate &LocalAIJobGate::shared()
{
    static LocalAIJobGate *const gate = new LocalAIJobGate();
    return *gate;
}

void LocalAIJobGate::acquire(std::function<void()> acquired)
{
    if (!busy_) {
        busy_ = true;
        acquired();
        return;
    }
    waiters_.push_back(std::move(acquired));
}

void LocalAIJobGate::release()
{
    if (waiters_.empty()) {
        busy_ = false;
        return;
    }
    std::function<void()> next = std::move(waiters_.front());
    waiters_.pop_front();
    // The gate stays held: it belongs to `next` from here on, which resumes
    // once the releasing job has returned.
    QTimer::singleShot(0, this, std::move(next));
}
