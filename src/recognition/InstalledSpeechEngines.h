#pragma once

#include "recognition/LocalSpeechEngine.h"

#include <functional>
#include <vector>

class SenseVoiceEngine;
class WhisperCppTranscribing;

// The transcription job's view of the whisper.cpp engine: each run waits for
// the engine on a thread of its own, so the caller is never blocked.
class WhisperCppSpeechEngine final : public LocalSpeechEngine {
public:
    WhisperCppSpeechEngine(WhisperCppTranscribing &engine, std::function<void()> unload);
    void transcribe(LocalSpeechRequest request, std::function<void(LocalSpeechResult)> done) override;
    void unload() override;

private:
    WhisperCppTranscribing &engine_;
    std::function<void()> unload_;
};

// The same for the SenseVoice engine.
class SenseVoiceSpeechEngine final : public LocalSpeechEngine {
public:
    explicit SenseVoiceSpeechEngine(SenseVoiceEngine &engine);
    void transcribe(LocalSpeechRequest request, std::function<void(LocalSpeechResult)> done) override;
    void unload() override;

private:
    SenseVoiceEngine &engine_;
};

namespace InstalledSpeechEngines {
struct Release {
    QString name;
    std::function<void()> run;
};
// Registers the engines built into this program as the shared ones (once)
// and gives the releases the application runs when it quits.
std::vector<Release> install();
}
