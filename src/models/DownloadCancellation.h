#pragma once

#include <atomic>
#include <memory>

// Raised by whoever owns a download (any thread); the download worker looks
// at it before each step and while it waits.
class DownloadCancellation {
public:
    void cancel() const { flag_->store(true); }
    bool isCancelled() const { return flag_->load(); }

private:
    std::shared_ptr<std::atomic_bool> flag_ = std::make_shared<std::atomic_bool>(false);
};
