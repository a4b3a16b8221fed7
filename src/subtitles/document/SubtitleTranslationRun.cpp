// Translating a whole document. A run takes one of three roads: a local
// Simplified/Traditional conversion, DeepL's document service with a
// cue-by-cue fallback, or batch translation for every other provider. It
// reports only through the run's own fields; results are applied by cue
// identifier to the list as it is when they arrive, since the user may edit
// meanwhile, and only to cues the user has not changed since the run read
// them.

#include "subtitles/document/SubtitleTranslationRun.h"

#include "services/KlemvoLogger.h"
#include "services/Localization.h"
#include "services/ObservedField.h"

#include "subtitles/document/TranslatableCues.h"
#include "subtitles/text/TextUnits.h"

#include "translation/DeepLDocumentTranslator.h"
#include "translation/SubtitleTranslator.h"
#include "translation/TranslationCancellation.h"
#include "translation/TranslationCredentialStoring.h"
#include "translation/TranslationLanguage.h"
#include "translation/TranslationProviderInfo.h"

#include <QPointer>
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

void SubtitleTranslationRun::documentClosed()
{
    documentClosed_ = true;
    endTranslationRun();
}

bool SubtitleTranslationRun::rewritesIdiomatically(TranslationProviderID provider)
{
    switch (provider) {
    case TranslationProviderID::openAI:
    case TranslationProviderID::gemini:
    case TranslationProviderID::baidu:
    case TranslationProviderID::hymt2:
    case TranslationProviderID::customOpenAICompatible:
        return true;
    case TranslationProviderID::deepL:
    case TranslationProviderID::aliyun:
    case TranslationProviderID::tencent:
    case TranslationProviderID::youdao:
        return false;
    }
    return false;
}

std::optional<ChineseScriptConversion::Direction> SubtitleTranslationRun::localScriptConversion() const
{
    QStringList texts;
    texts.reserve(document_.cues().size());
    for (const SubtitleCue &cue : document_.cues())
        texts.append(cue.text);
    // The target's row id decides, never its name: the name was written in
    // whatever interface language the table was made in.
    const std::optional<TranslationLanguage> target = TranslationLanguage::find(targetLanguageName_);
    if (!target)
        return std::nullopt;
    const std::optional<ChineseScriptConversion::Direction> direction =
        ChineseScriptConversion::direction(texts, target->id, chineseScriptMode_);
    if (direction && (chineseScriptMode_ == ChineseScriptConversion::Mode::glyphOnly
                      || !rewritesIdiomatically(selectedProvider_)))
        return direction;
    return std::nullopt;
}

SubtitleStatsRow SubtitleTranslationRun::statisticsRow(const QString &fileName,
                                                       std::optional<double> durationSeconds) const
{
    // What viewers read, and what a translation sends: the texts whole,
    // markup included, since the services bill for every character.
    qsizetype shown = 0;
    qsizetype sent = 0;
    for (const SubtitleCue &cue : document_.cues()) {
        shown += TextUnits::shownCharacterCount(cue.text);
        sent += TextUnits::characterCount(cue.text);
    }
    SubtitleStatsRow row;
    row.fileName = fileName;
    row.durationSeconds = durationSeconds;
    row.cueCount = int(document_.cues().size());
    row.characters = int(shown);
    if (localScriptConversion()) {
        row.translationCharacters = 0;
        row.note = localized("简繁转换在本机完成，不产生翻译费用");
    } else {
        row.translationCharacters = int(sent);
    }
    return row;
}

namespace {

QList<SubtitleTranslator::Item> itemsFor(const QList<SubtitleCue> &cues)
{
    QList<SubtitleTranslator::Item> items;
    items.reserve(cues.size());
    for (const SubtitleCue &cue : cues)
        items.append(SubtitleTranslator::Item{cue.id, cue.text});
    return items;
}

} // namespace

void SubtitleTranslationRun::reportTranslationProgress(int done, int total)
{
    setTranslationProgress(TranslationProgress{done, total});
}

bool SubtitleTranslationRun::isRunningTranslation(const std::shared_ptr<TranslationCancellation> &cancellation) const
{
    return cancellation && runningTranslation_ == cancellation;
}

