// The readiness of the recognition backend: the sibling application's
// capability, the chosen local model, and the models still missing.

#include "batch/readiness/BatchReadiness.h"

#include "models/LocalModelStore.h"
#include "services/Localization.h"
#include "services/SettingsStore.h"
#include "services/TesselWhisperApp.h"

#include <QPointer>

namespace {

// Decides which recognition menu and model are in force, for the on-device backend or the sibling,
// and which local models are still absent. checkWhisperCapabilityIfNeeded goes through
// probeCapability, which stores the menu and a choice found in it before the outcome is stored;
// recheckWhisperCapability clears the outcome and takes the same path. The backend flag is read
// again in each step that depends on it.
bool offers(const std::optional<TranscribeOptions> &options, const QString &engine, const QString &model)
{
    return options && options->model(engine, model).has_value();
}

} // namespace

bool BatchReadiness::usesSiblingBackend() const
{
    // A setting that was never stored means the on-device backend.
    return defaults_->boolValue(TesselWhisperApp::backendSettingKey).value_or(false);
}

bool BatchReadiness::isChosenModelReady() const
{
    // With no menu there is nothing to judge the choice against, so it does not count as unready.
    if (!transcribeOptions_)
        return true;
    if (!transcribeChoice_)
        return false;
    const auto model = transcribeOptions_->model(transcribeChoice_->engine, transcribeChoice_->model);
    if (!model)
        return false;
    // On-device, being in the menu is enough: a model still to be downloaded is reported by
    // missingLocalModels and does not block the start.
    return usesSiblingBackend() ? model->ready : true;
}

void BatchReadiness::refreshLocalTranscribeOptions()
{
    if (usesSiblingBackend())
        return;
    const TranscribeOptions options = localTranscribeOptions_();
    setTranscribeOptions(options);
    if (transcribeChoice_ && offers(options, transcribeChoice_->engine, transcribeChoice_->model))
        return;
    setTranscribeChoice(TranscribeChoice::initial(options, *defaults_));
}

void BatchReadiness::probeCapability(std::function<void(SiblingCapabilityOutcome)> done)
{
    if (!usesSiblingBackend()) {
        refreshLocalTranscribeOptions();
        done(SiblingCapabilityOutcome::ok);
        return;
    }
    QPointer<BatchReadiness> guard(this);
    siblingCapabilityProbe_([guard, done = std::move(done)](SiblingCapabilityOutcome outcome,
                                                           std::optional<TranscribeOptions> options) {
        if (!guard)
            return;
        BatchReadiness &readiness = *guard;
        // Also stored when the sibling offered none, so a menu from an earlier probe does not
        // linger.
        readiness.setTranscribeOptions(options);
        const std::optional<TranscribeChoice> &current = readiness.transcribeChoice_;
        // Without a menu there is nothing to choose from: the choice stays.
        if (options && !(current && offers(options, current->engine, current->model))) {
            // The menu's default is the fallback. A stored choice replaces it only if this menu
            // has that model and marks it ready; a stored model listed but not ready leaves the
            // default.
            TranscribeChoice choice{options->defaultEngine, options->defaultModel};
            const std::optional<TranscribeChoice> stored = TranscribeChoice::load(*readiness.defaults_);
            if (stored) {
                const auto model = options->model(stored->engine, stored->model);
                if (model && model->ready)
                    choice = TranscribeChoice{stored->engine, stored->model};
            }
            // Not saved: the sibling's menu may differ from the stored one's.
            readiness.setTranscribeChoice(choice);
        }
        done(outcome);
    });
}

void BatchReadiness::checkWhisperCapabilityIfNeeded(std::function<void()> done)
{
    if (whisperCapability_ || isCheckingWhisperCapability_) {
        if (done)
            done();
        return;
    }
    // Raised before the probe, since the on-device backend answers inside the call and would
    // otherwise leave the flag set.
    setIsCheckingWhisperCapability(true);
    probeCapability([this, done = std::move(done)](SiblingCapabilityOutcome outcome) {
        // The outcome goes in before the flag drops: a slot calling this method in between finds
        // one of them set and starts no second probe.
        setWhisperCapability(outcome);
        setIsCheckingWhisperCapability(false);
        if (done)
            done();
    });
}

void BatchReadiness::recheckWhisperCapability(std::function<void()> done)
{
    if (isCheckingWhisperCapability_) {
        if (done)
            done();
        return;
    }
    // Must be cleared first, or the call below would return at once on the old outcome.
    setWhisperCapability(std::nullopt);
    checkWhisperCapabilityIfNeeded(std::move(done));
}

std::optional<QString> BatchReadiness::capabilityMessage(SiblingCapabilityOutcome outcome)
{
    switch (outcome) {
    case SiblingCapabilityOutcome::ok:
        return std::nullopt;
    case SiblingCapabilityOutcome::notInstalled:
        return localized("没有检测到 TesselWhisper，请先安装（手动为视频准备好同名 SRT 放回这个文件夹再重新扫描，"
                         "同样可以走后面的翻译/生成流程）");
    case SiblingCapabilityOutcome::unreachable:
        return localized("TesselWhisper 没有响应，请确认已安装最新版本");
    }
    return std::nullopt;
}

QList<LocalModelID> BatchReadiness::missingLocalModels(bool forRecognition, bool forTranslation) const
{
    // The sibling brings its own models, for translation too.
    if (usesSiblingBackend())
        return {};
    QList<LocalModelID> missing;
    if (forRecognition && transcribeChoice_) {
        const auto id = LocalModels::fromChoice(transcribeChoice_->engine, transcribeChoice_->model);
        if (id && !LocalModelStore::isComplete(*id))
            missing << *id;
    }
    // The offline model counts only when text is really translated: not for original-only
    // subtitles, another provider, or a mere character conversion.
    if (forTranslation && list_.style().effectiveSubtitleMode() != BilingualDisplayMode::originalOnly
        && list_.style().translationProviderID == TranslationProviderID::hymt2 && !list_.style().convertsCharactersOnly()
        && !LocalModelStore::isComplete(LocalModelID::hymt2))
        missing << LocalModelID::hymt2;
    return missing;
}
