/*
 * Drives one recognition job as a chain of steps: start() checks the model and asks for the gate,
 * acquired() extracts audio on a pool thread, extracted() hands the samples to an engine, and
 * engineEnded() publishes the result. Extraction and engine results return through onMainThread(),
 * so phase_ and the result members change there without a lock. The callbacks share a Run, which
 * keeps the gate and the cancel flag usable after the transcriber is gone. Cancelling just raises
 * that flag, and the steps test it as they begin. Once the gate is held, success, failure and
 * cancellation meet in end(); the checks before it emit finished() directly.
 */
#include "recognition/LocalTranscriber.h"

#include "recognition/LocalAIJobGate.h"
#include "sibling/contract/SegmentsWithinMedia.h"
#include "services/Localization.h"
#include "subtitles/text/TextUnits.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QThreadPool>

#include <chrono>
#include <cmath>

namespace {

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

QString oneDecimal(double value) { return QString::number(value, 'f', 1); }

// Work finished off the main thread comes back on it, whether or not the
// transcriber is still there.
void onMainThread(std::function<void()> work)
{
    // The context object is the application, not the transcriber: Qt drops a queued call whose
    // receiver has been destroyed, and the gate release inside the work would be lost with it.
    // Queued also means the work runs later from the event loop, even when posted from the main
    // thread.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}


} // namespace

LocalProgressSink::LocalProgressSink(std::function<void(double)> deliver)
    : deliver_(std::move(deliver))
{
}

void LocalProgressSink::report(double value)
{
    {
        std::lock_guard lock(mutex_);
        // NaN has no place in the ordering below or in std::clamp, so it is dropped before it can
        // reach last_.
        if (std::isnan(value))
            return;
        // With last_ at 0.100, a report of 0.103 is dropped and 0.106 passes. The initial last_ of
        // -1 lets the first ordinary report through, whatever its size.
        if (!(value == 0 || value >= 1 || value - last_ >= 0.005))
            return;
        last_ = value;
    }
    deliver_(std::clamp(value, 0.0, 1.0));
}

void LocalProgressSink::restart()
{
    {
        std::lock_guard lock(mutex_);
        // Without this, a last_ of 0.9 left from loading would swallow the recognition reports
        // until they passed 0.905.
        last_ = 0;
    }
    deliver_(0);
}

LocalTranscriber::Phase LocalTranscriber::Phase::of(Kind kind)
{
    Phase phase;
    phase.kind = kind;
    return phase;
}

LocalTranscriber::Phase LocalTranscriber::Phase::transcribing(double fraction)
{
    Phase phase = of(Kind::transcribing);
    phase.fraction = fraction;
    return phase;
}

LocalTranscriber::Phase LocalTranscriber::Phase::failed(const LocalizedMessage &message)
{
    Phase phase = of(Kind::failed);
    phase.message = message;
    return phase;
}

bool LocalTranscriber::Phase::isTerminal() const
{
    return kind == Kind::succeeded || kind == Kind::failed || kind == Kind::cancelled;
}

bool LocalTranscriber::Phase::operator==(const Phase &other) const
{
    // Only the field that belongs to the kind is compared. Two transcribing phases with different
    // fractions differ, so setPhase() announces each step of progress.
    if (kind != other.kind)
        return false;
    if (kind == Kind::transcribing)
        return fraction == other.fraction;
    if (kind == Kind::failed)
        return message == other.message;
    return true;
}

QString LocalTranscriber::Phase::plainText() const
{
    switch (kind) {
    case Kind::idle:
        return QStringLiteral("idle");
    case Kind::waitingForOtherJob:
        return QStringLiteral("waitingForOtherJob");
    case Kind::extractingAudio:
        return QStringLiteral("extractingAudio");
    case Kind::loadingModel:
        return QStringLiteral("loadingModel");
    case Kind::transcribing:
        return QStringLiteral("transcribing(fraction: %1)").arg(fraction);
    case Kind::succeeded:
        return QStringLiteral("succeeded");
    case Kind::failed:
        return QStringLiteral("failed(message: %1)").arg(message.text());
    case Kind::cancelled:
        // Leaves the switch for the return below it, so the function also returns a value if kind
        // holds none of the listed cases.
        break;
    }
    return QStringLiteral("cancelled");
}

LocalTranscriber::Dependencies LocalTranscriber::Dependencies::standard()
{
    Dependencies dependencies;
    dependencies.engines = LocalSpeechEngines::shared();
    dependencies.gate = &LocalAIJobGate::shared();
    dependencies.extract = [](const QString &path, const std::function<bool()> &isCancelled) {
        return extractLocalAIAudio(path, isCancelled);
    };
    dependencies.log = localAILog();
    return dependencies;
}

// What outlives the transcriber: the gate must be released even when the
// views let go of the job while it runs.
struct LocalTranscriber::Run {
    LocalModelID model = LocalModelID::senseVoice;
    TranscribeChoice choice;
    QString path;
    // Copied from the dependencies so that it can be released without the transcriber.
    LocalAIJobGate *gate = nullptr;
    bool holdsGate = false;
    std::shared_ptr<std::atomic_bool> cancelFlag = std::make_shared<std::atomic_bool>(false);
    Clock::time_point started;
    Clock::time_point extractionStarted;
    Clock::time_point loadStarted;
    Clock::time_point engineEnded;
    std::size_t sampleCount = 0;

