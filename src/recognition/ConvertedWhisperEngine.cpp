/*
 * Transcribes 16 kHz samples through a speech pipeline that is kept loaded between calls and
 * released after an idle period. transcribe() gets the pipeline from loadPipeline(), which reuses
 * the current one when the model folder matches, then collects its segments and passes them to
 * repairGarbled() for a second attempt at text holding replacement characters. lock_ guards the
 * pipeline, its folder, the warmed-up folders and the use counter, and is not held during loading
 * or decoding. The counter lets a pending idle timer see that a newer call has begun.
 */
#include "recognition/ConvertedWhisperEngine.h"

#include "models/LocalModelCatalogue.h"
#include "recognition/LocalAIJobGate.h"
#include "services/KlemvoLogger.h"
#include "services/Localization.h"
#include "services/SettingsStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

constexpr int sampleRate = 16000;
constexpr double windowSeconds = 30.0;
// Counted in samples: 8000 at 16 kHz is half a second.
constexpr std::int64_t shortestRepairSpan = 8000;
const QChar replacementCharacter(0xFFFD);

const KlemvoLogger &logger()
{
    return KlemvoLogger::localAI();
}

QString seconds(double value, int digits = 1)
{
    return QString::number(value, 'f', digits);
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

SpeechDecodingOptions decodingOptions(const std::optional<QString> &language, int fallbacks)
{
    SpeechDecodingOptions options;
    // A missing language and "auto" mean the same: no language is set and detection is switched
    // on.
    const bool forced = language && *language != QLatin1String("auto");
    options.language = forced ? language : std::nullopt;
    options.detectLanguage = !forced;
    options.temperatureFallbackCount = fallbacks;
    return options;
}

bool gateIsBusyOnMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    // A blocking queued call to the thread it is made from would deadlock, so the main thread
    // reads the gate directly.
    if (QThread::currentThread() == app->thread())
        return LocalAIJobGate::shared().isBusy();
    bool busy = false;
    // The caller waits until the main thread has run the lambda, which is why capturing the local
    // by reference works. The main event loop must be running for this to return.
    QMetaObject::invokeMethod(app, [&busy] { busy = LocalAIJobGate::shared().isBusy(); },
                              Qt::BlockingQueuedConnection);
    return busy;
}

} // namespace

ConvertedWhisperEngine &ConvertedWhisperEngine::shared()
{
    // Never destroyed, like the other engines.
    static ConvertedWhisperEngine *engine = [] {
        Environment environment;
        environment.builder = makeUnavailableSpeechPipelineBuilder();
        environment.defaults = &SettingsStore::standard();
        return new ConvertedWhisperEngine(std::move(environment));
    }();
    return *engine;
}

ConvertedWhisperEngine::ConvertedWhisperEngine(Environment environment)
    : env_(std::move(environment))
{
    // An environment may bring its own gate check; the fallback asks the shared job gate.
    if (!env_.gateIsBusy)
        env_.gateIsBusy = gateIsBusyOnMainThread;
}

std::optional<QString> ConvertedWhisperEngine::loadedFolder() const
{
    std::lock_guard guard(lock_);
    return loadedFolder_;
}

void ConvertedWhisperEngine::unload()
{
    // The pipeline is taken out under the lock but unloaded after it, so loadedFolder() and other
    // users of the lock do not wait for the models to go.
    std::shared_ptr<SpeechPipeline> taken;
    {
        std::lock_guard guard(lock_);
        taken = std::move(pipeline_);
        pipeline_.reset();
        loadedFolder_.reset();
    }
    if (taken)
        taken->unloadModels();
}

void ConvertedWhisperEngine::scheduleIdleRelease()
{
    std::int64_t generation;
    {
        std::lock_guard guard(lock_);
        // Remembers which use this timer belongs to. If it captures 4 and another transcribe()
        // raises the counter to 5 before it fires, the timer does nothing and the later call's own
        // timer takes over.
        generation = useGeneration_;
    }
    timers_.after(env_.idleRelease, [this, generation] {
        bool stale;
        {
            std::lock_guard guard(lock_);
            stale = useGeneration_ != generation || !pipeline_;
        }
        // A busy gate also leaves the models loaded. The check runs after the lock is released
        // because it may block on the main thread.
        if (stale || env_.gateIsBusy())
            return;
        unload();
        logger().log(KlemvoLogger::Level::note, QStringLiteral("CoreML 空闲，已释放模型"));
    });
}

