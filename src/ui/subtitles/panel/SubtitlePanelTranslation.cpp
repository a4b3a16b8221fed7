// The subtitle panel's translation: the provider choice, the start and stop
// of a whole-document run, the offline model's download before it, the
// credential drafts and the sibling application's availability check.
#include "ui/subtitles/panel/SubtitlePanelView.h"

#include "app/AppState.h"
#include "app/ThemePalette.h"
#include "models/LocalModelStore.h"
#include "services/Localization.h"
#include "services/SettingsStore.h"
#include "services/TesselWhisperApp.h"
#include "ui/subtitles/recognition/LocalModelDownloadPanel.h"
#include "ui/widgets/DialogPrompts.h"
#include "ui/subtitles/state/SubtitlePanelState.h"
#include "ui/subtitles/translation/TranslationCredentialDrafts.h"
#include "ui/widgets/SheetParts.h"
#include "ui/widgets/ViewStyle.h"
#include "subtitles/document/SubtitleTranslationRun.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

void SubtitlePanelView::setTranslationEnvironment(SubtitleTranslationEnvironment environment)
{
    translationEnvironment_ = std::move(environment);
}

LocalModelStore &SubtitlePanelView::localModels() const
{
    return translationEnvironment_.models ? *translationEnvironment_.models : LocalModelStore::shared();
}

bool SubtitlePanelView::usesSiblingBackend() const
{
    return app_.defaults().boolValue(TesselWhisperApp::backendSettingKey).value_or(false);
}

bool SubtitlePanelView::isHyMT2ModelPresent() const
{
    // Reads the store's revision before the files, as every on-disk test does.
    return localModels().isDownloaded(LocalModelID::hymt2);
}

void SubtitlePanelView::loadCredentialDrafts()
{
    drafts_->load();
}

std::optional<QString> SubtitlePanelView::commandNote(SubtitleCommandCategory category) const
{
    if (category == SubtitleCommandCategory::translation && document_ &&
        document_->translationRun().localScriptConversion())
        return localized("简繁转换在这台电脑上完成，字幕内容不会发送给翻译服务商");
    return subtitlecommandcategory::note(category);
}

void SubtitlePanelView::chooseProvider(TranslationProviderID provider)
{
    // The document's setter ignores the provider it already has.
    if (document_)
        document_->translationRun().setSelectedProvider(provider);
}

bool SubtitlePanelView::mayReplaceHandEditedTranslations()
{
    const int edited = document_ ? document_->translationRun().handEditedTranslationCount() : 0;
    if (edited == 0)
        return true;
    std::shared_ptr<Prompts> prompts = exportServices_.prompts;
    if (!prompts)
        prompts = std::make_shared<DialogPrompts>([this]() -> QWidget * { return window(); });
    // Asked like a replaced document: keeping the work is the default.
    return prompts->confirmDestructive(
        localized("替换手动修改过的译文？"),
        localizedFormat("有 %1$@ 条译文是手动修改过的，重新翻译会用新的译文替换它们。替换后可以撤销。",
                        {QString::number(edited)}),
        localized("替换"), localized("取消"));
}

void SubtitlePanelView::translateAllTapped()
{
    if (!document_ || !mayReplaceHandEditedTranslations())
        return;
    // A run that stays on this computer needs no model either.
    if (document_->translationRun().selectedProvider() == TranslationProviderID::hymt2 && !usesSiblingBackend()
        && !isHyMT2ModelPresent() && !document_->translationRun().localScriptConversion()) {
        // The run starts from the download sheet once the model is there.
        state_->setShowHyMT2DownloadSheet(true);
        return;
    }
    startTranslation();
}

void SubtitlePanelView::startTranslation()
{
    // The run reads the key from the keyring: a save still on its way must
    // be written first. The document keeps the run's handle, so a panel made
    // anew (after a mode switch) still stops it.
    QPointer<SubtitleState> document(document_);
    drafts_->afterPendingSaves([document] {
        if (document)
            document->translationRun().translate();
    });
}