    void releaseGate()
    {
        // Makes a second call harmless: the flag drops before release(), so one acquisition gives
        // one release.
        if (!holdsGate)
            return;
        holdsGate = false;
        gate->release();
    }
};

LocalTranscriber::LocalTranscriber(QObject *parent)
    : LocalTranscriber(Dependencies::standard(), parent)
{
}

LocalTranscriber::LocalTranscriber(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies))
{
    // The gate and the log get fallbacks here, but extract does not. Whoever passes their own
    // Dependencies must set it, since calling an empty std::function throws.
    if (!dependencies_.gate)
        dependencies_.gate = &LocalAIJobGate::shared();
    if (!dependencies_.log)
        dependencies_.log = [](KlemvoLogger::Level, const QString &) {};
}

LocalTranscriber::~LocalTranscriber()
{
    // A job left running stops at its next step and passes the gate on.
    if (run_)
        run_->cancelFlag->store(true);
}

void LocalTranscriber::setPhase(const Phase &phase)
{
    // An unchanged phase emits nothing, so listeners hear of real changes only.
    if (phase_ == phase)
        return;
    phase_ = phase;
    Q_EMIT phaseChanged();
}

void LocalTranscriber::cancel()
{
    if (run_)
        run_->cancelFlag->store(true);
}

std::optional<QString> LocalTranscriber::dominantLanguage(const std::vector<LocalSegment> &segments)
{
    QHash<QString, qsizetype> totals;
    QStringList order;
    for (const LocalSegment &segment : segments) {
        if (!segment.language || segment.language->isEmpty())
            continue;
        if (!totals.contains(*segment.language))
            order.append(*segment.language);
        // Totals add up over the whole list: zh with 4 characters, en with 6 and zh with 3 give zh
        // 7 and en 6, so zh wins although en has the longest single segment.
        totals[*segment.language] += TextUnits::characterCount(segment.text);
    }
    std::optional<QString> best;
    for (const QString &language : order) {
        // QHash has no stable order, so the walk follows the order list, and the strict comparison
        // leaves a tie with the earlier language.
        if (!best || totals.value(language) > totals.value(*best))
            best = language;
    }
    return best;
}

void LocalTranscriber::start(const QString &path, const TranscribeChoice &choice)
{
    // run_ is not cleared when a job ends, so a second start() does nothing, even after a failure.
    if (run_)
        return;
    run_ = std::make_shared<Run>();
    run_->choice = choice;
    run_->path = path;
    run_->gate = dependencies_.gate;

    const std::optional<LocalModelID> model = LocalModels::fromChoice(choice.engine, choice.model);
    // hymt2 is a valid model ID but is refused here just like an unknown name.
    if (!model || *model == LocalModelID::hymt2) {
        setPhase(Phase::failed(localizedMessageFormat(
            "不认识的识别模型：%1$@", {verbatimMessage(choice.engine + QStringLiteral(" · ") + choice.model)})));
        Q_EMIT finished();
        return;
    }
    run_->model = *model;
    if (const std::optional<LocalizedMessage> reason = LocalModels::unavailableReason(*model)) {
        setPhase(Phase::failed(*reason));
        Q_EMIT finished();
        return;
    }
    for (const LocalModelFile &file : LocalModels::files(*model)) {
        // The size must match the catalogue exactly, so a file cut short ends the job here, before
        // it takes a place at the gate.
        if (LocalModels::fileSize(LocalModels::filePath(*model, file)) != file.size) {
            setPhase(Phase::failed(LocalAIError::modelMissing(*model).description()));
            Q_EMIT finished();
            return;
        }
    }

    run_->started = Clock::now();
    // Asked before acquire(), so the waiting phase is already showing while the request is
    // pending.
    if (run_->gate->isBusy())
        setPhase(Phase::of(Phase::Kind::waitingForOtherJob));
    const QPointer<LocalTranscriber> self(this);
    const std::shared_ptr<Run> run = run_;
    run->gate->acquire([self, run] {
        run->holdsGate = true;
        // The gate can be granted after the transcriber was destroyed. It has to be handed
        // straight on, or later jobs would wait for good.
        if (!self) {
            run->releaseGate();
            return;
        }
        self->acquired();
    });
}

