#pragma once

#include "recognition/LocalAIError.h"
#include "recognition/SherpaOnnxRecords.h"
#include "services/KlemvoLogger.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <variant>


// The sherpa-onnx functions the SenseVoice engine calls, looked up at run
// time: the library is opened from the program's private library folder by
// absolute path, never by a bare name, so neither LD_LIBRARY_PATH nor the
// system's folders can put another library in its place.
struct SherpaOnnxAPI {
    const SherpaOnnxOfflineRecognizer *(*createOfflineRecognizer)(const SherpaOnnxOfflineRecognizerConfig *) = nullptr;
    void (*destroyOfflineRecognizer)(const SherpaOnnxOfflineRecognizer *) = nullptr;
    const SherpaOnnxOfflineStream *(*createOfflineStream)(const SherpaOnnxOfflineRecognizer *) = nullptr;
    void (*destroyOfflineStream)(const SherpaOnnxOfflineStream *) = nullptr;
    void (*acceptWaveformOffline)(const SherpaOnnxOfflineStream *, int32_t sampleRate, const float *samples,
                                  int32_t count) = nullptr;
    void (*decodeOfflineStream)(const SherpaOnnxOfflineRecognizer *, const SherpaOnnxOfflineStream *) = nullptr;
    const SherpaOnnxOfflineRecognizerResult *(*getOfflineStreamResult)(const SherpaOnnxOfflineStream *) = nullptr;
    void (*destroyOfflineRecognizerResult)(const SherpaOnnxOfflineRecognizerResult *) = nullptr;
    const SherpaOnnxVoiceActivityDetector *(*createVoiceActivityDetector)(const SherpaOnnxVadModelConfig *,
                                                                          float bufferSeconds) = nullptr;
    void (*destroyVoiceActivityDetector)(const SherpaOnnxVoiceActivityDetector *) = nullptr;
    void (*vadAcceptWaveform)(const SherpaOnnxVoiceActivityDetector *, const float *samples, int32_t count) = nullptr;
    int32_t (*vadEmpty)(const SherpaOnnxVoiceActivityDetector *) = nullptr;
    int32_t (*vadDetected)(const SherpaOnnxVoiceActivityDetector *) = nullptr;
    void (*vadPop)(const SherpaOnnxVoiceActivityDetector *) = nullptr;
    void (*vadClear)(const SherpaOnnxVoiceActivityDetector *) = nullptr;
    const SherpaOnnxSpeechSegment *(*vadFront)(const SherpaOnnxVoiceActivityDetector *) = nullptr;
    void (*destroySpeechSegment)(const SherpaOnnxSpeechSegment *) = nullptr;
    void (*vadReset)(const SherpaOnnxVoiceActivityDetector *) = nullptr;
    void (*vadFlush)(const SherpaOnnxVoiceActivityDetector *) = nullptr;
};

using SherpaOnnxLoadOutcome = std::variant<SherpaOnnxAPI, LocalAIError>;

// Opens the libraries once per process and keeps the outcome, success or
// failure, for every later caller: a failure is not retried.
class SherpaOnnxLibrary {
public:
    static constexpr const char *requiredVersion = "1.13.4";

    static SherpaOnnxLibrary &shared();
    using LogFunction = std::function<void(KlemvoLogger::Level, const QString &)>;
    // `folder`: where both libraries live. `log` defaults to the localai log.
    explicit SherpaOnnxLibrary(QString folder, LogFunction log = {});

    // One load attempt; does not touch the kept outcome.
    SherpaOnnxLoadOutcome load() const;
    // The kept outcome, loading first when there is none yet.
    SherpaOnnxLoadOutcome loaded();
    // The kept outcome without ever loading.
    std::optional<SherpaOnnxLoadOutcome> loadedIfTried();

    // The program's private library folder: beside the program, its build
    // tree's lib/klemvo, or the installed folder.
    static QString privateLibraryFolder();

private:
    const QString folder_;
    LogFunction log_;
    std::mutex lock_;
    std::optional<SherpaOnnxLoadOutcome> loaded_;
};
