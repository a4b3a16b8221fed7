#pragma once

#include "recognition/LocalEngineResult.h"
#include "recognition/SpeechPipeline.h"
#include "services/SerialQueue.h"

#include <QSet>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>

class SettingsStore;

// Runs the converted Whisper models (the catalogue's CoreML variants) through
// a speech pipeline: keeps one pipeline loaded between jobs, warms each model
// folder up once per process, repairs garbled segments by decoding their span
// again, and releases the pipeline after a spell of idleness. This platform
// has no runtime for those models, so the shared engine reports them
// unavailable; the logic runs on any pipeline builder.
class ConvertedWhisperEngine {
public:
    static constexpr std::chrono::milliseconds defaultIdleRelease {90'000};

    struct Environment {
        std::unique_ptr<SpeechPipelineBuilder> builder;
        SettingsStore *defaults = nullptr; // the prepared-variant record
        // Whether a recognition job holds the one-job gate; asked on the
        // main thread by the default.
        std::function<bool()> gateIsBusy;
        std::chrono::milliseconds idleRelease = defaultIdleRelease;
    };

    static ConvertedWhisperEngine &shared();
    explicit ConvertedWhisperEngine(Environment environment);

    // Blocks until the run ends: call from a worker thread. The callbacks
    // may be called from any thread.
    LocalEngineResult transcribe(std::span<const float> samples, const QString &modelFolder,
                                 const QString &tokenizerFolder, const std::optional<QString> &language,
                                 const std::function<void()> &onModelReady,
                                 const std::function<void(double)> &onProgress,
                                 const std::function<bool()> &isCancelled);
    void unload();

    std::optional<QString> loadedFolder() const;

private:
    std::shared_ptr<SpeechPipeline> loadPipeline(const QString &modelFolder, const QString &tokenizerFolder,
                                                 std::optional<LocalAIError> &error);
    void scheduleIdleRelease();
    void repairGarbled(std::vector<LocalSegment> &segments, std::span<const float> samples, SpeechPipeline &pipeline,
                       const SpeechDecodingOptions &mainOptions, const std::function<bool()> &isCancelled,
                       bool &cancelled);

    Environment env_;
    mutable std::mutex lock_;
    std::shared_ptr<SpeechPipeline> pipeline_;
    std::optional<QString> loadedFolder_;
    QSet<QString> warmedUp_;
    std::int64_t useGeneration_ = 0;
    // Idle releases wait here; last, so it goes first.
    SerialQueue timers_ {"com.klemvo.localai.coreml.idle"};
};
