#pragma once

#include "recognition/LocalEngineResult.h"
#include "recognition/SherpaOnnxLibrary.h"
#include "recognition/SherpaOnnxRecords.h"
#include "services/SerialQueue.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// Where the SenseVoice engine finds its files. Each is read at every load,
// so a model downloaded or deleted in the meantime is seen.
struct SenseVoiceFiles {
    std::function<QString()> modelFolder;                   // holds model.int8.onnx and tokens.txt
    std::function<std::optional<QString>()> detectorModel; // silero_vad.onnx shipped with the program

    static SenseVoiceFiles installed();
};

// Recognises Mandarin, Cantonese, English, Japanese and Korean with the
// SenseVoice model through the sherpa-onnx C API. The model decodes one
// utterance at a time, so the engine cuts the audio itself: it streams the
// samples through the library's voice activity detector, decodes each
// finished stretch of speech, forces a cut in speech that runs on too long
// and finally looks once more at what is left after the last stretch.
// Every library call runs on one serial queue. The shared instance is never
// destroyed, so the process-exit hook can still reach it.
class SenseVoiceEngine {
public:
    static constexpr std::chrono::milliseconds defaultIdleRelease {90'000};
    static constexpr int sampleRate = 16'000;
    static constexpr int window = 512;
    static constexpr std::size_t longestDecode = 320'000;    // 20 s
    static constexpr std::size_t forcedCutBuffer = 240'000;  // 15 s
    static constexpr std::size_t forcedCutPoint = 192'000;   // 12 s
    static constexpr std::size_t cutWindow = 1'600;
    static constexpr std::size_t cutStep = 800;
    static constexpr std::size_t silenceKeep = 48'000;       // 3 s
    static constexpr std::int64_t silenceTrimAfter = 16'000; // 1 s
    static constexpr std::size_t shortestTail = 4'800;       // 0.3 s

    static SenseVoiceEngine &shared();
    // The languages the model knows; anything else runs as "auto".
    static const QStringList &supportedLanguages();

    SenseVoiceEngine(SherpaOnnxLibrary &library, SenseVoiceFiles files,
                     std::chrono::milliseconds idleRelease = defaultIdleRelease);
    // Frees the handles; the shared instance never gets here.
    ~SenseVoiceEngine();

    // Blocks until the run ends: call it from a worker thread. Both closures
    // are called on the engine's queue.
    LocalEngineResult transcribe(std::span<const float> samples, const QString &language,
                                 std::function<void(double)> onProgress, std::function<bool()> isCancelled);

    // Synchronously on the queue: frees the recognizer and the detector. Never
    // loads the library. Never from the queue itself.
    void unload();
    // For the process exit: a running run stops at its next window, then the
    // handles are freed.
    void shutdown();

    // For tests and diagnostics, read on the queue.
    std::optional<QString> loadedLanguage();

private:
    struct Run;

    LocalEngineResult run(const SherpaOnnxAPI &api, std::span<const float> samples, const QString &language,
                          const std::function<void(double)> &onProgress, const std::function<bool()> &isCancelled);
    std::optional<LocalAIError> load(const SherpaOnnxAPI &api, const QString &language);
    void release(const SherpaOnnxAPI &api);
    void releaseIfLoaded();
    void scheduleIdleRelease();

    SherpaOnnxLibrary &library_;
    const SenseVoiceFiles files_;
    const std::chrono::milliseconds idleRelease_;
    std::atomic_bool terminating_ {false};
    // On the queue only.
    const SherpaOnnxOfflineRecognizer *recognizer_ = nullptr;
    const SherpaOnnxVoiceActivityDetector *vad_ = nullptr;
    std::optional<QString> loadedLanguage_;
    std::int64_t useGeneration_ = 0;
    bool exitHookRegistered_ = false;
    // Last, so it is the first to go: its remaining jobs still see the state.
    SerialQueue queue_ {"com.klemvo.localai.sensevoice"};
};
