#include "subtitles/SubtitleTranslationRun.h"

#include "translation/DeepLDocumentTranslator.h"
#include "translation/SubtitleTranslator.h"
#include "translation/TranslationCancellation.h"
#include "translation/TranslationCredentialStoring.h"
#include "translation/TranslationLanguage.h"

#include <QThread>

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

template <typename T>
void SubtitleTranslationRun::assign(T &field, const T &value, void (SubtitleTranslationRun::*changed)())
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "SubtitleTranslationRun",
               "a document's translation is used on its own (the main) thread only");
    if (field == value)
        return;
    field = value;
    Q_EMIT(this->*changed)();
}

void SubtitleTranslationRun::setSelectedProvider(TranslationProviderID provider)
{
    assign(selectedProvider_, provider, &SubtitleTranslationRun::selectedProviderChanged);
}

void SubtitleTranslationRun::setTargetLanguageName(const QString &name)
{
    assign(targetLanguageName_, name, &SubtitleTranslationRun::targetLanguageNameChanged);
}

void SubtitleTranslationRun::setChineseScriptMode(ChineseScriptConversion::Mode mode)
{
    assign(chineseScriptMode_, mode, &SubtitleTranslationRun::chineseScriptModeChanged);
}

void SubtitleTranslationRun::setTranslationProgress(const std::optional<TranslationProgress> &progress)
{
    // The progress display follows every report, repeated values included.
    Q_ASSERT(QThread::currentThread() == thread());
    translationProgress_ = progress;
    Q_EMIT translationProgressChanged();
}

void SubtitleTranslationRun::setUsedScriptConversion(
    const std::optional<ChineseScriptConversion::Direction> &direction)
{
    assign(usedScriptConversion_, direction, &SubtitleTranslationRun::usedScriptConversionChanged);
}

void SubtitleTranslationRun::setTranslationErrorMessage(const std::optional<LocalizedMessage> &message)
{
    assign(translationErrorMessage_, message, &SubtitleTranslationRun::translationErrorMessageChanged);
}

void SubtitleTranslationRun::setLastTranslationError(const std::optional<TranslationError> &error)
{
    assign(lastTranslationError_, error, &SubtitleTranslationRun::lastTranslationErrorChanged);
}

void SubtitleTranslationRun::setTranslationNotice(const std::optional<LocalizedMessage> &notice)
{
    assign(translationNotice_, notice, &SubtitleTranslationRun::translationNoticeChanged);
}

void SubtitleTranslationRun::materialReplaced(bool emptied)
{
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
