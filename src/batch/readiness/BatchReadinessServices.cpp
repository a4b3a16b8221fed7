// The readiness's own state: its construction, the services it completes,
// and the setters of the backend's options, choice and capability.

#include "batch/readiness/BatchReadiness.h"

#include "services/SettingsStore.h"

#include "sibling/bridge/TesselWhisperClient.h"
#include "sibling/bridge/TesselWhisperTranslator.h"
#include "translation/DefaultTranslationAdapters.h"
#include "translation/KeyringCredentialStore.h"

// Takes over the services it is handed, fills the empty ones with the standard service, and holds
// the setters through which the backend's state changes. The initialisers move the given services
// into members, then completeServices runs in the body, so later methods call them without testing
// for empty. Each setter compares, stores and then signals, in that order.
BatchReadiness::BatchReadiness(Services services, SettingsStore *defaults, const ListReading &list, QObject *parent)
    : QObject(parent),
      list_(list),
      defaults_(defaults ? defaults : &SettingsStore::standard()),
      siblingCapabilityProbe_(std::move(services.siblingCapabilityProbe)),
      localTranscribeOptions_(std::move(services.localTranscribeOptions)),
      translationAdapters_(std::move(services.translationAdapters)),
      credentials_(services.credentials),
      siblingTranslationAvailability_(std::move(services.siblingTranslationAvailability))
{
    completeServices();
}

// A credential store made in completeServices goes with ownedCredentials_; one passed in stays
// with its caller.
BatchReadiness::~BatchReadiness() = default;

void BatchReadiness::setTranscribeOptions(const std::optional<TranscribeOptions> &value)
{
    if (transcribeOptions_ == value)
        return;
    transcribeOptions_ = value;
    // Sent after the store, so a slot that reads the getter back sees the new value.
    Q_EMIT transcribeOptionsChanged();
}

void BatchReadiness::setTranscribeChoice(const std::optional<TranscribeChoice> &value)
{
    if (transcribeChoice_ == value)
        return;
    transcribeChoice_ = value;
    Q_EMIT transcribeChoiceChanged();
}

void BatchReadiness::setWhisperCapability(const std::optional<SiblingCapabilityOutcome> &value)
{
    // Nothing and ok compare as different, so forgetting a known outcome is announced too.
    if (whisperCapability_ == value)
        return;
    whisperCapability_ = value;
    Q_EMIT whisperCapabilityChanged();
}

void BatchReadiness::setIsCheckingWhisperCapability(bool value)
{
    if (isCheckingWhisperCapability_ == value)
        return;
    isCheckingWhisperCapability_ = value;
    Q_EMIT isCheckingWhisperCapabilityChanged();
}

void BatchReadiness::completeServices()
{
    if (!siblingCapabilityProbe_) {
        // One client per probe, owned here so a probe still out when the
        // batch list goes is waited for and its answer dropped.
        siblingCapabilityProbe_ = [this](SiblingCapabilityAnswer done) {
            auto *client = new TesselWhisperClient({}, this);
            // Connected before checkCapability, so that no answer can come ahead of its listener.
            connect(client, &TesselWhisperClient::capabilityChecked, this,
                    [client, done = std::move(done)](SiblingCapabilityOutcome outcome) {
                        const std::optional<TranscribeOptions> options = client->transcribeOptions();
                        client->deleteLater();
                        done(outcome, options);
                    });
            client->checkCapability();
        };
    }
    // The leading :: picks the free function; the member of the same name only calls this functor.
    if (!localTranscribeOptions_)
        localTranscribeOptions_ = [] { return ::localTranscribeOptions(); };
    if (!translationAdapters_)
        translationAdapters_ = &makeDefaultTranslationAdapter;
    if (!credentials_) {
        ownedCredentials_ = std::make_unique<KeyringCredentialStore>();
        credentials_ = ownedCredentials_.get();
    }
    if (!siblingTranslationAvailability_) {
        // Captures nothing of the readiness, because checkTranslationService runs it on a worker
        // thread.
        siblingTranslationAvailability_ = []() -> std::optional<TranslationError> {
            const TesselWhisperTranslator::Availability answer = TesselWhisperTranslator::checkAvailability();
            if (const auto *error = std::get_if<TranslationError>(&answer))
                return *error;
            return std::nullopt;
        };
    }
}
