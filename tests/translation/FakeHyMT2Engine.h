#pragma once

#include "translation/HyMT2Engine.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// A one-way signal from one thread to another.
class Signal {
public:
    void raise()
    {
        {
            std::lock_guard guard(mutex_);
            raised_ = true;
        }
        changed_.notify_all();
    }
    // False when the deadline passed first; the deadline only catches a hang.
    bool wait(std::chrono::seconds deadline = std::chrono::seconds(30))
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, deadline, [this] { return raised_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool raised_ = false;
};

// An engine whose replies come from a script, recording what it was asked.
// The state outlives the engine, which the translator owns.
struct FakeHyMT2State {
    std::function<std::optional<QString>(const QString &prompt, int maxTokens)> reply;
    std::atomic<int> loads{0};
    std::atomic<int> unloads{0};
    std::atomic<int> cancelRaises{0};
    std::atomic<bool> loaded{false};

    QStringList prompts() const
    {
        std::lock_guard guard(mutex);
        return promptsAsked;
    }
    void record(const QString &prompt)
    {
        std::lock_guard guard(mutex);
        promptsAsked.append(prompt);
    }

    mutable std::mutex mutex;
    QStringList promptsAsked;
};

class FakeHyMT2Engine final : public HyMT2Engine {
public:
    explicit FakeHyMT2Engine(std::shared_ptr<FakeHyMT2State> state) : state_(std::move(state)) {}

    bool load(const QString &path, int) override
    {
        ++state_->loads;
        state_->loaded = !path.isEmpty();
        return state_->loaded;
    }
    void unload() override
    {
        if (state_->loaded.exchange(false))
            ++state_->unloads;
    }
    std::optional<QString> generate(const QString &prompt, int maxTokens) override
    {
        if (!state_->loaded)
            return std::nullopt;
        state_->record(prompt);
        return state_->reply ? state_->reply(prompt, maxTokens) : std::nullopt;
    }
    void raiseCancel() override { ++state_->cancelRaises; }

private:
    std::shared_ptr<FakeHyMT2State> state_;
};
