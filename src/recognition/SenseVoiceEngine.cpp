/*
 * Turns audio samples into timed text with sherpa-onnx, using a voice detector to find speech and
 * a SenseVoice recognizer to decode it. transcribe() puts the work on queue_ and blocks for the
 * result; the native handles are loaded, used and released in tasks on that queue. run() feeds the
 * detector window by window, decodes the stretches it hands back, cuts speech that goes on too
 * long, and finally tries the leftover audio. The handles are kept between runs and released after
 * an idle time, on unload() or at shutdown. Positions are sample counts from the start of the
 * input and become seconds only when a segment is stored.
 */
#include "recognition/SenseVoiceEngine.h"

#include "models/LocalModelCatalogue.h"
#include "recognition/LocalAIExitHook.h"
#include "services/KlemvoLogger.h"
#include "services/Localization.h"
#include "services/UsableProcessors.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>

namespace {

// Compared with a block's root mean square, not with single samples, so one click does not make a
// quiet block count as sound by its peak alone.
constexpr float soundThreshold = 0.0003f;

void shutDownSharedEngine()
{
    SenseVoiceEngine::shared().shutdown();
}

// Square root of the mean of the squares of `count` samples from `from`.
float rootMeanSquare(const float *from, std::size_t count)
{
    // count must be above 0 because it divides the sum. The callers pass a fixed block length.
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += double(from[i]) * double(from[i]);
    return float(std::sqrt(sum / double(count)));
}

// Whether a leftover stretch holds anything but near-silence: some whole
// block of 1,600 samples above the threshold. Short pieces count as sound.
bool hasSound(std::span<const float> piece)
{
    constexpr std::size_t block = SenseVoiceEngine::cutWindow;
    if (piece.size() < block)
        return true;
    // Only whole blocks are measured: 4,000 samples give blocks at 0 and 1,600, and the last 800
    // are not looked at.
    for (std::size_t from = 0; from + block <= piece.size(); from += block) {
        if (rootMeanSquare(piece.data() + from, block) > soundThreshold)
            return true;
    }
    return false;
}

struct Decoded {
    QString text;
    QString language;
};

QString trimmedUtf8(const char *text)
{
    // A null pointer from the library is read as empty text.
    return QString::fromUtf8(text ? text : "").trimmed();
}

// The result's language comes as a tag such as <|zh|>.
QString untagged(QString language)
{
    // The shortest tag with content has 5 characters. In "<|yue|>", 7 characters long, mid(2, 3)
    // leaves "yue"; text without the markers is returned as it is.
    if (language.size() >= 5 && language.startsWith(QLatin1String("<|")) && language.endsWith(QLatin1String("|>")))
        return language.mid(2, language.size() - 4);
    return language;
}

} // namespace

SenseVoiceFiles SenseVoiceFiles::installed()
{
    // These are functions rather than fixed paths, so load() looks the files up anew whenever it
    // has to build the handles.
    return {[] { return LocalModels::modelFolder(LocalModelID::senseVoice); },
            [] { return LocalModels::sileroVADModelPath(); }};
}

const QStringList &SenseVoiceEngine::supportedLanguages()
{
    static const QStringList languages {QStringLiteral("auto"), QStringLiteral("zh"), QStringLiteral("yue"),
                                        QStringLiteral("en"),   QStringLiteral("ja"), QStringLiteral("ko")};
    return languages;
}

SenseVoiceEngine &SenseVoiceEngine::shared()
{
    // Never destroyed: the exit hook runs after static destructors may have.
    static SenseVoiceEngine *engine = [] {
        auto *made = new SenseVoiceEngine(SherpaOnnxLibrary::shared(), SenseVoiceFiles::installed());
        // This only stores what to call at exit. Registering with the process itself waits for the
        // first successful load.
        LocalAIExitHook::setRelease(LocalAIExitHook::Part::senseVoice, shutDownSharedEngine);
        return made;
    }();
    return *engine;
}