void SubtitleTranslationRun::endTranslationRun()
{
    loadingTranslationCredentials_ = false;
    if (runningTranslation_) {
        runningTranslation_->cancel();
        runningTranslation_.reset();
        replacedByRun_.clear();
        foundByRun_.clear();
        leftAloneByRun_.clear();
        Q_EMIT isTranslatingChanged();
    }
    if (translationProgress_)
        setTranslationProgress(std::nullopt);
}

void SubtitleTranslationRun::noteFoundByRun(const QList<SubtitleCue> &cues)
{
    for (const SubtitleCue &cue : cues)
        foundByRun_.insert(cue.id, FoundCue{cue.text, cue.translatedText});
}

void SubtitleTranslationRun::applyTranslations(const QHash<QUuid, QString> &translations)
{
    if (translations.isEmpty())
        return;
    QList<SubtitleCue> translated = document_.cues();
    qsizetype present = 0;
    for (SubtitleCue &cue : translated) {
        const auto found = translations.constFind(cue.id);
        if (found == translations.cend())
            continue;
        ++present;
        // What the user typed, replaced, split, swapped or undid while the
        // run waited stays: the translation was made for a cue that is no
        // longer there.
        const auto seen = foundByRun_.find(cue.id);
        if (seen == foundByRun_.end() || seen->text != cue.text || seen->translatedText != cue.translatedText) {
            leftAloneByRun_.insert(cue.id);
            continue;
        }
        if (!replacedByRun_.contains(cue.id))
            replacedByRun_.insert(cue.id, cue.translatedText);
        writtenByRuns_[cue.id].insert(*found);
        cue.translatedText = *found;
        seen->translatedText = *found;
    }
    // Cues removed meanwhile (deleted, merged, split into new ones) were
    // changed too.
    if (present < translations.size()) {
        for (auto it = translations.cbegin(); it != translations.cend(); ++it) {
            if (document_.indexOfCue(it.key()) < 0 && foundByRun_.contains(it.key()))
                leftAloneByRun_.insert(it.key());
        }
    }
    document_.setCues(translated);
}

void SubtitleTranslationRun::registerTranslationRunUndo()
{
    if (replacedByRun_.isEmpty())
        return;
    // Only what the run wrote goes back: edits made while it ran stay.
    QList<SubtitleCue> before = document_.cues();
    bool changed = false;
    for (SubtitleCue &cue : before) {
        const auto replaced = replacedByRun_.constFind(cue.id);
        if (replaced == replacedByRun_.cend() || cue.translatedText == *replaced)
            continue;
        cue.translatedText = *replaced;
        changed = true;
    }
    replacedByRun_.clear();
    if (changed)
        document_.registerCuesUndo(std::move(before), localized("翻译全部"));
}

int SubtitleTranslationRun::handEditedTranslationCount() const
{
    int count = 0;
    for (const SubtitleCue &cue : document_.cues()) {
        if (!cue.translatedText)
            continue;
        const auto written = writtenByRuns_.constFind(cue.id);
        if (written == writtenByRuns_.cend() || !written->contains(*cue.translatedText))
            ++count;
    }
    return count;
}

void SubtitleTranslationRun::cancelTranslation()
{
    if (runningTranslation_)
        runningTranslation_->cancel();
}

