#include "ui/subtitles/translation/TranslationCredentialDrafts.h"

#include "services/Localization.h"
#include "subtitles/document/SubtitleTranslationRun.h"
#include "translation/TranslationCredentialStoring.h"
#include "translation/TranslationLanguage.h"
#include "ui/subtitles/state/SubtitlePanelState.h"

#include <QList>

#include <functional>
#include <utility>

const QString TranslationCredentialDrafts::defaultModelValue = QStringLiteral("__default__");
const QString TranslationCredentialDrafts::customModelValue = QStringLiteral("__custom__");

// One keyring write at a time. Records waiting behind it are kept one per
// provider, in the order they were first asked for, each replaced by later
// edits. Holds itself alive through the write's completion, so it finishes
// after the panel is gone.
struct TranslationCredentialDrafts::SaveQueue : std::enable_shared_from_this<SaveQueue> {
    struct Entry {
        TranslationProviderID provider;
        TranslationCredentials record;
    };
    using Finished =
        std::function<void(TranslationProviderID, const TranslationCredentials &, std::optional<LocalizedMessage>)>;

    std::shared_ptr<TranslationCredentialStoring> store;
    std::optional<Entry> inFlight;
    QList<Entry> waiting;
    // Run once nothing is waiting to be written.
    QList<std::function<void()>> afterSaves;
    // Told of each finished write while the panel lives.
    Finished finished;

    void enqueue(TranslationProviderID provider, const TranslationCredentials &record)
    {
        for (Entry &entry : waiting) {
            if (entry.provider == provider) {
                entry.record = record;
                pump();
                return;
            }
        }
        waiting.append({provider, record});
        pump();
    }

    // What the keyring will hold for `provider` once the queue is through.
    std::optional<TranslationCredentials> latest(TranslationProviderID provider) const
    {
        for (const Entry &entry : waiting)
            if (entry.provider == provider)
                return entry.record;
        if (inFlight && inFlight->provider == provider)
            return inFlight->record;
        return std::nullopt;
    }

    void pump()
    {
        if (inFlight)
            return;
        if (waiting.isEmpty() || !store) {
            waiting.clear();
            const QList<std::function<void()>> actions = std::exchange(afterSaves, {});
            for (const std::function<void()> &action : actions)
                action();
            return;
        }
        inFlight = waiting.takeFirst();
        std::shared_ptr<SaveQueue> self = shared_from_this();
        const TranslationProviderID provider = inFlight->provider;
        const TranslationCredentials record = inFlight->record;
        // The store may answer before this call returns.
        store->saveTranslationCredentials(record, provider,
                                          [self, provider, record](std::optional<LocalizedMessage> failure) {
                                              self->inFlight.reset();
                                              if (self->finished)
                                                  self->finished(provider, record, failure);
                                              self->pump();
                                          });
    }
};

TranslationCredentialDrafts::TranslationCredentialDrafts(SubtitleTranslationRun &translation, SubtitlePanelState &state,
                                                         QObject *parent)
    : QObject(parent), translation_(&translation), state_(&state), store_(translation.credentialStore()),
      saves_(std::make_shared<SaveQueue>())
{
    saves_->store = store_;
    // The saved state reads the key draft too.
    connect(&state, &SubtitlePanelState::changed, this, &TranslationCredentialDrafts::statusChanged);
    QPointer<TranslationCredentialDrafts> self(this);
    saves_->finished = [self](TranslationProviderID provider, const TranslationCredentials &saved,
                              std::optional<LocalizedMessage> failure) {
        if (!self)
            return;
        if (failure)
            self->refused_.insert(provider, saved);
        else
            self->stored_.insert(provider, saved);
        self->record(provider, failure);
    };
}

TranslationCredentialDrafts::~TranslationCredentialDrafts()
{
    // The queue goes on writing what is waiting, without telling anyone.
    saves_->finished = nullptr;
}

const QStringList &TranslationCredentialDrafts::modelPresets(TranslationProviderID provider)
{
    static const QStringList openAI{QStringLiteral("gpt-4o-mini"), QStringLiteral("gpt-4o"),
                                    QStringLiteral("gpt-4.1-mini"), QStringLiteral("gpt-4.1")};
    static const QStringList gemini{QStringLiteral("gemini-2.0-flash"), QStringLiteral("gemini-2.0-flash-lite"),
                                    QStringLiteral("gemini-1.5-flash"), QStringLiteral("gemini-1.5-pro")};
    static const QStringList none;
    switch (provider) {
    case TranslationProviderID::openAI:
        return openAI;
    case TranslationProviderID::gemini:
        return gemini;
    default:
        return none;
    }
}

QString TranslationCredentialDrafts::defaultModelLabel(TranslationProviderID provider)
{
    switch (provider) {
    case TranslationProviderID::openAI:
        return localized("默认（gpt-4o-mini）");
    case TranslationProviderID::gemini:
        return localized("默认（gemini-2.0-flash）");
    default:
        return {};
    }
}

bool TranslationCredentialDrafts::acceptsFreeTextLanguage(TranslationProviderID provider)
{
    return provider == TranslationProviderID::openAI || provider == TranslationProviderID::gemini
        || provider == TranslationProviderID::customOpenAICompatible;
}