SenseVoiceEngine::SenseVoiceEngine(SherpaOnnxLibrary &library, SenseVoiceFiles files,
                                   std::chrono::milliseconds idleRelease)
    : library_(library)
    , files_(std::move(files))
    , idleRelease_(idleRelease)
{
}

SenseVoiceEngine::~SenseVoiceEngine()
{
    shutdown();
}

std::optional<QString> SenseVoiceEngine::loadedLanguage()
{
    // Read on the queue, where the handles change, so the answer cannot fall in the middle of a
    // load or a release.
    return queue_.sync([this] { return recognizer_ ? loadedLanguage_ : std::nullopt; });
}

LocalEngineResult SenseVoiceEngine::transcribe(std::span<const float> samples, const QString &language,
                                               std::function<void(double)> onProgress,
                                               std::function<bool()> isCancelled)
{
    const SherpaOnnxLoadOutcome outcome = library_.loaded();
    // A library that failed to load ends the call here, before anything is queued.
    if (const auto *error = std::get_if<LocalAIError>(&outcome))
        return LocalEngineResult::failure(*error);
    const SherpaOnnxAPI api = std::get<SherpaOnnxAPI>(outcome);
    // An unsupported code falls back to detection: "fr" runs as "auto", and loadedLanguage() then
    // reports "auto" too.
    const QString runLanguage = supportedLanguages().contains(language) ? language : QStringLiteral("auto");

    auto done = std::make_shared<std::promise<LocalEngineResult>>();
    std::future<LocalEngineResult> result = done->get_future();
    queue_.async([this, api, samples, runLanguage, onProgress = std::move(onProgress),
                  isCancelled = std::move(isCancelled), done] {
        // Makes the release timers of earlier runs out of date, so none of them takes the model
        // away from a later run.
        ++useGeneration_;
        LocalEngineResult outcome = run(api, samples, runLanguage, onProgress, isCancelled);
        // Set up after failed and cancelled runs too, since they may also leave the model in
        // memory.
        scheduleIdleRelease();
        done->set_value(std::move(outcome));
    });
    // The samples stay alive: this call does not return before the run ends.
    return result.get();
}

void SenseVoiceEngine::unload()
{
    // Never loads the library: without it no handle can exist.
    if (!library_.loadedIfTried())
        return;
    queue_.sync([this] { releaseIfLoaded(); });
}

void SenseVoiceEngine::shutdown()
{
    // Raised before unload(), so a run in progress stops at its next window instead of working
    // through the rest of the input. Nothing here lowers it again, and later runs with samples end
    // as cancelled.
    terminating_ = true;
    unload();
}

void SenseVoiceEngine::releaseIfLoaded()
{
    const std::optional<SherpaOnnxLoadOutcome> outcome = library_.loadedIfTried();
    if (!outcome)
        return;
    if (const auto *api = std::get_if<SherpaOnnxAPI>(&*outcome))
        release(*api);
}

// Destroys whichever handles exist and clears the pointers, so calling it twice is harmless. It
// must run on the queue, or a run could lose its handles while decoding.
void SenseVoiceEngine::release(const SherpaOnnxAPI &api)
{
    if (vad_)
        api.destroyVoiceActivityDetector(vad_);
    if (recognizer_)
        api.destroyOfflineRecognizer(recognizer_);
    vad_ = nullptr;
    recognizer_ = nullptr;
    loadedLanguage_.reset();
}

void SenseVoiceEngine::scheduleIdleRelease()
{
    const std::int64_t generation = useGeneration_;
    queue_.after(idleRelease_, [this, generation] {
        // Run 1 sets its timer with generation 1. If run 2 starts before it fires, the generation
        // is 2 and the timer does nothing; the timer of run 2 then decides.
        if (useGeneration_ != generation || !recognizer_)
            return;
        releaseIfLoaded();
    });
}

