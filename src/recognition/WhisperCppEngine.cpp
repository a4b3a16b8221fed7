/*
 * Runs whisper.cpp transcriptions one at a time. transcribe() puts a job on the serial queue and
 * waits on a future while run() gets the model, settles the language, calls the library and turns
 * its segments into a LocalEngineResult. The context, its path and the use counter are touched
 * only by jobs on that queue, so they have no lock; the terminating flag has one because
 * shutdown() sets it from outside while a decode polls it. Each job ends by arming a delayed
 * release of the model.
 */
#include "recognition/WhisperCppEngine.h"

#include "recognition/LocalAIExitHook.h"
#include "services/KlemvoLogger.h"
#include "services/Localization.h"
#include "services/UsableProcessors.h"

#include <QByteArray>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

namespace {

constexpr int detectionSamples = 480'000; // 30 s at 16 kHz

// The pointer is to the Callbacks local of transcribe()'s queue job, so it is valid only while
// that job runs.
WhisperCppEngine::Callbacks *callbacksOf(void *userData)
{
    return static_cast<WhisperCppEngine::Callbacks *>(userData);
}

void progressCallback(whisper_context *, whisper_state *, int percent, void *userData)
{
    // The library reports whole percents; dividing by 100.0 rather than 100 keeps the fraction, so
    // 37 becomes 0.37.
    if (auto *callbacks = callbacksOf(userData); callbacks && callbacks->onProgress)
        callbacks->onProgress(percent / 100.0);
}

// The answer has the opposite sense to abortCallback(): true lets the encoder start, false stops
// the run.
bool encoderBeginCallback(whisper_context *, whisper_state *, void *userData)
{
    auto *callbacks = callbacksOf(userData);
    if (!callbacks)
        return true;
    return !(callbacks->isCancelled && callbacks->isCancelled());
}

// True stops the computation. The engine's flag is asked as well as the caller's closure, so
// shutdown() can end a run that nobody cancelled.
bool abortCallback(void *userData)
{
    auto *callbacks = callbacksOf(userData);
    if (!callbacks)
        return false;
    if (callbacks->isCancelled && callbacks->isCancelled())
        return true;
    return callbacks->engine && callbacks->engine->isTerminating();
}

void shutDownSharedEngine()
{
    WhisperCppEngine::shared().shutdown();
}

} // namespace

WhisperCppEngine &WhisperCppEngine::shared()
{
    // Never destroyed: the exit hook runs after static destructors may have.
    static WhisperCppEngine *engine = [] {
        // The initialiser runs once, even when several threads make the first call together, so
        // the release function is registered along with the one engine it shuts down.
        auto *made = new WhisperCppEngine(WhisperCppFunctions::linked());
        LocalAIExitHook::setRelease(LocalAIExitHook::Part::whisperCpp, shutDownSharedEngine);
        return made;
    }();
    return *engine;
}

WhisperCppEngine::WhisperCppEngine(WhisperCppFunctions functions, std::chrono::milliseconds idleRelease,
                                   int processorCount)
    : fn_(functions)
    , idleRelease_(idleRelease)
    , processorCount_(processorCount > 0 ? processorCount : UsableProcessors::count())
{
}

WhisperCppEngine::~WhisperCppEngine()
{
    // Runs while the queue and the context are still whole members; unload() inside it waits for
    // the queue.
    shutdown();
}

int WhisperCppEngine::threadCount() const
{
    // One processor still gives 2 threads, 6 give 6, and 32 give 8.
    return std::clamp(processorCount_, 2, 8);
}

bool WhisperCppEngine::isTerminating() const
{
    std::lock_guard lock(terminatingLock_);
    return terminating_;
}

std::optional<QString> WhisperCppEngine::loadedModelPath()
{
    // Waits its turn behind a run in progress, so it can block for as long as that run lasts.
    return queue_.sync([this] { return ctx_ ? loadedModelPath_ : std::nullopt; });
}