void LocalTranscriber::acquired()
{
    // A cancel made while waiting for the gate takes effect here, before any audio is read.
    if (run_->cancelFlag->load()) {
        endCancelled();
        return;
    }
    run_->extractionStarted = Clock::now();
    setPhase(Phase::of(Phase::Kind::extractingAudio));
    const QPointer<LocalTranscriber> self(this);
    const std::shared_ptr<Run> run = run_;
    const Extraction extract = dependencies_.extract;
    // The pool thread works on copies of the run and the extract function and does not touch the
    // transcriber, which may be destroyed meanwhile. The self pointer is tested only after the
    // return to the main thread, where that test cannot race with deletion.
    QThreadPool::globalInstance()->start([self, run, extract] {
        const std::shared_ptr<std::atomic_bool> flag = run->cancelFlag;
        LocalAIAudio audio = extract(run->path, [flag] { return flag->load(); });
        onMainThread([self, run, audio = std::move(audio)]() mutable {
            if (!self) {
                run->releaseGate();
                return;
            }
            self->extracted(std::move(audio));
        });
    });
}

void LocalTranscriber::extracted(LocalAIAudio audio)
{
    // Cancellation is tested before the errors, so an extraction that broke off because of it is
    // not shown as a failure.
    if (audio.cancelled || run_->cancelFlag->load()) {
        endCancelled();
        return;
    }
    if (audio.error) {
        fail(audio.error->description());
        return;
    }
    if (audio.systemError) {
        fail(*audio.systemError);
        return;
    }

    run_->loadStarted = Clock::now();
    // Taken now because the samples are moved into the request further down. The count later gives
    // the media length.
    run_->sampleCount = audio.samples.size();
    setPhase(Phase::of(Phase::Kind::loadingModel));

    const LocalModelID model = run_->model;
    const std::shared_ptr<LocalSpeechEngine> engine = dependencies_.engines.forModel(model);
    if (!engine) {
        fail(localizedMessage("这台电脑上还没有这个识别引擎"));
        return;
    }

    LocalSpeechRequest request;
    if (const std::optional<QString> folder = LocalModels::coreMLVariant(model)) {
        const QString coreml = LocalModels::modelFolder(model);
        request.modelFolder = coreml + QLatin1Char('/') + *folder;
        // The engine is compared with the whisper.cpp instance because that one needs a model file
        // path rather than a folder. An engine matching neither branch gets a request without
        // paths.
        request.tokenizerFolder = coreml + QStringLiteral("/tokenizer-large-v3");
    } else if (engine == dependencies_.engines.whisperCpp) {
        const std::optional<QString> modelPath = LocalModels::whisperCppModelPath(model);
        if (!modelPath) {
            fail(LocalAIError::modelMissing(model).description());
            return;
        }
        request.modelPath = *modelPath;
        request.greedy = LocalModels::prefersGreedyDecoding(model);
    }

    const QPointer<LocalTranscriber> self(this);
    const std::shared_ptr<std::atomic_bool> flag = run_->cancelFlag;
    // One sink serves both callbacks, so onModelReady resets the same throttle that onProgress
    // goes through.
    auto sink = std::make_shared<LocalProgressSink>([self, flag](double fraction) {
        onMainThread([self, flag, fraction] {
            // Progress is queued and may arrive late. After a terminal phase or a cancel it must
            // not switch the phase back to transcribing.
            if (!self || self->phase_.isTerminal() || flag->load())
                return;
            // The shown fraction does not fall: with 0.40 on display, a late 0.35 is ignored, and
            // so is the 0 sent by restart().
            if (self->phase_.kind == Phase::Kind::transcribing && self->phase_.fraction > fraction)
                return;
            self->setPhase(Phase::transcribing(fraction));
        });
    });
    request.samples = std::make_shared<const std::vector<float>>(std::move(audio.samples));
    request.language = run_->choice.language;
    request.onProgress = [sink](double value) { sink->report(value); };
    request.onModelReady = [sink] { sink->restart(); };
    request.isCancelled = [flag] { return flag->load(); };

    const std::shared_ptr<Run> run = run_;
    engine->transcribe(std::move(request), [self, run](LocalSpeechResult result) {
        onMainThread([self, run, result = std::move(result)]() mutable {
            if (!self) {
                run->releaseGate();
                return;
            }
            self->engineEnded(std::move(result));
        });
    });
}