void TranslationCredentialDrafts::load()
{
    if (!translation_ || !state_)
        return;
    const TranslationProviderID provider = translation_->selectedProvider();
    const quint64 generation = ++loadGeneration_;

    // The language rules need no stored record.
    if (!acceptsFreeTextLanguage(provider)) {
        state_->setUseCustomLanguage(false);
        if (!TranslationLanguage::find(translation_->targetLanguageName()))
            translation_->setTargetLanguageName(TranslationLanguage::all().first().displayName);
    }

    // Until the record arrives nothing of the previous provider's shows (or
    // is saved under this one).
    apply(TranslationCredentials{});
    Q_EMIT statusChanged();

    // A write still on its way is newer than what the keyring holds now.
    if (const std::optional<TranslationCredentials> pending = saves_->latest(provider)) {
        apply(*pending);
        Q_EMIT statusChanged();
        return;
    }
    if (!store_) {
        stored_.insert(provider, TranslationCredentials{});
        record(provider, std::nullopt);
        return;
    }
    QPointer<TranslationCredentialDrafts> self(this);
    store_->loadTranslationCredentials(provider, [self, provider, generation](TranslationCredentialsLoad loaded) {
        if (!self || generation != self->loadGeneration_ || !self->translation_
            || self->translation_->selectedProvider() != provider)
            return;
        // Unreadable and absent look the same in the fields; the reason of
        // an unreadable store is told beside them.
        const TranslationCredentials record = loaded.record().value_or(TranslationCredentials{});
        self->apply(record);
        if (loaded.failure())
            self->stored_.remove(provider);
        else
            self->stored_.insert(provider, record);
        self->record(provider, loaded.failure());
    });
}

void TranslationCredentialDrafts::apply(const TranslationCredentials &record)
{
    SubtitlePanelState &state = *state_;
    state.setAPIKeyDraft(record.apiKey);
    state.setAppIDDraft(record.appID);
    state.setBaseURLDraft(record.baseURL);
    state.setModelDraft(record.model);
    const QStringList &presets = modelPresets(translation_->selectedProvider());
    state.setUseCustomModel(!record.model.isEmpty() && !presets.contains(record.model));
}

void TranslationCredentialDrafts::edited()
{
    // What the user types wins over a load still on its way.
    ++loadGeneration_;
    Q_EMIT statusChanged();
}

TranslationCredentials TranslationCredentialDrafts::drafts() const
{
    const SubtitlePanelState &state = *state_;
    return TranslationCredentials{state.apiKeyDraft(), state.appIDDraft(), state.baseURLDraft(), state.modelDraft()};
}

bool TranslationCredentialDrafts::hasChanges() const
{
    if (!translation_ || !state_)
        return false;
    const TranslationProviderID provider = translation_->selectedProvider();
    const std::optional<TranslationCredentials> pending = saves_->latest(provider);
    if (pending)
        return !(*pending == drafts());
    const auto known = stored_.constFind(provider);
    return known == stored_.constEnd() || !(*known == drafts());
}

void TranslationCredentialDrafts::save()
{
    if (!translation_ || !state_ || !hasChanges())
        return;
    // What the user typed wins over a load still on its way.
    ++loadGeneration_;
    saves_->enqueue(translation_->selectedProvider(), drafts());
    // Saved no longer: saving, until the keyring answers.
    Q_EMIT statusChanged();
}

void TranslationCredentialDrafts::saveOnLeaving()
{
    if (!translation_ || !state_)
        return;
    // The store just refused these very drafts (a keyring left locked): the
    // user has seen why, and leaving asks it no second time.
    const auto refused = refused_.constFind(translation_->selectedProvider());
    if (refused != refused_.constEnd() && *refused == drafts())
        return;
    save();
}

void TranslationCredentialDrafts::afterPendingSaves(std::function<void()> action)
{
    saves_->afterSaves.append(std::move(action));
    saves_->pump();
}

QString TranslationCredentialDrafts::modelSelection() const
{
    if (!state_)
        return defaultModelValue;
    if (state_->useCustomModel())
        return customModelValue;
    return state_->modelDraft().isEmpty() ? defaultModelValue : state_->modelDraft();
}

void TranslationCredentialDrafts::setModelSelection(const QString &value)
{
    if (!state_)
        return;
    if (value == customModelValue) {
        state_->setUseCustomModel(true);
        return;
    }
    state_->setUseCustomModel(false);
    state_->setModelDraft(value == defaultModelValue ? QString() : value);
    edited();
}

bool TranslationCredentialDrafts::isSaved() const
{
    return savedKey().has_value();
}

std::optional<QString> TranslationCredentialDrafts::savedKey() const
{
    if (!translation_ || isSaving())
        return std::nullopt;
    // Only the key in the field is called saved: one typed over it, or one
    // the keyring refused, is not.
    const auto found = stored_.constFind(translation_->selectedProvider());
    if (found == stored_.constEnd() || found->apiKey.isEmpty() || !state_ || found->apiKey != state_->apiKeyDraft())
        return std::nullopt;
    return found->apiKey;
}

QString TranslationCredentialDrafts::keyEnding(const QString &key)
{
    // Enough to tell two keys apart, never enough to give one away.
    const qsizetype shown = key.size() >= 8 ? 4 : key.size() / 2;
    return key.right(shown);
}

bool TranslationCredentialDrafts::isSaving() const
{
    return translation_ && saves_->latest(translation_->selectedProvider()).has_value();
}

std::optional<LocalizedMessage> TranslationCredentialDrafts::failure() const
{
    if (!translation_ || isSaving())
        return std::nullopt;
    return outcomes_.value(translation_->selectedProvider());
}

void TranslationCredentialDrafts::record(TranslationProviderID provider, const Outcome &outcome)
{
    outcomes_.insert(provider, outcome);
    Q_EMIT statusChanged();
}