std::optional<LocalAIError> SenseVoiceEngine::load(const SherpaOnnxAPI &api, const QString &language)
{
    // The language is part of the recognizer's configuration, so a change of language needs a new
    // recognizer even though the model files are the same.
    if (loadedLanguage_ == language && recognizer_ && vad_)
        return std::nullopt;
    // The old handles go first, so two models are not in memory at once. If a later step fails,
    // the engine is left with nothing loaded.
    release(api);

    const QDir folder(files_.modelFolder ? files_.modelFolder() : QString());
    const QString modelPath = folder.filePath(QStringLiteral("model.int8.onnx"));
    const QString tokensPath = folder.filePath(QStringLiteral("tokens.txt"));
    const std::optional<QString> detectorPath = files_.detectorModel ? files_.detectorModel() : std::nullopt;
    if (!detectorPath)
        return LocalAIError::modelUnavailable(localizedMessage("多语增强组件缺失，请重新安装 Klemvo"));
    for (const QString &path : {modelPath, tokensPath, *detectorPath}) {
        if (!QFileInfo(path).isFile())
            return LocalAIError::modelMissing(LocalModelID::senseVoice);
    }

    // The configurations below hold raw pointers into these byte arrays, so they must stay in
    // scope until both create calls have returned.
    const QByteArray model = QFile::encodeName(modelPath);
    const QByteArray tokens = QFile::encodeName(tokensPath);
    const QByteArray detector = QFile::encodeName(*detectorPath);
    const QByteArray languageText = language.toUtf8();

    SherpaOnnxOfflineRecognizerConfig config {};
    config.feat_config.sample_rate = sampleRate;
    config.feat_config.feature_dim = 80;
    config.model_config.sense_voice.model = model.constData();
    config.model_config.sense_voice.language = languageText.constData();
    config.model_config.sense_voice.use_itn = 1;
    config.model_config.tokens = tokens.constData();
    // Uses two threads at most, and one where only one processor is usable.
    config.model_config.num_threads = std::min(2, UsableProcessors::count());
    config.model_config.debug = 0;
    config.model_config.provider = "cpu";
    config.decoding_method = "greedy_search";
    const SherpaOnnxOfflineRecognizer *recognizer = api.createOfflineRecognizer(&config);
    if (!recognizer)
        return LocalAIError::engine(
            localizedMessage("多语增强模型加载失败。模型文件可能已损坏，请到「设置 ▸ 离线模型」删除后重新下载"));

    SherpaOnnxVadModelConfig vadConfig {};
    vadConfig.silero_vad.model = detector.constData();
    vadConfig.silero_vad.threshold = 0.5f;
    vadConfig.silero_vad.min_silence_duration = 0.5f;
    vadConfig.silero_vad.min_speech_duration = 0.25f;
    vadConfig.silero_vad.window_size = window;
    // Durations in this configuration are in seconds. The forced cut in run() limits stretches
    // separately, by buffered samples.
    vadConfig.silero_vad.max_speech_duration = 12.0f;
    vadConfig.sample_rate = sampleRate;
    vadConfig.num_threads = 1;
    vadConfig.provider = "cpu";
    vadConfig.debug = 0;
    const SherpaOnnxVoiceActivityDetector *vad = api.createVoiceActivityDetector(&vadConfig, 30.0f);
    if (!vad) {
        // The recognizer is not yet in a member, so release() would not find it and it has to be
        // destroyed here.
        api.destroyOfflineRecognizer(recognizer);
        return LocalAIError::engine(localizedMessage("多语增强的语音检测组件创建失败"));
    }

    // Set together once both handles exist, so a failed load does not leave half an engine behind.
    recognizer_ = recognizer;
    vad_ = vad;
    loadedLanguage_ = language;
    // After the library's own exit handlers were registered, so this one
    // runs before them.
    if (!exitHookRegistered_) {
        exitHookRegistered_ = true;
        LocalAIExitHook::registerWithProcessExit();
    }
    return std::nullopt;
}

// One run's cutting state; positions count samples from the input's start.
struct SenseVoiceEngine::Run {
    Run(const SherpaOnnxAPI &api, const SherpaOnnxOfflineRecognizer *recognizer,
        const SherpaOnnxVoiceActivityDetector *vad)
        : api(api)
        , recognizer(recognizer)
        , vad(vad)
    {
    }

