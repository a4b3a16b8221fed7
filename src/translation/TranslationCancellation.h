#pragma once

#include <atomic>
#include <memory>

// The cancel flag of one translation run, shared between whoever started the
// run and the work it waits on. Any thread.
class TranslationCancellation {
public:
    void cancel() { cancelled_.store(true, std::memory_order_release); }
    bool isCancelled() const { return cancelled_.load(std::memory_order_acquire); }

private:
    std::atomic<bool> cancelled_{false};
};

using TranslationCancellationToken = std::shared_ptr<const TranslationCancellation>;
