#pragma once

#include "recognition/LocalEngineResult.h"

#include <QString>

#include <functional>
#include <optional>
#include <span>

// What the transcription job needs of the whisper.cpp engine. Blocks until
// the run ends: call it from a worker thread. Both closures may be called
// from any thread.
class WhisperCppTranscribing {
public:
    virtual ~WhisperCppTranscribing() = default;
    virtual LocalEngineResult transcribe(std::span<const float> samples, const QString &modelPath,
                                         const std::optional<QString> &language, bool greedy,
                                         std::function<void(double)> onProgress,
                                         std::function<bool()> isCancelled) = 0;
};
