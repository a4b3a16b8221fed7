#pragma once

#include "batch/common/BatchSubtitleTypes.h"
#include "batch/stages/BatchStageTally.h"
#include "models/LocalModelCatalogue.h"
#include "recognition/TranscribeChoice.h"
#include "recognition/TranscribeOptions.h"
#include "sibling/bridge/TesselWhisperClient.h"
#include "translation/TranslationAdapter.h"
#include "translation/TranslationCredentialStoring.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class SettingsStore;

// The answer of a capability check of the sibling transcription
// application; the batch list keeps the last one.
using SiblingCapabilityOutcome = TesselWhisperClient::CapabilityOutcome;

// Whether a run of the selection can start now: what the ticked items
// still need, the recognition backend (its menu, the chosen model and the
// last capability check) and the translation service. Owns the backend's
// state and the services it asks; reads the list, the selection and the
// batch's style through the list it is given.
//
// Main thread only; every observed field compares before it sets and
// announces a real change through its own signal.
class BatchReadiness final : public QObject {
    Q_OBJECT
public:
    // Calls `done` once, on the main thread, with the outcome and the menu
    // the sibling offered (nothing unless it offered one).
    using SiblingCapabilityAnswer = std::function<void(SiblingCapabilityOutcome, std::optional<TranscribeOptions>)>;
    using SiblingCapabilityProbe = std::function<void(SiblingCapabilityAnswer done)>;

    // What readiness reads of the list. The tally is the list's, kept
    // current by every item update, so a count never walks the items.
    class ListReading {
    public:
        virtual ~ListReading() = default;
        virtual const QList<BatchSubtitleItem> &items() const = 0;
        virtual const QSet<QString> &selectedIDs() const = 0;
        virtual const BatchSubtitleStyle &style() const = 0;
        virtual const BatchStageTally &stageTally() const = 0;
        // A run is going or some item is recognising, preparing or burning.
        virtual bool isBusy() const = 0;
        // Its subtitle file or embedded track is known.
        virtual bool hasOriginalSubtitle(const QString &relativePath) const = 0;
    };

    // What readiness asks of the rest of the program; empty members take the
    // standard service.
    struct Services {
        // Asks the sibling application what it can do; the sibling bridge
        // when empty.
        SiblingCapabilityProbe siblingCapabilityProbe;
        // The on-device recognition menu; read through the model store when
        // empty.
        std::function<TranscribeOptions()> localTranscribeOptions;
        // The adapter of each translation provider; the standard adapters
        // when empty.
        TranslationAdapterFactory translationAdapters;
        // Where API keys are kept; the desktop keyring when null.
        TranslationCredentialStoring *credentials = nullptr;
        // Whether the sibling application can run offline Hy-MT2
        // translation: nothing when it can. Blocking, so it is called off
        // the main thread; the sibling bridge when empty.
        std::function<std::optional<TranslationError>()> siblingTranslationAvailability;
    };

    // `defaults` is the typed settings store the backend flag is read from
    // at every use; the standard store when null.
    BatchReadiness(Services services, SettingsStore *defaults, const ListReading &list, QObject *parent = nullptr);
    ~BatchReadiness() override;

    // --- observed state -----------------------------------------------------
    const std::optional<TranscribeOptions> &transcribeOptions() const { return transcribeOptions_; }
    void setTranscribeOptions(const std::optional<TranscribeOptions> &value);
    const std::optional<TranscribeChoice> &transcribeChoice() const { return transcribeChoice_; }
    void setTranscribeChoice(const std::optional<TranscribeChoice> &value);
    const std::optional<SiblingCapabilityOutcome> &whisperCapability() const { return whisperCapability_; }
    void setWhisperCapability(const std::optional<SiblingCapabilityOutcome> &value);
    bool isCheckingWhisperCapability() const { return isCheckingWhisperCapability_; }
    void setIsCheckingWhisperCapability(bool value);

    // --- selection ------------------------------------------------------------
    int missingSubtitleCount() const;
    int selectedMissingSubtitleCount() const;
    int selectedActionableCount() const;
    int selectedUnpreparedCount() const;
    int selectedBurnableCount() const;
    int selectedDoneCount() const;
    // Running these items would need speech recognition: one is waiting
    // for a subtitle, or failed without an original subtitle to fall back on.
    bool needsRecognition(const QSet<QString> &ids) const;
    // Why the start button cannot be used; nothing when it can.
    std::optional<QString> startBlockReason() const;

    // --- recognition backend ------------------------------------------------
    // Recognition goes to the sibling application; read afresh each time.
    bool usesSiblingBackend() const;
    // The chosen model can be used now (files on disk are judged by the
    // missing-model check, not here).
    bool isChosenModelReady() const;
    // The on-device menu and a choice valid in it; nothing while the
    // sibling backend is chosen.
    void refreshLocalTranscribeOptions();
    // Probes the chosen backend, keeps its menu and a valid choice, and
    // hands back the outcome on the main thread (at once for the on-device
    // backend, which is always there).
    void probeCapability(std::function<void(SiblingCapabilityOutcome)> done);
    // Probes once while nothing is known and no probe runs, then stores the
    // outcome; `done` (optional) is called when this call has nothing more
    // to do, at once when it starts no probe.
    void checkWhisperCapabilityIfNeeded(std::function<void()> done = {});
    // Forgets the outcome and probes again; ignored while a probe runs.
    void recheckWhisperCapability(std::function<void()> done = {});
    // The user text for a capability outcome; nothing for ok.
    static std::optional<QString> capabilityMessage(SiblingCapabilityOutcome outcome);
    // The on-device models a run still needs that are not complete on disk,
    // recognition model first; never downloads. Views showing it follow
    // LocalModelStore's revision.
    QList<LocalModelID> missingLocalModels(bool forRecognition, bool forTranslation) const;
    // The on-device recognition menu as it is on disk now.
    TranscribeOptions localTranscribeOptions() const { return localTranscribeOptions_(); }

    // --- translation service ------------------------------------------------
    // Whether the chosen provider can translate now: a key, the offline
    // model or the sibling, and one small real request. `done` gets nothing
    // when it can, else the reason, on the main thread, possibly before this
    // returns (never after this is gone). Changes no state.
    void checkTranslationService(std::function<void(std::optional<TranslationError>)> done);
    // The one text a service check translates.
    static const QStringList &serviceProbeTexts();
    // What runs translate with: the same adapters and credential store.
    const TranslationAdapterFactory &translationAdapters() const { return translationAdapters_; }
    TranslationCredentialStoring &credentials() const { return *credentials_; }

Q_SIGNALS:
    void transcribeOptionsChanged();
    void transcribeChoiceChanged();
    void whisperCapabilityChanged();
    void isCheckingWhisperCapabilityChanged();

private:
    // The standard recognition probe, menu, adapters, keyring and sibling
    // check where the services left them empty.
    void completeServices();

    const ListReading &list_;
    SettingsStore *defaults_;
    SiblingCapabilityProbe siblingCapabilityProbe_;
    std::function<TranscribeOptions()> localTranscribeOptions_;
    TranslationAdapterFactory translationAdapters_;
    std::unique_ptr<TranslationCredentialStoring> ownedCredentials_;
    TranslationCredentialStoring *credentials_;
    std::function<std::optional<TranslationError>()> siblingTranslationAvailability_;

    std::optional<TranscribeOptions> transcribeOptions_;
    std::optional<TranscribeChoice> transcribeChoice_;
    std::optional<SiblingCapabilityOutcome> whisperCapability_;
    bool isCheckingWhisperCapability_ = false;
};
