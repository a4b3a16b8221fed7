#pragma once

#include <QtGlobal>

#include <deque>
#include <functional>
#include <mutex>

// A counting gate that hands slots over first come, first served. At most
// `limit` holders are admitted at once; a caller that finds every slot taken
// waits in line, and a released slot passes straight to the longest-waiting
// caller, so `inUse` never drops while someone waits.
//
// Waiting is expressed as a continuation: `acquire` runs `onAcquired` once
// the caller holds a slot — at once, on the calling thread, when one is
// free; otherwise later, on the thread that calls the `release` that hands
// the slot over. Callers that must continue on a particular thread post
// from inside the continuation. Safe to call from any thread; continuations
// run outside the gate's lock.
class AsyncSlots {
public:
    explicit AsyncSlots(qint64 limit);
    AsyncSlots(const AsyncSlots &) = delete;
    AsyncSlots &operator=(const AsyncSlots &) = delete;

    void acquire(std::function<void()> onAcquired);
    // Gives one held slot back. Every completed acquire is paired with
    // exactly one release.
    void release();

    qint64 limit() const { return limit_; }
    qint64 inUse() const;
    qint64 waiting() const;

private:
    const qint64 limit_;
    mutable std::mutex mutex_;
    qint64 inUse_ = 0;
    std::deque<std::function<void()>> waiters_;
};
