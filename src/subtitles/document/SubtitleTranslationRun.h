#pragma once

#include "services/LocalizedMessage.h"
#include "subtitles/text/ChineseScriptConversion.h"
#include "subtitles/text/SubtitleCue.h"
#include "subtitles/document/SubtitleStatsRow.h"
#include "translation/TranslationError.h"
#include "translation/TranslationProviderID.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class DeepLDocumentTranslator;
class SubtitleTranslator;
class TranslatableCues;
class TranslationCancellation;
class TranslationCredentialStoring;
struct TranslationCredentials;

// The translation of one document: which provider and target language it
// goes to, the run under way (its progress, the cues it found, what it
// wrote), and what the last run said (its failure, its closing line, the
// local script conversion it did). It reads and writes the cues only through
// the document's TranslatableCues side; when the document's material is
// replaced, the document tells it through `materialReplaced`.
//
// An observable model confined to the main thread, like the document.
class SubtitleTranslationRun : public QObject {
    Q_OBJECT

public:
    struct TranslationProgress {
        int done = 0;
        int total = 0;
        friend bool operator==(const TranslationProgress &, const TranslationProgress &) = default;
    };

    // A missing collaborator behaves as a provider that is not available:
    // no translator translates nothing (with the "unreadable reply" error),
    // no document translator sends every cue to the batch translator, and no
    // credential store knows no credentials.
    SubtitleTranslationRun(TranslatableCues &document, std::shared_ptr<SubtitleTranslator> translator,
                           std::shared_ptr<DeepLDocumentTranslator> documentTranslator,
                           std::shared_ptr<TranslationCredentialStoring> credentialStore,
                           QObject *parent = nullptr);
    // A closed document's run sends nothing more.
    ~SubtitleTranslationRun() override;

    TranslationProviderID selectedProvider() const { return selectedProvider_; }
    void setSelectedProvider(TranslationProviderID provider);
    const QString &targetLanguageName() const { return targetLanguageName_; }
    void setTargetLanguageName(const QString &name);
    ChineseScriptConversion::Mode chineseScriptMode() const { return chineseScriptMode_; }
    void setChineseScriptMode(ChineseScriptConversion::Mode mode);
    // Present only while a provider run of this document is under way.
    const std::optional<TranslationProgress> &translationProgress() const { return translationProgress_; }
    // Notifies on every assignment, equal values included.
    void setTranslationProgress(const std::optional<TranslationProgress> &progress);
    const std::optional<ChineseScriptConversion::Direction> &usedScriptConversion() const
    {
        return usedScriptConversion_;
    }
    void setUsedScriptConversion(const std::optional<ChineseScriptConversion::Direction> &direction);
    // Kept as what happened, written in the interface language when shown.
    // It belongs to the material it was made for: loading other material
    // clears it.
    const std::optional<LocalizedMessage> &translationErrorMessage() const { return translationErrorMessage_; }
    void setTranslationErrorMessage(const std::optional<LocalizedMessage> &message);
    const std::optional<TranslationError> &lastTranslationError() const { return lastTranslationError_; }
    void setLastTranslationError(const std::optional<TranslationError> &error);
    // The last run's closing line: what it left as it was (cues changed
    // while it ran, cues without characters to convert). Cleared when a run
    // starts and when other material is loaded.
    const std::optional<LocalizedMessage> &translationNotice() const { return translationNotice_; }
    void setTranslationNotice(const std::optional<LocalizedMessage> &notice);

    const std::shared_ptr<TranslationCredentialStoring> &credentialStore() const { return credentialStore_; }

    // Cues whose translation is none a translation run wrote there: typed,
    // replaced, pasted or swapped in by the user. A new run would overwrite
    // them. A run's translation that undo brings back is not counted.
    int handEditedTranslationCount() const;
    // Whether the provider can rewrite Chinese wording for a region; with
    // one that cannot, an "idiomatic" Chinese-to-Chinese run stays local.
    static bool rewritesIdiomatically(TranslationProviderID provider);
    // The Simplified/Traditional conversion a translation run would do on
    // this computer instead of asking the provider; nothing when the run
    // goes to the provider.
    std::optional<ChineseScriptConversion::Direction> localScriptConversion() const;
    // The statistics table's row for this document: cues, characters of the
    // original texts, and what a translation would send (nothing when it
    // stays a local conversion, which the note says).
    SubtitleStatsRow statisticsRow(const QString &fileName, std::optional<double> durationSeconds) const;