    // Held by reference, so the API table must outlive the Run. It belongs to the queued task,
    // which does.
    const SherpaOnnxAPI &api;
    const SherpaOnnxOfflineRecognizer *recognizer;
    const SherpaOnnxVoiceActivityDetector *vad;

    // Samples read from the input but not yet given to the detector.
    std::vector<float> pendingSamples;
    // Samples the detector has seen but not yet returned as speech. Element i lies at input
    // position bufferOrigin + i, so whatever trims the front must move bufferOrigin by the same
    // amount.
    std::vector<float> speechBuffer;
    std::int64_t bufferOrigin = 0;
    // Input position at which the detector's own count starts. It is 0 at first and moves to the
    // cut whenever a forced cut resets the detector.
    std::int64_t vadOrigin = 0;
    // End of the last stored segment, and the earliest start allowed for the next one.
    std::int64_t lastEnd = 0;
    std::int64_t silenceRun = 0;
    std::vector<LocalSegment> segments;

    Decoded decode(std::span<const float> piece) const
    {
        // A piece over the limit loses its beginning and keeps its latest samples.
        if (piece.size() > longestDecode)
            piece = piece.last(longestDecode);
        if (piece.empty())
            return {};
        const SherpaOnnxOfflineStream *stream = api.createOfflineStream(recognizer);
        // Failures return an empty Decoded, which emitPiece() skips, so one bad piece costs its
        // text but does not end the run.
        if (!stream)
            return {};
        api.acceptWaveformOffline(stream, sampleRate, piece.data(), int32_t(piece.size()));
        api.decodeOfflineStream(recognizer, stream);
        const SherpaOnnxOfflineRecognizerResult *result = api.getOfflineStreamResult(stream);
        if (!result) {
            api.destroyOfflineStream(stream);
            return {};
        }
        // The text is copied into QStrings before the result that owns it is destroyed.
        Decoded decoded {trimmedUtf8(result->text), untagged(trimmedUtf8(result->lang))};
        api.destroyOfflineRecognizerResult(result);
        api.destroyOfflineStream(stream);
        return decoded;
    }

    void emitPiece(const Decoded &decoded, std::int64_t s, std::int64_t e, bool tail)
    {
        if (decoded.text.isEmpty())
            return;
        // Keeps segments in order and free of overlap. With lastEnd at 48,000, a piece from 47,000
        // to 60,000 is stored from 48,000 to 60,000, and one ending at 40,000 becomes zero-length
        // at 48,000.
        const std::int64_t start = std::max(lastEnd, s);
        const std::int64_t end = std::max(start, e);
        segments.push_back(LocalSegment {double(start) / sampleRate, double(end) / sampleRate, decoded.text,
                                         decoded.language.isEmpty() ? std::nullopt
                                                                    : std::optional<QString>(decoded.language)});
        if (!tail)
            lastEnd = end;
    }

    // The detector hands a stretch over only after some silence has followed
    // it, so the samples fed after its end are already buffered: they stay,
    // and the buffer's first sample is the stretch's end, as its origin says.
    void startBufferAt(std::int64_t position)
    {
        const std::int64_t bufferEnd = bufferOrigin + std::int64_t(speechBuffer.size());
        // With origin 1,000 and 5,000 samples buffered, position 4,000 drops 3,000 and the origin
        // becomes 4,000. A position before the origin drops nothing, and one past the end empties
        // the buffer.
        const std::int64_t from = std::clamp(position, bufferOrigin, bufferEnd);
        speechBuffer.erase(speechBuffer.begin(), speechBuffer.begin() + std::ptrdiff_t(from - bufferOrigin));
        bufferOrigin = from;
    }

    void feed(const float *samples)
    {
        // Reads a full window from the pointer, so the caller must have that many samples there.
        api.vadAcceptWaveform(vad, samples, window);
    }

