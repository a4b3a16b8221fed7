/*
 * Adapts the blocking whisper.cpp and SenseVoice engines to the callback interface the
 * transcription job uses. A call to transcribe starts a detached thread, which runs the engine to
 * its end, converts the outcome with resultOf and passes it to done on that same thread. install
 * puts both adapters into the shared registry and returns the shutdown calls for the application
 * to run when it quits.
 */
#include "recognition/InstalledSpeechEngines.h"

#include "recognition/SenseVoiceEngine.h"
#include "recognition/WhisperCppEngine.h"

#include <span>
#include <thread>

namespace {

LocalSpeechResult resultOf(LocalEngineResult outcome)
{
    LocalSpeechResult result;
    // A cancelled run ends without segments; the job knows it cancelled.
    if (outcome.cancelled)
        return result;
    result.segments = std::move(outcome.segments);
    result.detectedLanguage = std::move(outcome.detectedLanguage);
    result.error = std::move(outcome.error);
    return result;
}

} // namespace

WhisperCppSpeechEngine::WhisperCppSpeechEngine(WhisperCppTranscribing &engine, std::function<void()> unload)
    : engine_(engine)
    , unload_(std::move(unload))
{
}

void WhisperCppSpeechEngine::transcribe(LocalSpeechRequest request, std::function<void(LocalSpeechResult)> done)
{
    // The detached thread keeps a bare this, so the adapter must outlive the run. The request and
    // done are moved into the closure because the caller's copies are gone once transcribe
    // returns.
    std::thread([this, request = std::move(request), done = std::move(done)] {
        // Stands in for a null samples pointer, so the engine gets an empty span instead of a null
        // dereference.
        const std::vector<float> none;
        const std::vector<float> &samples = request.samples ? *request.samples : none;
        // An empty language or "auto" stays nullopt, while "en" is passed on as "en".
        std::optional<QString> language;
        if (!request.language.isEmpty() && request.language != QLatin1String("auto"))
            language = request.language;
        done(resultOf(engine_.transcribe(std::span<const float>(samples), request.modelPath, language,
                                         request.greedy, request.onProgress, request.isCancelled)));
    }).detach();
}

void WhisperCppSpeechEngine::unload()
{
    if (unload_)
        unload_();
}

SenseVoiceSpeechEngine::SenseVoiceSpeechEngine(SenseVoiceEngine &engine)
    : engine_(engine)
{
}

void SenseVoiceSpeechEngine::transcribe(LocalSpeechRequest request, std::function<void(LocalSpeechResult)> done)
{
    std::thread([this, request = std::move(request), done = std::move(done)] {
        const std::vector<float> none;
        const std::vector<float> &samples = request.samples ? *request.samples : none;
        // Unlike the whisper.cpp adapter, the language goes through unchanged, "auto" included.
        done(resultOf(engine_.transcribe(std::span<const float>(samples), request.language, request.onProgress,
                                         request.isCancelled)));
    }).detach();
}

void SenseVoiceSpeechEngine::unload()
{
    engine_.unload();
}

std::vector<InstalledSpeechEngines::Release> InstalledSpeechEngines::install()
{
    // The static initialiser makes registration happen once, even when install is called again or
    // from two threads.
    static const bool installed = [] {
        // Starts from a copy of the current registry, so the coreMLWhisper entry survives
        // setShared.
        LocalSpeechEngines engines = LocalSpeechEngines::shared();
        engines.whisperCpp = std::make_shared<WhisperCppSpeechEngine>(WhisperCppEngine::shared(),
                                                                      [] { WhisperCppEngine::shared().unload(); });
        engines.senseVoice = std::make_shared<SenseVoiceSpeechEngine>(SenseVoiceEngine::shared());
        LocalSpeechEngines::setShared(engines);
        return true;
    }();
    (void)installed;
    // Each engine's model goes before the process ends, a running run stopping
    // at its next check; the exit hook runs the same releases again and finds
    // nothing left.
    return {{QStringLiteral("whisper.cpp"), [] { WhisperCppEngine::shared().shutdown(); }},
            {QStringLiteral("SenseVoice"), [] { SenseVoiceEngine::shared().shutdown(); }}};
}
