#pragma once

#include "recognition/LocalSpeechEngine.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// An engine the test scripts: on its own thread it sends the progress
// values, then the result. In held mode it keeps the run until the test
// answers it.
class FakeSpeechEngine : public LocalSpeechEngine {
public:
    std::vector<double> progress;
    std::function<void(const LocalSpeechRequest &)> duringRun;
    LocalSpeechResult result;
    bool held = false;
    std::atomic_int unloads{0};

    ~FakeSpeechEngine() override
    {
        for (std::thread &thread : threads_)
            thread.join();
    }

    void transcribe(LocalSpeechRequest request, std::function<void(LocalSpeechResult)> done) override
    {
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            if (held) {
                pending_ = std::move(done);
                return;
            }
        }
        threads_.emplace_back([this, request, done = std::move(done)] {
            for (const double value : progress)
                request.onProgress(value);
            if (duringRun)
                duringRun(request);
            done(result);
        });
    }
    void unload() override { ++unloads; }

    std::size_t runs() const
    {
        std::lock_guard lock(mutex_);
        return requests_.size();
    }
    LocalSpeechRequest lastRequest() const
    {
        std::lock_guard lock(mutex_);
        return requests_.back();
    }
    // Answers a held run from the calling thread.
    void answer(const LocalSpeechResult &answer)
    {
        std::function<void(LocalSpeechResult)> done;
        {
            std::lock_guard lock(mutex_);
            done = std::move(pending_);
        }
        done(answer);
    }

private:
    mutable std::mutex mutex_;
    std::vector<LocalSpeechRequest> requests_;
    std::function<void(LocalSpeechResult)> pending_;
    std::vector<std::thread> threads_;
};
