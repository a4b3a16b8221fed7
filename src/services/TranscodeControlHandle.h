#pragma once

// The control handle every long operation hands its caller. Implementations
// must accept calls from any thread and ignore calls after the work ended.
class TranscodeControlHandle {
public:
    virtual ~TranscodeControlHandle() = default;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void cancel() = 0;
};
