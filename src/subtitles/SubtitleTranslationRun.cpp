/*
 * Holds the settings and reported results of translating a document's cues, and resets or stops
 * them as the document changes. The setters hand a field and its change signal to assignConfined,
 * except the progress one, which stores and signals on every call. Replacing the material ends the
 * run and wipes what it reported, while closing the document only flags the closure and ends the
 * run.
 */
#include "subtitles/SubtitleTranslationRun.h"

#include "services/ObservedField.h"

#include "translation/DeepLDocumentTranslator.h"
#include "translation/SubtitleTranslator.h"
#include "translation/TranslationCancellation.h"
#include "translation/TranslationCredentialStoring.h"
#include "translation/TranslationLanguage.h"

#include <QThread>

// The target language starts as the first entry of TranslationLanguage::all(), so that list must
// never be empty. A null translator is allowed for in materialReplaced.
SubtitleTranslationRun::SubtitleTranslationRun(TranslatableCues &document,
                                               std::shared_ptr<SubtitleTranslator> translator,
                                               std::shared_ptr<DeepLDocumentTranslator> documentTranslator,
                                               std::shared_ptr<TranslationCredentialStoring> credentialStore,
                                               QObject *parent)
    : QObject(parent),
      document_(document),
      targetLanguageName_(TranslationLanguage::all().first().displayName),
      translator_(std::move(translator)),
      documentTranslator_(std::move(documentTranslator)),
      credentialStore_(std::move(credentialStore))
{
}

SubtitleTranslationRun::~SubtitleTranslationRun()
{
    // Its callbacks hold the run weakly and find it gone.
    if (runningTranslation_)
        runningTranslation_->cancel();
}

void SubtitleTranslationRun::setSelectedProvider(TranslationProviderID provider)
{
    assignConfined(*this, selectedProvider_, provider, &SubtitleTranslationRun::selectedProviderChanged);
}

void SubtitleTranslationRun::setTargetLanguageName(const QString &name)
{
    assignConfined(*this, targetLanguageName_, name, &SubtitleTranslationRun::targetLanguageNameChanged);
}

void SubtitleTranslationRun::setChineseScriptMode(ChineseScriptConversion::Mode mode)
{
    assignConfined(*this, chineseScriptMode_, mode, &SubtitleTranslationRun::chineseScriptModeChanged);
}

void SubtitleTranslationRun::setTranslationProgress(const std::optional<TranslationProgress> &progress)
{
    // The progress display follows every report, repeated values included.
    Q_ASSERT(QThread::currentThread() == thread());
    // Stored before the signal goes out, so a directly connected slot that reads the progress sees
    // this report, or nullopt when it was cleared.
    translationProgress_ = progress;
    Q_EMIT translationProgressChanged();
}

void SubtitleTranslationRun::setUsedScriptConversion(
    const std::optional<ChineseScriptConversion::Direction> &direction)
{
    assignConfined(*this, usedScriptConversion_, direction, &SubtitleTranslationRun::usedScriptConversionChanged);
}

void SubtitleTranslationRun::setTranslationErrorMessage(const std::optional<LocalizedMessage> &message)
{
    assignConfined(*this, translationErrorMessage_, message, &SubtitleTranslationRun::translationErrorMessageChanged);
}

void SubtitleTranslationRun::setLastTranslationError(const std::optional<TranslationError> &error)
{
    assignConfined(*this, lastTranslationError_, error, &SubtitleTranslationRun::lastTranslationErrorChanged);
}

void SubtitleTranslationRun::setTranslationNotice(const std::optional<LocalizedMessage> &notice)
{
    assignConfined(*this, translationNotice_, notice, &SubtitleTranslationRun::translationNoticeChanged);
}

// The chosen provider, target language and script mode are not reset here. With `emptied` false
// the translator's cache is not cleared either, so it carries over to the new material.
void SubtitleTranslationRun::materialReplaced(bool emptied)
{
    // Ended first, so whatever ending the run leaves in the records and messages is wiped by the
    // lines below.
    endTranslationRun();
    // What the last run said and wrote was about the old material.
    writtenByRuns_.clear();
    replacedByRun_.clear();
    setTranslationErrorMessage(std::nullopt);
    setLastTranslationError(std::nullopt);
    setUsedScriptConversion(std::nullopt);
    setTranslationNotice(std::nullopt);
    // Emptying starts over: a run of the same texts asks the service again.
    if (emptied && translator_)
        translator_->clearCache();
}

void SubtitleTranslationRun::documentClosed()
{
    // Set before the run is ended, so code reached from endTranslationRun already sees the
    // document as closed.
    documentClosed_ = true;
    endTranslationRun();
}