void LocalTranscriber::engineEnded(LocalSpeechResult result)
{
    run_->engineEnded = Clock::now();
    if (run_->cancelFlag->load()) {
        endCancelled();
        return;
    }
    if (result.error) {
        fail(result.error->description());
        return;
    }

    const LocalModelID model = run_->model;
    std::optional<QString> detected = result.detectedLanguage;
    // For this model the language comes from its segments, weighted by text length, in place of
    // the result's own detectedLanguage.
    if (model == LocalModelID::senseVoice)
        detected = dominantLanguage(result.segments);

    QList<TesselWhisperContract::Segment> kept;
    for (const LocalSegment &segment : result.segments) {
        const QString text = segment.text.trimmed();
        if (text.isEmpty())
            continue;
        TesselWhisperContract::Segment converted;
        converted.start = segment.start;
        // A segment whose end lies before its start becomes zero-length: 5.0 to 4.8 is kept as 5.0
        // to 5.0.
        converted.end = std::max(segment.start, segment.end);
        converted.text = text;
        converted.language = segment.language;
        kept.append(converted);
    }
    // The engines pad the audio to their window; nothing may outlast it.
    kept = SegmentsWithinMedia::clamped(std::move(kept), static_cast<double>(run_->sampleCount) / 16000.0);
    // Also reached when the engine returned segments but none had text left after trimming and
    // clamping.
    if (kept.isEmpty()) {
        fail(LocalAIError::of(LocalAIError::Kind::noSpeech).description());
        return;
    }

    // The results are stored before the succeeded phase is set, so a view reacting to that phase
    // already finds them.
    segments_ = kept;
    Q_EMIT segmentsChanged();
    if (usedModel_ != model) {
        usedModel_ = model;
        Q_EMIT usedModelChanged();
    }
    // Without a detected language, the one the user chose is reported. With "auto" there is none
    // to report, and the value stays empty.
    if (!detected && run_->choice.language != QStringLiteral("auto"))
        detected = run_->choice.language;
    if (detectedLanguage_ != detected) {
        detectedLanguage_ = detected;
        Q_EMIT detectedLanguageChanged();
    }
    setPhase(Phase::of(Phase::Kind::succeeded));

    const QString raw = LocalModels::rawValue(model);
    const Clock::time_point now = Clock::now();
    dependencies_.log(KlemvoLogger::Level::note,
                      QStringLiteral("转写完成 %1：%2 段，耗时 %3s")
                          .arg(raw)
                          .arg(kept.size())
                          .arg(static_cast<qint64>(secondsBetween(run_->extractionStarted, now))));
    // Queueing runs from start() to the gate, extraction from there to the engine step, and the
    // engine time covers loading and recognition together.
    dependencies_.log(KlemvoLogger::Level::note,
                      QStringLiteral("转写分段计时 %1：排队 %2s，抽音频 %3s（%4s 音频），引擎（加载 + 识别）%5s")
                          .arg(raw, oneDecimal(secondsBetween(run_->started, run_->extractionStarted)),
                               oneDecimal(secondsBetween(run_->extractionStarted, run_->loadStarted)),
                               oneDecimal(static_cast<double>(run_->sampleCount) / 16000.0),
                               oneDecimal(secondsBetween(run_->loadStarted, run_->engineEnded))));
    end();
}

void LocalTranscriber::fail(const LocalizedMessage &message)
{
    // An error that arrives after a cancel, often as its result, ends the job as cancelled and is
    // not logged as a failure.
    if (run_->cancelFlag->load()) {
        endCancelled();
        return;
    }
    // Logged before setPhase(), because plainText() must still name the step the job stopped in.
    // The values go into a single arg() call, so a "%1" inside the message text is not taken for a
    // placeholder.
    dependencies_.log(KlemvoLogger::Level::error,
                      QStringLiteral("转写失败 %1：%2（停在 %3，开始后 %4s）")
                          .arg(LocalModels::rawValue(run_->model), message.text(), phase_.plainText(),
                               oneDecimal(secondsBetween(run_->extractionStarted, Clock::now()))));
    setPhase(Phase::failed(message));
    end();
}

void LocalTranscriber::endCancelled()
{
    setPhase(Phase::of(Phase::Kind::cancelled));
    end();
}

void LocalTranscriber::end()
{
    // Released before finished() is emitted, so a directly connected slot already finds the gate
    // given up by this job.
    run_->releaseGate();
    Q_EMIT finished();
}
