#include "batch/BatchSubtitleManager.h"

#include "sibling/TesselWhisperClient.h"
#include "sibling/TesselWhisperTranslator.h"
#include "translation/DefaultTranslationAdapters.h"
#include "translation/KeyringCredentialStore.h"

namespace {

SiblingCapabilityOutcome outcomeOf(TesselWhisperClient::CapabilityOutcome outcome)
{
    switch (outcome) {
    case TesselWhisperClient::CapabilityOutcome::ok:
        return SiblingCapabilityOutcome::ok;
    case TesselWhisperClient::CapabilityOutcome::notInstalled:
        return SiblingCapabilityOutcome::notInstalled;
    case TesselWhisperClient::CapabilityOutcome::appStoreUnsupported:
        return SiblingCapabilityOutcome::appStoreUnsupported;
    case TesselWhisperClient::CapabilityOutcome::unreachable:
        break;
    }
    return SiblingCapabilityOutcome::unreachable;
}

} // namespace

void BatchSubtitleManager::completeReadinessServices()
{
    if (!siblingCapabilityProbe_) {
        // One client per probe, owned by the manager so a probe still out
        // when the manager goes is waited for and its answer dropped.
        siblingCapabilityProbe_ = [this](SiblingCapabilityAnswer done) {
            auto *client = new TesselWhisperClient({}, this);
            connect(client, &TesselWhisperClient::capabilityChecked, this,
                    [client, done = std::move(done)](TesselWhisperClient::CapabilityOutcome outcome) {
                        const std::optional<TranscribeOptions> options = client->transcribeOptions();
                        client->deleteLater();
                        done(outcomeOf(outcome), options);
                    });
            client->checkCapability();
        };
    }
    if (!localTranscribeOptions_)
        localTranscribeOptions_ = [] { return localTranscribeOptions(); };
    if (!translationAdapters_)
        translationAdapters_ = &makeDefaultTranslationAdapter;
    if (!credentials_) {
        ownedCredentials_ = std::make_unique<KeyringCredentialStore>();
        credentials_ = ownedCredentials_.get();
    }
    if (!siblingTranslationAvailability_) {
        siblingTranslationAvailability_ = []() -> std::optional<TranslationError> {
            const TesselWhisperTranslator::Availability answer = TesselWhisperTranslator::checkAvailability();
            if (const auto *error = std::get_if<TranslationError>(&answer))
                return *error;
            return std::nullopt;
        };
    }
}
