#pragma once

#include <QObject>

#include <deque>
#include <functional>

// Lets one on-device AI job run at a time. Main thread only. The gate passes
// straight from the releasing job to the oldest waiter, so nothing can slip in
// between; a waiter cannot leave the queue, it takes its turn and releases.
class LocalAIJobGate : public QObject {
    Q_OBJECT
public:
    explicit LocalAIJobGate(QObject *parent = nullptr);
    static LocalAIJobGate &shared();

    // `acquired` runs at once when the gate is free, else on the main thread
    // when the gate is handed over. Each acquisition needs one release().
    void acquire(std::function<void()> acquired);
    void release();
    bool isBusy() const { return busy_; }

private:
    bool busy_ = false;
    std::deque<std::function<void()>> waiters_;
};
