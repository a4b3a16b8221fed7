/*
 * Fills in the default services for recognition and translation that the manager was not given. A
 * service already set is left alone, so calling this again changes nothing and a supplied
 * replacement stays in use.
 */
#include "batch/BatchSubtitleManager.h"

#include "sibling/TesselWhisperClient.h"
#include "sibling/TesselWhisperTranslator.h"
#include "translation/DefaultTranslationAdapters.h"
#include "translation/KeyringCredentialStore.h"

void BatchSubtitleManager::completeReadinessServices()
{
    if (!siblingCapabilityProbe_) {
        // One client per probe, owned by the manager so a probe still out
        // when the manager goes is waited for and its answer dropped.
        siblingCapabilityProbe_ = [this](SiblingCapabilityAnswer done) {
            auto *client = new TesselWhisperClient({}, this);
            connect(client, &TesselWhisperClient::capabilityChecked, this,
                    [client, done = std::move(done)](SiblingCapabilityOutcome outcome) {
                        // The options are read from the client before it is scheduled for
                        // deletion. deleteLater is needed because this runs inside the client's
                        // own signal, where deleting it at once would destroy the sender.
                        const std::optional<TranscribeOptions> options = client->transcribeOptions();
                        client->deleteLater();
                        done(outcome, options);
                    });
            client->checkCapability();
        };
    }
    if (!localTranscribeOptions_)
        localTranscribeOptions_ = [] { return localTranscribeOptions(); };
    if (!translationAdapters_)
        translationAdapters_ = &makeDefaultTranslationAdapter;
    if (!credentials_) {
        // The unique pointer owns the store; credentials_ only points at it, as it would at one
        // supplied from outside.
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