std::shared_ptr<TranslationCancellation> SubtitleTranslationRun::translate(std::function<void()> finished)
{
    auto cancellation = std::make_shared<TranslationCancellation>();

    // A provider run of this document is still under way, or the document
    // has gone.
    if (documentClosed_ || document_.cues().isEmpty() || translationProgress_ || loadingTranslationCredentials_) {
        if (finished)
            finished();
        return cancellation;
    }

    runningTranslation_ = cancellation;
    Q_EMIT isTranslatingChanged();
    QPointer<SubtitleTranslationRun> self(this);
    replacedByRun_.clear();
    foundByRun_.clear();
    leftAloneByRun_.clear();
    noteFoundByRun(document_.cues());
    // Filled by the local road: cues the conversion did not change, of how many.
    auto unchanged = std::make_shared<int>(0);
    auto converted = std::make_shared<int>(0);
    TranslationDone done = [self, cancellation, unchanged, converted, finished = std::move(finished)] {
        // Only this run's own end lets go of its flag; a run ended by new
        // material has nothing left to say.
        if (self && self->isRunningTranslation(cancellation)) {
            self->registerTranslationRunUndo();
            const int leftAlone = int(self->leftAloneByRun_.size());
            if (leftAlone > 0)
                self->setTranslationNotice(localizedMessageFormat(
                    "%1$@ 条字幕在翻译期间被改动过，保留了改动，没有写入译文",
                    {verbatimMessage(QString::number(leftAlone))}));
            else if (*unchanged > 0 && *unchanged == *converted)
                self->setTranslationNotice(localizedMessageFormat(
                    "没有需要转换的字形：%1$@ 条字幕都保持原样。「只转字形」只在本机换简繁字形，不会翻译；要把其他语言译成中文，请改选「地道用词」",
                    {verbatimMessage(QString::number(*unchanged))}));
            else if (*unchanged > 0)
                self->setTranslationNotice(localizedMessageFormat(
                    "%1$@ 条字幕没有需要转换的字形，保持原样", {verbatimMessage(QString::number(*unchanged))}));
            self->foundByRun_.clear();
            self->leftAloneByRun_.clear();
            self->runningTranslation_.reset();
            Q_EMIT self->isTranslatingChanged();
        }
        if (finished)
            finished();
    };
    setUsedScriptConversion(std::nullopt);
    setTranslationNotice(std::nullopt);

    if (const std::optional<ChineseScriptConversion::Direction> direction = localScriptConversion()) {
        // No service is made or asked and no key is read: the Chinese
        // writing changes here and everything else stays as it is.
        setTranslationErrorMessage(std::nullopt);
        setLastTranslationError(std::nullopt);
        QHash<QUuid, QString> conversions;
        for (const SubtitleCue &cue : document_.cues()) {
            const QString text = ChineseScriptConversion::convertChineseRuns(cue.text, *direction).value_or(cue.text);
            if (text == cue.text)
                ++*unchanged;
            ++*converted;
            conversions.insert(cue.id, text);
        }
        applyTranslations(conversions);
        setUsedScriptConversion(direction);
        done();
        return cancellation;
    }

    const TranslationProviderID provider = selectedProvider_;
    if (!credentialStore_) {
        translateWithCredentials(provider, TranslationCredentials{}, cancellation, std::move(done));
        return cancellation;
    }
    // The keyring answers later; the callback holds the run weakly.
    loadingTranslationCredentials_ = true;
    QPointer<SubtitleTranslationRun> run(this);
    credentialStore_->loadTranslationCredentials(
        provider, [run, provider, cancellation, done](const TranslationCredentialsLoad &stored) {
            if (!run || !run->isRunningTranslation(cancellation)) {
                done();
                return;
            }
            run->loadingTranslationCredentials_ = false;
            if (cancellation->isCancelled()) {
                done();
                return;
            }
            run->translateWithCredentials(provider, stored.record().value_or(TranslationCredentials{}),
                                               cancellation, done, stored.failure());
        });
    return cancellation;
}

void SubtitleTranslationRun::translateWithCredentials(TranslationProviderID provider,
                                             const TranslationCredentials &credentials,
                                             const std::shared_ptr<TranslationCancellation> &cancellation,
                                             TranslationDone done, const std::optional<LocalizedMessage> &storeFailure)
{
    // The offline model needs no key; every other provider does.
    if (credentials.apiKey.isEmpty() && provider != TranslationProviderID::hymt2) {
        if (storeFailure)
            setTranslationErrorMessage(*storeFailure);
        else
            setTranslationErrorMessage(
                localizedMessageFormat("当前选中的「%1$@」还没有填写 API Key，请先在上方填好再点翻译",
                                       {TranslationProviderInfo::nameMessage(provider)}));
        done();
        return;
    }
    setTranslationErrorMessage(std::nullopt);
    setLastTranslationError(std::nullopt);

    if (provider == TranslationProviderID::deepL) {
        translateWholeDocument(credentials, cancellation, std::move(done));
    } else {
        const QList<SubtitleCue> all = document_.cues();
        setTranslationProgress(TranslationProgress{0, int(all.size())});
        translateInBatches(all, credentials, cancellation, std::move(done));
    }
}