LocalEngineResult WhisperCppEngine::transcribe(std::span<const float> samples, const QString &modelPath,
                                               const std::optional<QString> &language, bool greedy,
                                               std::function<void(double)> onProgress,
                                               std::function<bool()> isCancelled)
{
    // A promise can only be moved; holding it through a shared pointer keeps the job's closure
    // copyable.
    auto done = std::make_shared<std::promise<LocalEngineResult>>();
    std::future<LocalEngineResult> result = done->get_future();
    queue_.async([this, samples, modelPath, language, greedy, onProgress = std::move(onProgress),
                  isCancelled = std::move(isCancelled), done]() mutable {
        // Raised before the run, so a release armed by an earlier run finds a different number and
        // leaves the model alone.
        ++useGeneration_;
        Callbacks callbacks {std::move(onProgress), std::move(isCancelled), this};
        LocalEngineResult outcome = run(samples, modelPath, language, greedy, callbacks);
        scheduleIdleRelease();
        done->set_value(std::move(outcome));
    });
    // The samples stay alive: this call does not return before the run ends.
    return result.get();
}

void WhisperCppEngine::unload()
{
    queue_.sync([this] { freeContext(); });
}

void WhisperCppEngine::shutdown()
{
    {
        // The flag must be set before unload(), which queues behind a running decode:
        // abortCallback() then sees it and the decode ends early. The other way round, shutdown
        // would wait for the whole transcription.
        std::lock_guard lock(terminatingLock_);
        terminating_ = true;
    }
    unload();
}

void WhisperCppEngine::freeContext()
{
    if (ctx_)
        fn_.free(ctx_);
    // Pointer and path are cleared together, because loadModel() relies on the pair to decide
    // whether a model can be reused.
    ctx_ = nullptr;
    loadedModelPath_.reset();
}

void WhisperCppEngine::scheduleIdleRelease()
{
    // If run 4 arms a release and run 5 starts before it fires, 4 no longer matches and the job
    // does nothing; run 5 arms its own.
    const std::int64_t generation = useGeneration_;
    queue_.after(idleRelease_, [this, generation] {
        if (useGeneration_ != generation || !ctx_)
            return;
        freeContext();
        KlemvoLogger::localAI().log(KlemvoLogger::Level::note, QStringLiteral("whisper.cpp 空闲，已释放模型"));
    });
}

whisper_context *WhisperCppEngine::loadModel(const QString &path, std::optional<LocalAIError> &error)
{
    if (ctx_ && loadedModelPath_ == path)
        return ctx_;
    // The old model goes before the new one is read, so the engine never holds two at once. After
    // a failed load it therefore holds none.
    freeContext();
    whisper_context_params params = fn_.contextDefaultParams();
    params.use_gpu = true;
    const QByteArray utf8 = path.toUtf8();
    whisper_context *ctx = fn_.initFromFileWithParams(utf8.constData(), params);
    if (!ctx) {
        error = LocalAIError::engine(
            localizedMessage("whisper.cpp 模型加载失败。模型文件可能已损坏，请到「设置 ▸ 离线模型」删除后重新下载"));
        return nullptr;
    }
    ctx_ = ctx;
    loadedModelPath_ = path;
    // Registered once per engine, and only after a model has loaded.
    if (!exitHookRegistered_) {
        exitHookRegistered_ = true;
        LocalAIExitHook::registerWithProcessExit();
    }
    return ctx_;
}