std::shared_ptr<SpeechPipeline> ConvertedWhisperEngine::loadPipeline(const QString &modelFolder,
                                                                     const QString &tokenizerFolder,
                                                                     std::optional<LocalAIError> &error)
{
    {
        std::lock_guard guard(lock_);
        if (pipeline_ && loadedFolder_ == modelFolder)
            return pipeline_;
    }
    // The previous model goes before the new one is built, so the engine does not hold both at
    // once. If the build then fails, nothing is left loaded.
    unload();
    const QString variant = QFileInfo(modelFolder).fileName();
    bool firstUse;
    {
        std::lock_guard guard(lock_);
        // Tracked per model folder and untouched by unload(), so reloading a folder that was
        // released while idle skips the warm-up.
        firstUse = !warmedUp_.contains(modelFolder);
    }
    logger().log(KlemvoLogger::Level::note, QStringLiteral("CoreML 开始加载 %1，本进程首次用：%2")
                                                .arg(variant, firstUse ? QStringLiteral("true") : QStringLiteral("false")));
    SpeechPipelineConfig config;
    config.modelFolder = modelFolder;
    config.tokenizerFolder = tokenizerFolder;
    const auto loadStart = std::chrono::steady_clock::now();
    QString buildError;
    std::shared_ptr<SpeechPipeline> pipeline = env_.builder->build(config, buildError);
    env_.builder->switchLoggingOff();
    if (!pipeline) {
        logger().log(KlemvoLogger::Level::error, QStringLiteral("CoreML 加载失败 %1：%2s 后，%3")
                                                     .arg(variant, seconds(secondsSince(loadStart)), buildError));
        error = LocalAIError::engine(localizedMessageFormat(
            "CoreML 模型加载失败：%1$@\n模型文件可能已损坏，请到「设置 ▸ 离线模型」删除后重新下载。",
            {verbatimMessage(buildError)}));
        return nullptr;
    }
    if (env_.defaults)
        LocalModels::markCoreMLVariantPrepared(variant, *env_.defaults);
    const SpeechPipelineLoadTimings timings = pipeline->loadTimings();
    // What remains of the total after the three named parts: 10 s of loading with 6, 2 and 0.5 s
    // for them leaves 1.5 s.
    const double rest = timings.modelLoadingSeconds - timings.encoderSeconds - timings.decoderSeconds
                        - timings.tokenizerSeconds;
    logger().log(KlemvoLogger::Level::note,
                 QStringLiteral("CoreML 加载完成 %1：共 %2s，编码器 %3s，解码器 %4s，tokenizer %5s，Mel/Prefill %6s")
                     .arg(variant, seconds(secondsSince(loadStart)), seconds(timings.encoderSeconds),
                          seconds(timings.decoderSeconds), seconds(timings.tokenizerSeconds, 2), seconds(rest)));
    if (firstUse) {
        const auto warmStart = std::chrono::steady_clock::now();
        // One second of silence, run through the new pipeline before the caller's audio.
        const std::vector<float> silence(sampleRate, 0.0f);
        SpeechDecodingOptions warmUp = decodingOptions(std::nullopt, 5);
        // decodingOptions() turns detection on when no language is given; silence has no language
        // to detect.
        warmUp.detectLanguage = false;
        const SpeechPipelineOutcome outcome = pipeline->transcribe(silence, warmUp, {});
        if (!outcome.error)
            logger().log(KlemvoLogger::Level::note,
                         QStringLiteral("CoreML 静音预热 %1s").arg(seconds(secondsSince(warmStart))));
        else
            logger().log(KlemvoLogger::Level::error, QStringLiteral("CoreML 静音预热失败（已忽略）：%1s，%2")
                                                         .arg(seconds(secondsSince(warmStart)), *outcome.error));
        // A failed warm-up is only logged and the folder is recorded either way, so it is not
        // tried again in this process. This guard ends with the block, before the lock is taken
        // again below.
        std::lock_guard guard(lock_);
        warmedUp_.insert(modelFolder);
    }
    // Stored only after the warm-up, so loadedFolder() does not name the folder until the pipeline
    // is ready for use.
    std::lock_guard guard(lock_);
    pipeline_ = pipeline;
    loadedFolder_ = modelFolder;
    return pipeline;
}