void SubtitleTranslationRun::translateWholeDocument(const TranslationCredentials &credentials,
                                           const std::shared_ptr<TranslationCancellation> &cancellation,
                                           TranslationDone done)
{
    setTranslationProgress(TranslationProgress{0, int(document_.cues().size())});
    // The callbacks hold the run weakly: a closed document drops them,
    // and so does one whose material was replaced since.
    QPointer<SubtitleTranslationRun> run(this);
    auto progress = [run, cancellation](int doneCount, int total) {
        if (run && run->isRunningTranslation(cancellation))
            run->reportTranslationProgress(doneCount, total);
    };
    auto completion = [run, credentials, cancellation, done](DeepLDocumentTranslator::Result result) {
        if (!run || !run->isRunningTranslation(cancellation)) {
            done();
            return;
        }
        SubtitleTranslationRun &self = *run;
        if (cancellation->isCancelled()) {
            self.setTranslationProgress(std::nullopt);
            done();
            return;
        }

        if (const auto *reason = std::get_if<DeepLDocumentTranslator::UnavailableReason>(&result)) {
            KlemvoLogger::translation().log(KlemvoLogger::Level::note,
                                            QStringLiteral("DeepL Document API 不可用，落回逐条翻译：") + *reason);
            self.setTranslationProgress(std::nullopt);
            QList<SubtitleCue> all;
            for (const SubtitleCue &cue : self.document_.cues()) {
                if (!self.leftAloneByRun_.contains(cue.id))
                    all.append(cue);
            }
            self.noteFoundByRun(all);
            self.setTranslationProgress(TranslationProgress{0, int(all.size())});
            self.translateInBatches(all, credentials, cancellation, done);
            return;
        }

        // Cues the service did not name keep whatever translation they had.
        self.applyTranslations(std::get<DeepLDocumentTranslator::Translations>(result));
        // Cues the user changed meanwhile are left as they are here too.
        QList<SubtitleCue> missing;
        for (const SubtitleCue &cue : self.document_.cues()) {
            if (!cue.translatedText && !self.leftAloneByRun_.contains(cue.id))
                missing.append(cue);
        }
        if (missing.isEmpty()) {
            self.setTranslationProgress(std::nullopt);
            done();
            return;
        }
        KlemvoLogger::translation().log(KlemvoLogger::Level::note,
                                        QStringLiteral("DeepL 文档翻译有 ") + QString::number(missing.size())
                                            + QStringLiteral(" 条没分到译文，用逐条 Text API 补翻"));
        self.noteFoundByRun(missing);
        self.setTranslationProgress(TranslationProgress{0, int(missing.size())});
        self.translateInBatches(missing, credentials, cancellation, done);
    };

    if (!documentTranslator_) {
        completion(DeepLDocumentTranslator::UnavailableReason(QStringLiteral("no document translator")));
        return;
    }
    documentTranslator_->translate(document_.cues(), targetLanguageName_, credentials.apiKey, progress, cancellation,
                                   completion);
}

void SubtitleTranslationRun::translateInBatches(const QList<SubtitleCue> &cues,
                                                const TranslationCredentials &credentials,
                                                const std::shared_ptr<TranslationCancellation> &cancellation,
                                                TranslationDone done)
{
    QPointer<SubtitleTranslationRun> run(this);
    auto progress = [run, cancellation](int doneCount, int total) {
        if (run && run->isRunningTranslation(cancellation))
            run->reportTranslationProgress(doneCount, total);
    };
    auto completion = [run, cancellation, done](SubtitleTranslator::Result result) {
        // Material loaded over since: nothing of this run is about it.
        if (!run || !run->isRunningTranslation(cancellation)) {
            done();
            return;
        }
        SubtitleTranslationRun &self = *run;
        const bool cancelled = cancellation->isCancelled();
        // What was translated before a cancellation is kept.
        self.applyTranslations(result.translations);
        self.setTranslationProgress(std::nullopt);
        if (!cancelled && result.failedCount > 0) {
            LocalizedMessage reason = localizedMessage("未知错误");
            if (result.lastError && !result.lastError->description().isEmpty())
                reason = result.lastError->description();
            self.setTranslationErrorMessage(localizedMessageFormat(
                "%1$@ 条翻译失败：%2$@", {verbatimMessage(QString::number(result.failedCount)), reason}));
            self.setLastTranslationError(result.lastError);
        }
        done();
    };

    if (!translator_) {
        // Like a provider without an adapter: nothing translated, nothing failed.
        SubtitleTranslator::Result none;
        none.lastError = TranslationError::invalidResponse();
        completion(none);
        return;
    }
    // Provider and target are read again: a fallback may start later than
    // the run did.
    translator_->translate(itemsFor(cues), selectedProvider_, targetLanguageName_, credentials, progress,
                           cancellation, completion);
}
