#pragma once

#include "services/TranscodeControlHandle.h"

#include <memory>
#include <mutex>

// A handle handed out before the work it steers has launched its child
// process, valid for the work's whole life. A cancel that comes before the
// child runs stops the work before launch (attach cancels the child at
// once), and a pause given early holds the child from its first moment.
// Pause and resume stop and continue the child; cancel ends it. Any thread.
class DeferredControlHandle final : public TranscodeControlHandle {
public:
    void pause() override;
    void resume() override;
    void cancel() override;

    bool isCancelled() const;

    // The export's child, once launched: the pending pause or cancel is
    // applied to it at once. Returns false when a cancel was already given
    // (the child has then been cancelled).
    bool attach(std::shared_ptr<TranscodeControlHandle> child);
    // The child has ended; later calls no longer reach it.
    void detach();

private:
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    bool paused_ = false;
    std::shared_ptr<TranscodeControlHandle> child_;
};