    // Fills the cues' translations in the target language: locally when only
    // the Chinese script changes, through DeepL's document service for
    // DeepL, in batches otherwise. Reports through this part's fields only.
    // `finished` runs on the main thread when the run is over (before this
    // call returns when there is nothing to wait for). Cancelling the
    // returned flag keeps what was translated so far. A cue is written only
    // while its text and translation are still what the run found; cues
    // changed meanwhile keep the change and are counted in the closing line
    // (translationNotice).
    std::shared_ptr<TranslationCancellation> translate(std::function<void()> finished = {});
    // The running translation's flag stays with the document, not with the
    // view that started it: views are made anew on every mode switch, and a
    // cancel from the new one must still reach the run.
    bool isTranslating() const { return runningTranslation_ != nullptr; }
    // Raises the running translation's flag: the request in flight is
    // aborted, translations already written stay. Nothing without a run.
    void cancelTranslation();
    void reportTranslationProgress(int done, int total);

    // The document's material was replaced or emptied: the run under way
    // ends at once (its flag is raised, its progress goes, nothing it
    // reports later is taken), and what the last run said and wrote is
    // forgotten. Emptying also drops the translator's cache.
    void materialReplaced(bool emptied);
    // The document's life ended: the run under way ends as on new material,
    // and no run starts any more.
    void documentClosed();

Q_SIGNALS:
    void selectedProviderChanged();
    void targetLanguageNameChanged();
    void chineseScriptModeChanged();
    void translationProgressChanged();
    void isTranslatingChanged();
    void usedScriptConversionChanged();
    void translationErrorMessageChanged();
    void lastTranslationErrorChanged();
    void translationNoticeChanged();

private:
    using TranslationDone = std::function<void()>;
    // `storeFailure`: why the credential store could not be read; told
    // instead of "no key" when the provider needs one.
    void translateWithCredentials(TranslationProviderID provider, const TranslationCredentials &credentials,
                                  const std::shared_ptr<TranslationCancellation> &cancellation,
                                  TranslationDone done, const std::optional<LocalizedMessage> &storeFailure = std::nullopt);
    void translateWholeDocument(const TranslationCredentials &credentials,
                                const std::shared_ptr<TranslationCancellation> &cancellation,
                                TranslationDone done);
    void translateInBatches(const QList<SubtitleCue> &cues,
                            const TranslationCredentials &credentials,
                            const std::shared_ptr<TranslationCancellation> &cancellation,
                            TranslationDone done);
    void endTranslationRun();
    // Whether `cancellation` is the flag of the run under way; the callbacks
    // of a run that was ended or replaced do nothing.
    bool isRunningTranslation(const std::shared_ptr<TranslationCancellation> &cancellation) const;
    // Remembers the cues as the run reads them to send them, to be found
    // unchanged when their translations come back.
    void noteFoundByRun(const QList<SubtitleCue> &cues);
    // Writes translations onto the cues they name, in one change, where a
    // cue is still as the run found it; the others are left alone and
    // counted. Remembers what each cue held before the run and what the run
    // wrote.
    void applyTranslations(const QHash<QUuid, QString> &translations);
    // The end of a run that wrote anything: one undo step brings back every
    // translation it replaced, and nothing else.
    void registerTranslationRunUndo();

    TranslatableCues &document_;
    TranslationProviderID selectedProvider_ = TranslationProviderID::deepL;
    QString targetLanguageName_;
    ChineseScriptConversion::Mode chineseScriptMode_ = ChineseScriptConversion::Mode::glyphOnly;
    std::optional<TranslationProgress> translationProgress_;
    // The provider's credentials are being read for a run about to start.
    bool loadingTranslationCredentials_ = false;
    bool documentClosed_ = false;
    // The flag of the run under way; cleared when that run ends.
    std::shared_ptr<TranslationCancellation> runningTranslation_;
    // The translations the running run replaced, by cue, as they were before
    // its first write to that cue.
    QHash<QUuid, std::optional<QString>> replacedByRun_;
    // Each cue of the running run as the run found it, or as its own last
    // write left it: a write goes only where the cue still is so.
    struct FoundCue {
        QString text;
        std::optional<QString> translatedText;
    };
    QHash<QUuid, FoundCue> foundByRun_;
    // Cues changed or removed while the running run waited for them.
    QSet<QUuid> leftAloneByRun_;
    // Every translation a run wrote into each cue since the material was
    // loaded: undo may bring back any of them, and none was typed.
    QHash<QUuid, QSet<QString>> writtenByRuns_;
    std::optional<ChineseScriptConversion::Direction> usedScriptConversion_;
    std::optional<LocalizedMessage> translationErrorMessage_;
    std::optional<LocalizedMessage> translationNotice_;
    std::optional<TranslationError> lastTranslationError_;
    std::shared_ptr<SubtitleTranslator> translator_;
    std::shared_ptr<DeepLDocumentTranslator> documentTranslator_;
    std::shared_ptr<TranslationCredentialStoring> credentialStore_;
};