    void drain()
    {
        while (api.vadEmpty(vad) == 0) {
            const SherpaOnnxSpeechSegment *segment = api.vadFront(vad);
            if (!segment)
                break;
            // Copied because the segment's memory is given back before the decoding below.
            std::vector<float> copied;
            if (segment->n > 0 && segment->samples)
                copied.assign(segment->samples, segment->samples + segment->n);
            // segment->start counts from the detector's last reset. After a cut at 200,000, a
            // start of 5,000 with 16,000 samples means 205,000 to 221,000.
            const std::int64_t s = vadOrigin + segment->start;
            const std::int64_t e = s + std::max<std::int32_t>(segment->n, 0);
            api.destroySpeechSegment(segment);
            api.vadPop(vad);
            // Done even if decoding yields no text, so the same audio is not decoded again as part
            // of the tail.
            startBufferAt(e);
            emitPiece(decode(copied), s, e, false);
        }
    }

    // Splits speech that has gone on without a pause. The cut is placed at the quietest spot after
    // forcedCutPoint to avoid splitting a word; the head is decoded now and the rest goes through
    // the detector again.
    void forcedCut()
    {
        if (speechBuffer.size() <= forcedCutPoint)
            return;
        std::size_t cut = forcedCutPoint;
        // With less than one measuring window beyond forcedCutPoint there is nothing to compare,
        // and the cut stays at that point.
        if (speechBuffer.size() >= forcedCutPoint + cutWindow) {
            float quietest = rootMeanSquare(speechBuffer.data() + forcedCutPoint, cutWindow);
            for (std::size_t from = forcedCutPoint + cutStep; from + cutWindow <= speechBuffer.size();
                 from += cutStep) {
                const float level = rootMeanSquare(speechBuffer.data() + from, cutWindow);
                if (level < quietest) {
                    quietest = level;
                    cut = from;
                }
            }
            // cut was the start of the quietest window; one step further puts it inside that
            // window. If the window three steps past forcedCutPoint is quietest, the cut lands
            // four steps past it.
            cut += cutStep;
        }
        const std::size_t headLength = std::min(speechBuffer.size(), cut);
        const std::int64_t headEnd = bufferOrigin + std::int64_t(headLength);
        emitPiece(decode(std::span<const float>(speechBuffer).first(headLength)), bufferOrigin, headEnd, false);

        // The detector still holds audio from before the cut, which has just been decoded.
        // Clearing it prevents that text from appearing twice, and its count starts again at
        // headEnd.
        api.vadClear(vad);
        api.vadReset(vad);
        vadOrigin = headEnd;
        std::vector<float> rest(speechBuffer.begin() + std::ptrdiff_t(headLength), speechBuffer.end());
        // Rounds down to whole windows. If a window were 500 samples, 1,300 left over would give
        // 1,000 to feed and 300 to hand back.
        const std::size_t fed = rest.size() / window * window;
        for (std::size_t from = 0; from < fed; from += window)
            feed(rest.data() + from);
        // The samples short of a window go back in front of the pending ones,
        // so the detector sees them next, in order, and its count stays true
        // to the input's positions.
        pendingSamples.insert(pendingSamples.begin(), rest.begin() + std::ptrdiff_t(fed), rest.end());
        rest.resize(fed);
        speechBuffer = std::move(rest);
        // Buffer and origin must both describe the rest before drain() runs, because
        // startBufferAt() trims by them. The drain is needed since feeding the rest may already
        // have completed a stretch.
        bufferOrigin = headEnd;
        drain();
    }
};

