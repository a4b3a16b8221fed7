#pragma once

#include "services/LocalizedMessage.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// A recognition pipeline built from one converted Whisper model folder and a
// tokenizer folder, decoding 16 kHz mono samples in 30-second windows. The
// engine around it owns loading, warm-up, options, progress and repair.
struct SpeechPipelineConfig {
    QString modelFolder;
    QString tokenizerFolder;
    bool verbose = false;
    bool errorsOnlyLogging = true;
    bool prewarm = false;
    bool loadWhileBuilding = true;
    bool downloadMissing = false;
};

struct SpeechDecodingOptions {
    std::optional<QString> language;
    bool detectLanguage = true;
    double temperature = 0.0;
    double temperatureIncrement = 0.2;
    int temperatureFallbackCount = 5;
    int sampleLength = 224;
    int topK = 5;
    bool prefillPrompt = true;
    bool prefillCache = true;
    bool skipSpecialTokens = true;
    bool withoutTimestamps = false;
    bool wordTimestamps = false;
    double windowClipTime = 1.0;
    bool suppressBlank = false;
    double compressionRatioThreshold = 2.4;
    double logProbabilityThreshold = -1.0;
    double firstTokenLogProbabilityThreshold = -1.5;
    double noSpeechThreshold = 0.6;
    bool operator==(const SpeechDecodingOptions &) const = default;
};

struct SpeechPipelineSegment {
    float start = 0;
    float end = 0;
    QString text;
};

struct SpeechPipelineStatistics {
    double pipelineSeconds = 0;
    double encodingSeconds = 0;
    int encoderRuns = 0;
    double decodingLoopSeconds = 0;
    int windows = 0;
    int temperatureFallbacks = 0;
};

struct SpeechPipelineResult {
    QString language;
    std::vector<SpeechPipelineSegment> segments;
    SpeechPipelineStatistics statistics;
};

struct SpeechPipelineLoadTimings {
    double modelLoadingSeconds = 0;
    double encoderSeconds = 0;
    double decoderSeconds = 0;
    double tokenizerSeconds = 0;
};

// Either results or the component's own error description.
struct SpeechPipelineOutcome {
    std::vector<SpeechPipelineResult> results;
    std::optional<QString> error;
};

class SpeechPipeline {
public:
    virtual ~SpeechPipeline() = default;
    virtual SpeechPipelineLoadTimings loadTimings() const = 0;
    // `windowProgress` gets the 0-based window index and answers whether to
    // go on; may be empty.
    virtual SpeechPipelineOutcome transcribe(std::span<const float> samples, const SpeechDecodingOptions &options,
                                             const std::function<bool(int)> &windowProgress) = 0;
    virtual void unloadModels() = 0;
};

class SpeechPipelineBuilder {
public:
    virtual ~SpeechPipelineBuilder() = default;
    // A reason when pipelines cannot be built on this computer at all.
    virtual std::optional<LocalizedMessage> unavailableReason() const = 0;
    // A ready pipeline, or the error's description.
    virtual std::shared_ptr<SpeechPipeline> build(const SpeechPipelineConfig &config, QString &error) = 0;
    virtual void switchLoggingOff() = 0;
};

// This platform has no runtime for the converted models.
std::unique_ptr<SpeechPipelineBuilder> makeUnavailableSpeechPipelineBuilder();
