#pragma once

#include "translation/HyMT2Engine.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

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