LocalEngineResult SenseVoiceEngine::run(const SherpaOnnxAPI &api, std::span<const float> samples,
                                        const QString &language, const std::function<void(double)> &onProgress,
                                        const std::function<bool()> &isCancelled)
{
    if (std::optional<LocalAIError> error = load(api, language))
        return LocalEngineResult::failure(*error);
    if (!recognizer_ || !vad_)
        return LocalEngineResult::failure(LocalAIError::engine(localizedMessage("多语增强引擎未就绪")));
    // A cancelled run returns without resetting the detector, so each run resets it before feeding
    // anything.
    api.vadReset(vad_);
    if (samples.empty())
        return {};

    Run run(api, recognizer_, vad_);
    const std::size_t count = samples.size();
    double lastReported = -1.0;
    std::size_t offset = 0;
    while (offset < count) {
        // Checked once per window, so a decode already under way finishes before the run stops.
        if ((isCancelled && isCancelled()) || terminating_)
            return LocalEngineResult::cancellation();
        const std::size_t end = std::min(offset + window, count);
        run.pendingSamples.insert(run.pendingSamples.end(), samples.begin() + std::ptrdiff_t(offset),
                                  samples.begin() + std::ptrdiff_t(end));
        offset = end;
        // Measures input read, not text produced. The 0.005 step keeps this to roughly 200
        // callbacks however long the input is.
        const double progress = double(end) / double(count);
        if (progress - lastReported >= 0.005) {
            if (onProgress)
                onProgress(progress);
            lastReported = progress;
        }
        if (run.pendingSamples.size() < std::size_t(window))
            continue;

        std::vector<float> windowSamples(run.pendingSamples.begin(), run.pendingSamples.begin() + window);
        run.pendingSamples.erase(run.pendingSamples.begin(), run.pendingSamples.begin() + window);
        run.feed(windowSamples.data());
        // Appended before drain(), because a stretch may end inside this window and
        // startBufferAt() can only trim to samples already in the buffer.
        run.speechBuffer.insert(run.speechBuffer.end(), windowSamples.begin(), windowSamples.end());
        run.drain();

        // Only cuts while the detector reports speech; quiet audio is shortened by the trimming
        // below instead.
        if (api.vadDetected(vad_) == 1 && run.speechBuffer.size() >= forcedCutBuffer)
            run.forcedCut();

        // Asked again rather than reused, because a forced cut resets and refeeds the detector.
        if (api.vadDetected(vad_) != 0) {
            run.silenceRun = 0;
        } else {
            run.silenceRun += window;
            if (run.silenceRun >= silenceTrimAfter && run.speechBuffer.size() > silenceKeep) {
                // Long silence would otherwise pile up in the buffer. The newest silenceKeep
                // samples stay, so a quiet beginning of the next speech is not lost; silenceRun is
                // not cleared, so trimming goes on until speech returns.
                const std::size_t dropped = run.speechBuffer.size() - silenceKeep;
                run.speechBuffer.erase(run.speechBuffer.begin(), run.speechBuffer.begin() + std::ptrdiff_t(dropped));
                run.bufferOrigin += std::int64_t(dropped);
            }
        }
    }

    // Speech still open at the end of the input has had no silence after it, so the detector must
    // be told to hand it over.
    api.vadFlush(vad_);
    run.drain();

    // What remains was not returned as speech by the detector. It gets one direct decode in case
    // something was missed, unless it is too short or nearly silent.
    if (run.speechBuffer.size() >= shortestTail) {
        const std::size_t tailLength = std::min(run.speechBuffer.size(), forcedCutBuffer);
        const std::span<const float> tail = std::span<const float>(run.speechBuffer).last(tailLength);
        // With origin 100,000, 50,000 samples left and a tail of 40,000, the tail starts at
        // 110,000.
        const std::int64_t tailStart = run.bufferOrigin + std::int64_t(run.speechBuffer.size() - tailLength);
        if (hasSound(tail))
            run.emitPiece(run.decode(tail), tailStart, tailStart + std::int64_t(tailLength), true);
    }

    api.vadReset(vad_);
    // Sent regardless of the step size, since the last progress inside the loop may have been too
    // small a step to report.
    if (onProgress)
        onProgress(1.0);
    KlemvoLogger::localAI().log(KlemvoLogger::Level::note,
                                QStringLiteral("多语增强完成：%1 段").arg(run.segments.size()));
    LocalEngineResult result;
    result.segments = std::move(run.segments);
    return result;
}
