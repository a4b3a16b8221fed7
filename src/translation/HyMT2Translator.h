#pragma once

#include "services/SerialQueue.h"
#include "translation/HyMT2Engine.h"
#include "translation/OfflineTranslatorActivity.h"
#include "translation/TranslationCancellation.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The in-process runner of the offline Hy-MT2 model. It keeps at most one
// model loaded, does all model work (load, generation, unload, idle release)
// on its own serial queue, counts the translate calls in progress and lets
// the model go 90 s after the last call. The process-wide instance is made
// where the llama.cpp engine is linked (sharedHyMT2Translator()).
class HyMT2Translator final : public OfflineTranslatorActivity {
public:
    using Clock = SerialQueue::Clock;
    using Results = QList<std::optional<QString>>;
    using Operation = std::function<std::optional<QString>(HyMT2Engine &engine)>;

    static constexpr int contextTokens = 4096;
    static constexpr int batchReplyTokens = 1024;
    static constexpr int singleReplyTokens = 512;
    static constexpr std::chrono::seconds idleRelease{90};

    struct Environment {
        // The model file when every catalogue file is on disk at its exact
        // size; the catalogue's own test when empty.
        std::function<std::optional<QString>()> modelFilePath;
        // Runs `job` once `delay` has passed on the monotonic clock, on any
        // thread; the queue's own delayed jobs when empty.
        std::function<void(Clock::duration delay, std::function<void()> job)> after;
        // A NOTE line of the "localai" category when empty.
        std::function<void(const QString &line)> note;
        // Called once, at the first successful load.
        std::function<void()> registerExitHook;
        // Cuts the texts into groups of positions, in text order, naming
        // every position once; a blank text or one holding "|||" alone. The
        // translation units of subtitle grouping when empty.
        std::function<QList<QList<int>>(const QStringList &texts)> group;
    };

    explicit HyMT2Translator(std::unique_ptr<HyMT2Engine> engine, Environment environment = {});
    // Finishes the queued work; delayed releases not yet due are dropped.
    ~HyMT2Translator() override;
    HyMT2Translator(const HyMT2Translator &) = delete;
    HyMT2Translator &operator=(const HyMT2Translator &) = delete;

    // One translation per text, none where a text could not be translated.
    // Blocks: call it from a worker thread, never from the queue.
    // `cancellation` is looked at before every group; a raise of the
    // engine's flag (cancelRunningGeneration) ends the running generation.
    Results translate(const QStringList &texts, const QString &targetCode,
                      const TranslationCancellationToken &cancellation = {});
    // The cancellation handler of a translate call. Any thread.
    void cancelRunningGeneration();

    // Whether the current model file is loaded afterwards. Blocks.
    bool ensureLoaded(int contextTokens);
    // Runs `operation` on the queue and waits for its result.
    std::optional<QString> run(const Operation &operation);
    std::optional<QString> translateOne(const QString &text, const QString &targetCode);
    std::optional<QStringList> translateBatch(const QStringList &texts, const QString &targetCode);

    int activeCalls() const override;
    // Stops the running generation and unloads the model; returns once the
    // queue has unloaded it. Returns at once when nothing is loaded.
    void cancelAndUnload() override;

    // The path the loaded model was opened from, as callers see it.
    std::optional<QString> loadedPath() const;
    // Waits until the work queued so far has run. For tests.
    void waitForQueue();

private:
    void scheduleIdleRelease();
    void releaseIfIdle(std::int64_t generation);
    void note(const QString &line) const;

    std::unique_ptr<HyMT2Engine> engine_;
    Environment environment_;
    mutable std::mutex lock_;
    std::optional<QString> loadedPath_;
    std::int64_t activeCalls_ = 0;
    std::int64_t useGeneration_ = 0;
    bool exitHookRegistered_ = false; // the queue's
    // Last, so it is stopped before the engine goes.
    SerialQueue queue_{"com.klemvo.localai.hymt2"};
};

// The model file of the catalogue's Hy-MT2 entry when every file of it is on
// disk at its catalogue size; nothing is read or cached.
std::optional<QString> hymt2ModelFilePath();