void SubtitlePanelView::cancelTranslation()
{
    if (document_)
        document_->translationRun().cancelTranslation();
}

void SubtitlePanelView::openAPISettings()
{
    state_->setShowAPISettingsSheet(true);
}

void SubtitlePanelView::openProviderSignup()
{
    state_->setShowProviderSignupSheet(true);
}

void SubtitlePanelView::saveAndCloseAPISettings()
{
    // The key is written here, whole, once: typing wrote nothing.
    const bool saving = drafts_->hasChanges();
    drafts_->save();
    // Hy-MT2 shows no credential fields, so nothing of the keyring's
    // answer would show either.
    if (document_->translationRun().selectedProvider() == TranslationProviderID::hymt2) {
        state_->setShowAPISettingsSheet(false);
        return;
    }
    // The sheet goes once the keyring has stored the drafts: while it waits
    // (for an unlock, say) the sheet says so, and a refusal stays in sight.
    QPointer<SubtitlePanelState> state(state_);
    QPointer<TranslationCredentialDrafts> drafts(drafts_);
    drafts_->afterPendingSaves([state, drafts, saving] {
        if (state && drafts && (!saving || !drafts->failure()))
            state->setShowAPISettingsSheet(false);
    });
}

void SubtitlePanelView::downloadHyMT2FromSettings()
{
    state_->setShowAPISettingsSheet(false);
    QPointer<SubtitlePanelState> state(state_);
    QTimer::singleShot(translationEnvironment_.downloadSheetDelay, state_, [state] {
        if (state)
            state->setShowHyMT2DownloadSheet(true);
    });
}

void SubtitlePanelView::probeHyMT2()
{
    if (state_->isProbingHyMT2())
        return;
    state_->setProbingHyMT2(true);
    state_->setHyMT2ProbeMessage(std::nullopt);
    std::function<TesselWhisperTranslator::Availability()> check = translationEnvironment_.checkAvailability;
    if (!check)
        check = [] { return TesselWhisperTranslator::checkAvailability(); };
    // The answer comes back to the main thread; a panel gone by then is
    // simply not told.
    QPointer<SubtitlePanelState> state(state_);
    QThread *worker = QThread::create([check = std::move(check), state] {
        const TesselWhisperTranslator::Availability outcome = check();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [state, outcome] {
                if (!state)
                    return;
                if (const auto *text = std::get_if<LocalizedMessage>(&outcome)) {
                    state->setHyMT2ProbeOK(true);
                    state->setHyMT2ProbeMessage(*text);
                } else {
                    const LocalizedMessage description = std::get<TranslationError>(outcome).description();
                    state->setHyMT2ProbeOK(false);
                    state->setHyMT2ProbeMessage(description.isEmpty() ? localizedMessage("不可用") : description);
                }
                state->setProbingHyMT2(false);
            },
            Qt::QueuedConnection);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

QDialog *SubtitlePanelView::makeHyMT2DownloadSheet()
{
    auto *sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("subtitleHyMT2DownloadSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    viewstyle::setBackground(sheet, ThemePalette::current().panel);
    SheetParts::outline(sheet);
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 20, 20, 20);
    QPointer<SubtitlePanelView> self(this);
    auto *panel = new LocalModelDownloadPanel(
        localModels(), {LocalModelID::hymt2}, localized("Hy-MT2 离线翻译需要先下载翻译模型。下载完会自动开始翻译。"),
        localized("下载并开始"),
        [self] {
            if (!self)
                return;
            self->state_->setShowHyMT2DownloadSheet(false);
            self->startTranslation();
        },
        [self] {
            if (self)
                self->state_->setShowHyMT2DownloadSheet(false);
        },
        sheet);
    column->addWidget(panel);
    // Retrying and failing change the panel's lines; the sheet follows.
    SheetParts::keepFitted(sheet, 420);
    sheet->open();
    return sheet;
}
