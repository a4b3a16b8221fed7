/*
 * Runs the speech recognition of one batch video through one of two backends, an on-device
 * transcriber or the client of a sibling application, behind one interface. start() ties the
 * backend's end signal to the caller's callback and then launches the job. progressLabel() and
 * outcome() keep no state of their own: they translate the backend's current phase each time they
 * are asked. The callback carries no result, so the caller reads outcome() once it has fired.
 */
#include "batch/run/BatchRecognizer.h"

#include "recognition/LocalTranscriber.h"
#include "services/Localization.h"
#include "sibling/bridge/TesselWhisperClient.h"

#include <QObject>

namespace {

class LocalBatchRecognizer final : public BatchRecognizer {
public:
    void start(const QUrl &video, const std::optional<TranscribeChoice> &choice,
               std::function<void()> finished) override
    {
        // Queued, so the callback runs from the event loop after the transcriber has finished
        // emitting, and can then read outcome() or destroy this object. The transcriber is also
        // the context object, so a call still waiting is dropped when it is destroyed. Each
        // start() adds another connection, so a second start on the same object would fire both
        // callbacks.
        QObject::connect(&transcriber_, &LocalTranscriber::finished, &transcriber_,
                         [finished = std::move(finished)] { finished(); }, Qt::QueuedConnection);
        // Without a choice a default TranscribeChoice goes in; the sibling's start() hands the
        // empty optional on instead.
        transcriber_.start(video.toLocalFile(), choice.value_or(TranscribeChoice{}));
    }

    std::optional<ProgressLabel> progressLabel() const override
    {
        using Kind = LocalTranscriber::Phase::Kind;
        const LocalTranscriber::Phase phase = transcriber_.phase();
        switch (phase.kind) {
        case Kind::waitingForOtherJob:
            return ProgressLabel{localizedMessage("等待另一个识别任务结束…"), std::nullopt};
        case Kind::extractingAudio:
            return ProgressLabel{localizedMessage("正在抽取音频…"), std::nullopt};
        case Kind::loadingModel:
            // Every model this system runs loads from its files as they are;
            // none needs a first-time preparation step.
            return ProgressLabel{localizedMessage("正在加载识别模型…"), std::nullopt};
        case Kind::transcribing:
            // Only this phase passes a fraction on; the steps before it show text alone.
            return ProgressLabel{localizedMessage("识别中"), phase.fraction};
        case Kind::idle:
        case Kind::succeeded:
        case Kind::failed:
        case Kind::cancelled:
            break;
        }
        return std::nullopt;
    }

    Outcome outcome() const override
    {
        using Kind = LocalTranscriber::Phase::Kind;
        const LocalTranscriber::Phase phase = transcriber_.phase();
        Outcome outcome;
        switch (phase.kind) {
        case Kind::failed:
            outcome.kind = Outcome::Kind::failed;
            outcome.message = phase.message;
            break;
        case Kind::succeeded:
            outcome.kind = Outcome::Kind::succeeded;
            outcome.segments = transcriber_.segments();
            break;
        case Kind::cancelled:
            outcome.kind = Outcome::Kind::cancelled;
            break;
        // Idle and the phases still under way end here: asking before the job has ended yields
        // noResult, not a failure.
        default:
            outcome.kind = Outcome::Kind::noResult;
            break;
        }
        return outcome;
    }

private:
    LocalTranscriber transcriber_;
};

class SiblingBatchRecognizer final : public BatchRecognizer {
public:
    void start(const QUrl &video, const std::optional<TranscribeChoice> &choice,
               std::function<void()> finished) override
    {
        // Same arrangement as for the local transcriber: queued delivery, with the client as
        // context, so the connection ends with it.
        QObject::connect(&client_, &TesselWhisperClient::transcriptionEnded, &client_,
                         [finished = std::move(finished)] { finished(); }, Qt::QueuedConnection);
        client_.transcribe(video.toLocalFile(), choice);
    }

    std::optional<ProgressLabel> progressLabel() const override
    {
        using Kind = TesselWhisperPhase::Kind;
        const TesselWhisperPhase &phase = client_.phase();
        switch (phase.kind) {
        case Kind::extractingAudio:
            return ProgressLabel{localizedMessage("正在抽取音频…"), std::nullopt};
        case Kind::waitingForLaunch:
            return ProgressLabel{localizedMessage("正在唤起 TesselWhisper…"), std::nullopt};
        case Kind::running: {
            // The optional part brings its own separator: step "A" with message "B" reads "识别中 · A
            // · B", and without a message "识别中 · A", with no dangling dot.
            const LocalizedMessage message =
                phase.message ? localizedMessageFormat("%1$@%2$@", {verbatimMessage(QStringLiteral(" · ")), *phase.message})
                              : LocalizedMessage();
            return ProgressLabel{localizedMessageFormat("识别中 · %1$@%2$@", {verbatimMessage(phase.step), message}),
                                 phase.fraction};
        }
        default:
            break;
        }
        return std::nullopt;
    }

    Outcome outcome() const override
    {
        Outcome outcome;
        const TesselWhisperPhase &phase = client_.phase();
        // Phases other than failed and succeeded keep the default noResult, so this backend never
        // reports cancelled.
        if (phase.kind == TesselWhisperPhase::Kind::failed) {
            outcome.kind = Outcome::Kind::failed;
            outcome.message = phase.message.value_or(LocalizedMessage());
        } else if (phase.kind == TesselWhisperPhase::Kind::succeeded) {
            outcome.kind = Outcome::Kind::succeeded;
            outcome.segments = client_.segments();
        }
        return outcome;
    }

private:
    TesselWhisperClient client_;
};

} // namespace

namespace BatchRecognizers {

std::unique_ptr<BatchRecognizer> local()
{
    return std::make_unique<LocalBatchRecognizer>();
}

std::unique_ptr<BatchRecognizer> sibling()
{
    return std::make_unique<SiblingBatchRecognizer>();
}

} // namespace BatchRecognizers