LocalEngineResult ConvertedWhisperEngine::transcribe(std::span<const float> samples, const QString &modelFolder,
                                                     const QString &tokenizerFolder,
                                                     const std::optional<QString> &language,
                                                     const std::function<void()> &onModelReady,
                                                     const std::function<void(double)> &onProgress,
                                                     const std::function<bool()> &isCancelled)
{
    if (const std::optional<LocalizedMessage> reason = env_.builder->unavailableReason())
        return LocalEngineResult::failure(LocalAIError::modelUnavailable(*reason));
    // The callback is optional; without one the run counts as not cancelled.
    const auto cancelled = [&] { return isCancelled && isCancelled(); };
    {
        std::lock_guard guard(lock_);
        // Raised before loading, so that a timer left by an earlier call finds itself stale
        // instead of unloading the model this call is about to use. From here on, each return path
        // schedules a new idle release.
        ++useGeneration_;
    }
    std::optional<LocalAIError> loadError;
    const std::shared_ptr<SpeechPipeline> pipeline = loadPipeline(modelFolder, tokenizerFolder, loadError);
    if (!pipeline) {
        scheduleIdleRelease();
        return LocalEngineResult::failure(*loadError);
    }
    if (cancelled()) {
        scheduleIdleRelease();
        return LocalEngineResult::cancellation();
    }
    if (onModelReady)
        onModelReady();

    const SpeechDecodingOptions options = decodingOptions(language, 3);
    // Estimates the number of 30 s windows for progress: 75 s of audio is 1,200,000 samples, or
    // 2.5 windows, rounded up to 3. Empty input gives 1, which keeps the division below valid.
    const int windows =
        std::max(1, int(std::ceil(double(samples.size()) / sampleRate / windowSeconds)));
    const auto progress = [&](int index) {
        // Returning false asks the pipeline to stop. The result is still checked for cancellation
        // after it returns.
        if (cancelled())
            return false;
        if (onProgress)
            onProgress(std::min(1.0, double(index + 1) / windows));
        return true;
    };
    const SpeechPipelineOutcome outcome = pipeline->transcribe(samples, options, progress);
    // Tested before cancellation, so a run that ends with an error is reported as failed even if
    // it was cancelled as well.
    if (outcome.error) {
        scheduleIdleRelease();
        return LocalEngineResult::failure(LocalAIError::engine(verbatimMessage(*outcome.error)));
    }
    if (cancelled()) {
        scheduleIdleRelease();
        return LocalEngineResult::cancellation();
    }
    if (!outcome.results.empty()) {
        // Only the first result's statistics are logged, even when there are several.
        const SpeechPipelineStatistics &s = outcome.results.front().statistics;
        logger().log(KlemvoLogger::Level::note,
                     QStringLiteral("CoreML 识别计时：音频 %1s，全流程 %2s，编码 %3s / %4 次，解码循环 %5s，窗口 %6，温度回退 %7 次")
                         .arg(seconds(double(samples.size()) / sampleRate), seconds(s.pipelineSeconds),
                              seconds(s.encodingSeconds), QString::number(s.encoderRuns),
                              seconds(s.decodingLoopSeconds), QString::number(s.windows),
                              QString::number(s.temperatureFallbacks)));
    }

    LocalEngineResult result;
    // The first result's language stands for the whole recording and is stamped on each segment
    // below.
    if (!outcome.results.empty())
        result.detectedLanguage = outcome.results.front().language;
    for (const SpeechPipelineResult &r : outcome.results) {
        for (const SpeechPipelineSegment &segment : r.segments) {
            const QString text = segment.text.trimmed();
            if (!text.isEmpty())
                result.segments.push_back(LocalSegment {double(segment.start), double(segment.end), text,
                                                        result.detectedLanguage});
        }
    }
    bool cancelledDuringRepair = false;
    // Works on the segments in place with the same pipeline. A cancellation here discards the
    // whole result, including segments that were already fine.
    repairGarbled(result.segments, samples, *pipeline, options, isCancelled, cancelledDuringRepair);
    if (cancelledDuringRepair) {
        scheduleIdleRelease();
        return LocalEngineResult::cancellation();
    }
    // Stripping replacement characters can leave a segment blank, so this has to follow the repair
    // even though blank segments were skipped when collecting.
    std::erase_if(result.segments, [](const LocalSegment &s) { return s.text.trimmed().isEmpty(); });
    logger().log(KlemvoLogger::Level::note, QStringLiteral("CoreML 完成：%1 段，语言 %2")
                                                .arg(result.segments.size())
                                                .arg(result.detectedLanguage.value_or(QStringLiteral("?"))));
    scheduleIdleRelease();
    return result;
}

