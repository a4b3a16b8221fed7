#pragma once

#include "recognition/LocalAIError.h"
#include "recognition/LocalSegment.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One recognition run as the transcription job hands it to an engine.
struct LocalSpeechRequest {
    std::shared_ptr<const std::vector<float>> samples; // 16 kHz mono
    QString modelPath;   // whisper.cpp: the model file
    QString modelFolder; // CoreML: the variant folder
    QString tokenizerFolder;
    QString language; // "auto" or a language code, as chosen
    bool greedy = false;
    // All three may be called from any thread.
    std::function<void(double)> onProgress;
    std::function<void()> onModelReady;
    std::function<bool()> isCancelled;
};

struct LocalSpeechResult {
    std::vector<LocalSegment> segments;
    std::optional<QString> detectedLanguage;
    std::optional<LocalAIError> error;
};

// An on-device recognition engine. Each engine runs its work where it must
// (whisper.cpp on its one serial queue) and never on the main thread.
class LocalSpeechEngine {
public:
    virtual ~LocalSpeechEngine() = default;
    // Starts one run; `done` is called exactly once, from any thread.
    virtual void transcribe(LocalSpeechRequest request, std::function<void(LocalSpeechResult)> done) = 0;
    // Frees the loaded model, whichever it is; returns once it is freed.
    virtual void unload() = 0;
};

// The engines of this process. An engine not built into it is nullptr, and a
// model that needs it fails with the engine's absence as its message.
struct LocalSpeechEngines {
    std::shared_ptr<LocalSpeechEngine> whisperCpp;
    std::shared_ptr<LocalSpeechEngine> senseVoice;
    std::shared_ptr<LocalSpeechEngine> coreMLWhisper;

    std::shared_ptr<LocalSpeechEngine> forModel(LocalModelID id) const;

    static LocalSpeechEngines shared();
    static void setShared(const LocalSpeechEngines &engines);
};