LocalEngineResult WhisperCppEngine::run(std::span<const float> samples, const QString &modelPath,
                                        const std::optional<QString> &language, bool greedy,
                                        Callbacks &callbacks)
{
    std::optional<LocalAIError> loadError;
    whisper_context *ctx = loadModel(modelPath, loadError);
    if (!ctx)
        return LocalEngineResult::failure(*loadError);
    // Loading can take long enough for the user to cancel meanwhile. The model stays loaded for
    // the next run.
    if (callbacks.isCancelled && callbacks.isCancelled())
        return LocalEngineResult::cancellation();
    // whisper_full counts samples in an int; longer audio would be cut short
    // or read past its end, so it is refused before any inference.
    if (std::int64_t(samples.size()) > maximumSamples)
        return LocalEngineResult::failure(
            LocalAIError::engine(localizedMessage("音频太长，whisper.cpp 一次最多处理约 37 小时")));

    whisper_full_params params =
        fn_.fullDefaultParams(greedy ? WHISPER_SAMPLING_GREEDY : WHISPER_SAMPLING_BEAM_SEARCH);
    const int threads = threadCount();
    const int count = int(samples.size());

    QString runLanguage = language.value_or(QString());
    if (runLanguage.isEmpty())
        runLanguage = QStringLiteral("auto");
    // Detects the language up front from the start of the audio. If any step fails, "auto" stays
    // and the library is left to detect it during the full run.
    if (runLanguage == QLatin1String("auto")) {
        // A 10 s clip has 160'000 samples and is used whole; an hour of audio is cut to its first
        // 480'000.
        const int melSamples = std::min(count, detectionSamples);
        if (fn_.pcmToMel(ctx, samples.data(), melSamples, threads) == 0) {
            const int id = fn_.langAutoDetect(ctx, 0, threads, nullptr);
            if (id >= 0) {
                if (const char *code = fn_.langStr(id))
                    runLanguage = QString::fromUtf8(code);
            }
        }
    }
    const QByteArray languageUtf8 = runLanguage.toUtf8();
    // params.language is a bare pointer, so this copy must live until fn_.full() returns. strdup()
    // allocates with malloc, hence the free() deleter.
    std::unique_ptr<char, decltype(&std::free)> languageText(strdup(languageUtf8.constData()), &std::free);

    params.n_threads = threads;
    params.translate = false;
    params.no_context = false;
    params.print_special = false;
    params.print_progress = false;
    params.print_realtime = false;
    params.print_timestamps = false;
    params.carry_initial_prompt = false;
    params.language = languageText.get();
    // The closing log line spells out the same beam size, so change both together.
    if (!greedy)
        params.beam_search.beam_size = 5;
    params.progress_callback = progressCallback;
    params.progress_callback_user_data = &callbacks;
    params.encoder_begin_callback = encoderBeginCallback;
    params.encoder_begin_callback_user_data = &callbacks;
    params.abort_callback = abortCallback;
    params.abort_callback_user_data = &callbacks;

    const int status = fn_.full(ctx, params, samples.data(), count);
    languageText.reset();

    // Both stop checks come before the status check: an aborted run also returns a non-zero status
    // and would otherwise be reported as a failure.
    if (callbacks.isCancelled && callbacks.isCancelled())
        return LocalEngineResult::cancellation();
    if (isTerminating())
        return LocalEngineResult::cancellation();
    if (status != 0)
        return LocalEngineResult::failure(LocalAIError::engine(
            localizedMessageFormat("whisper.cpp 转录失败（status %1$@）", {verbatimMessage(QString::number(status))})));

    LocalEngineResult result;
    const int n = fn_.fullNSegments(ctx);
    const int languageId = fn_.fullLangId(ctx);
    if (languageId >= 0) {
        if (const char *code = fn_.langStr(languageId))
            result.detectedLanguage = QString::fromUtf8(code);
    }
    // Segments carry the detected language, or else the one the run was given. "auto" is not a
    // language, so in that case they carry none.
    std::optional<QString> segmentLanguage = result.detectedLanguage;
    if (!segmentLanguage && runLanguage != QLatin1String("auto"))
        segmentLanguage = runLanguage;
    for (int i = 0; i < n; ++i) {
        const char *raw = fn_.fullGetSegmentText(ctx, i);
        const QString text = QString::fromUtf8(raw ? raw : "").trimmed();
        if (text.isEmpty())
            continue;
        // Segment times come in hundredths of a second: 1234 becomes 12.34 s. Blank segments were
        // skipped above, so the count logged below can exceed the number returned.
        result.segments.push_back(LocalSegment {double(fn_.fullGetSegmentT0(ctx, i)) / 100.0,
                                                double(fn_.fullGetSegmentT1(ctx, i)) / 100.0, text,
                                                segmentLanguage});
    }
    KlemvoLogger::localAI().log(KlemvoLogger::Level::note,
                                QStringLiteral("whisper.cpp 完成：%1 段，语言 %2，%3")
                                    .arg(n)
                                    .arg(result.detectedLanguage.value_or(QStringLiteral("?")),
                                         greedy ? QStringLiteral("贪心") : QStringLiteral("beam 5")));
    return result;
}
