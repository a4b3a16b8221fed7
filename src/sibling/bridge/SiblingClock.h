#pragma once

#include <memory>

// Wall time and pauses for the sibling jobs' waits, so their time limits can
// be driven without waiting them out. Called from the job's own thread.
class SiblingClock {
public:
    virtual ~SiblingClock() = default;
    // Seconds since 1970-01-01 UTC, the unit of the sibling's `updatedAt`.
    virtual double now() const = 0;
    // Blocks the calling thread.
    virtual void sleep(double seconds) = 0;

    static std::shared_ptr<SiblingClock> system();
};
