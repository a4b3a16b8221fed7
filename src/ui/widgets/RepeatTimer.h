#pragma once

#include <chrono>
#include <functional>
#include <memory>

// One pending wait on a monotonic clock that calls back on the main thread:
// what the stepper's press-and-hold repeat waits on. Tests hand in a clock
// they move by hand.
class RepeatTimer {
public:
    virtual ~RepeatTimer() = default;
    // Calls `fire` once after `delay`; replaces a wait still pending.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
    // Drops the pending wait, if any; its callback never runs.
    virtual void stop() = 0;

    // A QTimer on the calling thread's event loop.
    static std::unique_ptr<RepeatTimer> standard();
};