void ConvertedWhisperEngine::repairGarbled(std::vector<LocalSegment> &segments, std::span<const float> samples,
                                           SpeechPipeline &pipeline, const SpeechDecodingOptions &mainOptions,
                                           const std::function<bool()> &isCancelled, bool &cancelled)
{
    // Decodes the audio of each garbled segment again on its own and takes the new text only if it
    // is clean. Segment times stay as they were, and a segment that cannot be repaired loses just
    // its replacement characters.
    const auto passStart = std::chrono::steady_clock::now();
    int garbled = 0;
    int repaired = 0;
    SpeechDecodingOptions rerun = mainOptions;
    // More temperature fallbacks than the main pass, which allows 3.
    rerun.temperatureFallbackCount = 5;
    const auto count = std::int64_t(samples.size());
    for (LocalSegment &segment : segments) {
        if (!segment.text.contains(replacementCharacter))
            continue;
        ++garbled;
        if (isCancelled && isCancelled()) {
            cancelled = true;
            return;
        }
        // Converts the segment's times to sample positions: 12.5 s to 14.0 s becomes 200000 to
        // 224000, a span of 24000 samples. A negative start is raised to 0, as the position is
        // later cast to an unsigned type.
        std::int64_t first = std::int64_t(segment.start * sampleRate);
        if (first < 1)
            first = 0;
        // An end time past the audio is cut to the sample count. If that puts it before the start,
        // the span is negative and fails the length test, so subspan() is not given a bad range.
        const std::int64_t last = std::min(std::int64_t(segment.end * sampleRate), count);
        bool replaced = false;
        if (last - first >= shortestRepairSpan) {
            const SpeechPipelineOutcome again = pipeline.transcribe(
                samples.subspan(std::size_t(first), std::size_t(last - first)), rerun, {});
            if (!again.error) {
                QString joined;
                for (const SpeechPipelineResult &r : again.results)
                    for (const SpeechPipelineSegment &s : r.segments)
                        joined += s.text;
                joined = joined.trimmed();
                // An empty or still garbled second attempt is dropped, and so is one that ended in
                // an error.
                if (!joined.isEmpty() && !joined.contains(replacementCharacter)) {
                    segment.text = joined;
                    ++repaired;
                    replaced = true;
                }
            }
        }
        // Also reached by segments too short to decode again. The text may become empty here; the
        // caller removes such segments.
        if (!replaced)
            segment.text.remove(replacementCharacter);
    }
    if (garbled > 0)
        logger().log(KlemvoLogger::Level::note, QStringLiteral("CoreML 乱码段重转：%1 段，修好 %2 段，耗时 %3s")
                                                    .arg(garbled)
                                                    .arg(repaired)
                                                    .arg(seconds(secondsSince(passStart))));
}
