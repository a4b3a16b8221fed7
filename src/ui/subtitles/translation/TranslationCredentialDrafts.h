#pragma once

#include "services/LocalizedMessage.h"
#include "translation/TranslationCredentials.h"
#include "translation/TranslationProviderID.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class SubtitlePanelState;
class SubtitleTranslationRun;
class TranslationCredentialStoring;

// The subtitle panel's credential drafts against the document's provider:
// filled from the provider's stored record, written back on every edit.
//
// The keyring answers later, so a load still on its way when the provider
// changes (or when the user starts typing) is dropped, and saves go out one
// at a time: while one write is in flight, further edits only replace the
// record waiting behind it, so the keyring ends with the last text typed.
// The waiting saves belong to a queue that outlives the panel: a view made
// anew on a mode switch loses no keystroke.
//
// Whether the drafts are known to be stored ("已保存") follows the last load
// or save of the provider shown; a failed one keeps the store's reason. A
// save the keyring has not answered yet (it may be waiting for the user to
// unlock it) is neither: it is saving.
class TranslationCredentialDrafts : public QObject {
    Q_OBJECT
public:
    // Picker values that stand for an empty model and for a typed name;
    // never stored.
    static const QString defaultModelValue;
    static const QString customModelValue;

    TranslationCredentialDrafts(SubtitleTranslationRun &translation, SubtitlePanelState &state,
                                QObject *parent = nullptr);
    ~TranslationCredentialDrafts() override;

    // The model names offered for the provider, in order; empty for the
    // providers without a picker.
    static const QStringList &modelPresets(TranslationProviderID provider);
    // The picker's entry for an empty model ("默认（gpt-4o-mini）").
    static QString defaultModelLabel(TranslationProviderID provider);
    // The providers that take any language name as the target.
    static bool acceptsFreeTextLanguage(TranslationProviderID provider);

    // Fills the drafts from the document provider's stored record (empty
    // when none), turns free-text languages off for a fixed-list provider
    // and replaces a target it cannot name, and sets the model mode.
    void load();
    // Writes the four drafts, as typed, under the document's provider.
    void save();
    // Runs `action` once every save asked for so far is written (at once
    // when none is waiting), so what reads the store next finds them.
    void afterPendingSaves(std::function<void()> action);

    // The model picker's value: a preset, or one of the two values above.
    QString modelSelection() const;
    // Choosing the default or a preset saves; choosing a typed name only
    // shows the name field.
    void setModelSelection(const QString &value);

    // The drafts hold a key, the last load or save of this provider
    // succeeded, and no later save of it is still on its way.
    bool isSaved() const;
    // A save of this provider waits for the keyring's answer.
    bool isSaving() const;
    // Why the last load or save of this provider failed; nothing while a
    // later save is on its way.
    std::optional<LocalizedMessage> failure() const;

Q_SIGNALS:
    // isSaved() or failure() may have changed.
    void statusChanged();

private:
    struct SaveQueue;
    using Outcome = std::optional<LocalizedMessage>; // the failure, nothing on success
    void apply(const TranslationCredentials &record);
    void record(TranslationProviderID provider, const Outcome &outcome);

    QPointer<SubtitleTranslationRun> translation_;
    QPointer<SubtitlePanelState> state_;
    std::shared_ptr<TranslationCredentialStoring> store_;
    std::shared_ptr<SaveQueue> saves_;
    // Each load and each save bumps it; an answer to an older load is stale.
    quint64 loadGeneration_ = 0;
    QMap<TranslationProviderID, Outcome> outcomes_;
};
