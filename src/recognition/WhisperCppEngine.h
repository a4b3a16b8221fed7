#pragma once

#include "recognition/WhisperCppFunctions.h"
#include "recognition/WhisperCppTranscribing.h"
#include "services/SerialQueue.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <span>

// Runs whisper.cpp models on 16 kHz mono samples. Every library call goes
// through one serial queue; the loaded model is kept for the next run and
// freed after a spell of idleness. The shared instance is never destroyed,
// so the process-exit hook can still reach it.
class WhisperCppEngine final : public WhisperCppTranscribing {
public:
    static constexpr std::chrono::milliseconds defaultIdleRelease {90'000};
    // The library takes the sample count as an int.
    static constexpr std::int64_t maximumSamples = 2'147'483'647;

    static WhisperCppEngine &shared();

    WhisperCppEngine(WhisperCppFunctions functions, std::chrono::milliseconds idleRelease = defaultIdleRelease,
                     int processorCount = 0);
    // Frees the model; the shared instance never gets here.
    ~WhisperCppEngine() override;

    LocalEngineResult transcribe(std::span<const float> samples, const QString &modelPath,
                                 const std::optional<QString> &language, bool greedy,
                                 std::function<void(double)> onProgress,
                                 std::function<bool()> isCancelled) override;

    // Synchronously on the queue: frees the model if one is loaded. Never
    // from the queue itself.
    void unload();
    // Marks the engine as terminating for good, so a running decode aborts
    // at its next check, then unloads.
    void shutdown();

    bool isTerminating() const;
    // For tests and diagnostics: the loaded model's path, read on the queue.
    std::optional<QString> loadedModelPath();
    int threadCount() const;

    struct Callbacks {
        std::function<void(double)> onProgress;
        std::function<bool()> isCancelled;
        const WhisperCppEngine *engine = nullptr;
    };

private:
    LocalEngineResult run(std::span<const float> samples, const QString &modelPath,
                          const std::optional<QString> &language, bool greedy, Callbacks &callbacks);
    whisper_context *loadModel(const QString &path, std::optional<LocalAIError> &error);
    void freeContext();
    void scheduleIdleRelease();

    const WhisperCppFunctions fn_;
    const std::chrono::milliseconds idleRelease_;
    const int processorCount_;
    // On the queue only.
    whisper_context *ctx_ = nullptr;
    std::optional<QString> loadedModelPath_;
    std::int64_t useGeneration_ = 0;
    bool exitHookRegistered_ = false;

    mutable std::mutex terminatingLock_;
    bool terminating_ = false;
    // Last, so it is the first to go: its remaining jobs still see the state.
    SerialQueue queue_ {"com.klemvo.localai.whispercpp"};
};
