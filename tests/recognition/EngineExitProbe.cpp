// A program that holds both real on-device engines with their models loaded,
// then ends: by returning from main, or by exit() while one engine is in the
// middle of a run. It must end with status 0 either way.
//
// usage: engine-exit-probe MODE MODELS_ROOT WHISPER_MODEL
//   MODE: main | exit-during-sensevoice | exit-during-whisper
#include "TestTone.h"

#include "models/LocalModelCatalogue.h"
#include "recognition/LocalAIExitHook.h"
#include "recognition/SenseVoiceEngine.h"
#include "recognition/WhisperCppEngine.h"

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

// Made and hooked as the shared engine is, but with two threads: the
// shared one takes as many as the machine has cores, which on a loaded
// machine only makes the test slow.
WhisperCppEngine &whisperEngine()
{
    static WhisperCppEngine *engine = [] {
        auto *made = new WhisperCppEngine(WhisperCppFunctions::linked(), WhisperCppEngine::defaultIdleRelease, 2);
        LocalAIExitHook::setRelease(LocalAIExitHook::Part::whisperCpp, [] { whisperEngine().shutdown(); });
        return made;
    }();
    return *engine;
}

int fail(const char *what)
{
    std::fprintf(stderr, "engine-exit-probe: %s\n", what);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 4)
        return fail("usage: engine-exit-probe MODE MODELS_ROOT WHISPER_MODEL");
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString modelsRoot = QString::fromLocal8Bit(argv[2]);
    const QString whisperModel = QString::fromLocal8Bit(argv[3]);
    LocalModelEnvironment environment = LocalModelEnvironment::systemDefaults();
    environment.modelsRoot = [modelsRoot] { return modelsRoot; };
    LocalModelEnvironment::setCurrent(environment);

    // Both engines loaded before anything ends: the SenseVoice engine is the
    // shared one.
    const std::vector<float> second = tone(1);
    if (!whisperEngine().transcribe(second, whisperModel, QStringLiteral("en"), true, {}, {}).succeeded())
        return fail("whisper.cpp did not run");
    const LocalEngineResult sense = SenseVoiceEngine::shared().transcribe(second, QStringLiteral("zh"), {}, {});
    if (!sense.succeeded())
        return fail(sense.error ? qPrintable(sense.error->errorDescription()) : "SenseVoice was cancelled");
    if (!SenseVoiceEngine::shared().loadedLanguage() || !whisperEngine().loadedModelPath())
        return fail("an engine holds no model");
    if (mode == QLatin1String("main")) {
        std::puts("ending from main");
        return 0;
    }

    // A long run on a thread of its own; exit() comes once it reports.
    // Set by the run's first progress report. Never destroyed: the detached
    // run may still report while exit() runs the static destructors.
    static auto *progressMutex = new std::mutex;
    static auto *progressed = new std::condition_variable;
    static bool running = false;
    static const std::vector<float> *audio = new std::vector<float>(tone(600));
    const bool whisper = mode == QLatin1String("exit-during-whisper");
    if (!whisper && mode != QLatin1String("exit-during-sensevoice"))
        return fail("unknown mode");
    std::thread([whisper, whisperModel] {
        const auto report = [](double) {
            {
                std::lock_guard lock(*progressMutex);
                running = true;
            }
            progressed->notify_all();
        };
        if (whisper)
            whisperEngine().transcribe(*audio, whisperModel, QStringLiteral("en"), true, report, {});
        else
            SenseVoiceEngine::shared().transcribe(*audio, QStringLiteral("zh"), report, {});
    }).detach();
    bool started = false;
    {
        std::unique_lock lock(*progressMutex);
        started = progressed->wait_for(lock, std::chrono::minutes(5), [] { return running; });
    }
    if (!started)
        return fail("the run never reported progress");
    std::puts("exiting mid-run");
    std::fflush(stdout);
    std::exit(0);
}
