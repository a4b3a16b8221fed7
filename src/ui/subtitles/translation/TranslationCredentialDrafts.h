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
// filled from the provider's stored record, written back whole when the
// user says so (保存, or leaving the sheet with changed drafts), never from
// a keystroke: a keyring that has to be unlocked asks once, for the whole
// key, not after the first characters typed.
//
// The keyring answers later, so a load still on its way when the provider
// changes (or when the user starts typing) is dropped, and saves go out one
// at a time: while one write is in flight, further edits only replace the
// record waiting behind it, so the keyring ends with the last text typed.
// The waiting saves belong to a queue that outlives the panel: a view made
// anew on a mode switch loses no keystroke.
//
// What the store is known to hold ("已保存", named by its key's ending)
// follows the last load or save of the provider shown; a failed one keeps
// the store's reason. A save the keyring has not answered yet (it may be
// waiting for the user to unlock it) is neither: it is saving.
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
    // Writes the four drafts, as typed, under the document's provider, when
    // they differ from what the store holds or is about to.
    void save();
    // The same when the sheet is left, except for drafts the store has just
    // refused.
    void saveOnLeaving();
    // The drafts differ from what the store holds or is about to.
    bool hasChanges() const;
    // A draft was typed: a load still on its way no longer replaces it.
    void edited();
    // Runs `action` once every save asked for so far is written (at once
    // when none is waiting), so what reads the store next finds them.
    void afterPendingSaves(std::function<void()> action);

    // The model picker's value: a preset, or one of the two values above.
    QString modelSelection() const;
    // Choosing a typed name shows the name field; nothing is saved until
    // the drafts are.
    void setModelSelection(const QString &value);

    // The store holds the key of the drafts for this provider, as its last
    // load or save found, and no later save of it is still on its way.
    bool isSaved() const;
    // That key; nothing when isSaved() is false.
    std::optional<QString> savedKey() const;
    // The end of a key that names it on screen ("…a1b2").
    static QString keyEnding(const QString &key);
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
    TranslationCredentials drafts() const;
    void record(TranslationProviderID provider, const Outcome &outcome);

    QPointer<SubtitleTranslationRun> translation_;
    QPointer<SubtitlePanelState> state_;
    std::shared_ptr<TranslationCredentialStoring> store_;
    std::shared_ptr<SaveQueue> saves_;
    // Each load and each save bumps it; an answer to an older load is stale.
    quint64 loadGeneration_ = 0;
    QMap<TranslationProviderID, Outcome> outcomes_;
    // What the store holds per provider, as the last successful load or save
    // found; absent when unknown.
    QMap<TranslationProviderID, TranslationCredentials> stored_;
    // The last record the store refused per provider.
    QMap<TranslationProviderID, TranslationCredentials> refused_;
};
