/*
 * Connects the panel's translation controls to the document's translation run. Buttons and host
 * calls mostly just set flags in the panel state; presentPending() turns those flags into sheets,
 * and the sheets' callbacks lower them again. A translation passes from translateAllTapped(),
 * which asks and checks for the offline model, to startTranslation(), which waits for pending
 * credential saves before the run begins. The run and the state can go away while something is
 * waiting, so delayed callbacks hold them through QPointer and test them first.
 */
#include "ui/subtitles/panel/SubtitleTranslationSection.h"

#include "app/AppState.h"
#include "app/ThemePalette.h"
#include "models/LocalModelStore.h"
#include "services/Localization.h"
#include "services/SettingsStore.h"
#include "services/TesselWhisperApp.h"
#include "subtitles/document/SubtitleTranslationRun.h"
#include "ui/subtitles/commands/SubtitleCommandButton.h"
#include "app/SubtitleCommandStripSettings.h"
#include "ui/subtitles/panel/SubtitleSheetPresenter.h"
#include "ui/subtitles/recognition/LocalModelDownloadPanel.h"
#include "ui/subtitles/state/SubtitlePanelState.h"
#include "ui/subtitles/translation/SubtitleAPISettingsContent.h"
#include "ui/subtitles/translation/SubtitleProviderDropdown.h"
#include "ui/subtitles/translation/SubtitleSavedBadge.h"
#include "ui/subtitles/translation/SubtitleScriptConversionControl.h"
#include "ui/subtitles/translation/SubtitleTargetLanguageControl.h"
#include "ui/subtitles/translation/SubtitleTranslateAllControl.h"
#include "ui/subtitles/translation/TranslationCredentialDrafts.h"
#include "ui/subtitles/translation/TranslationProviderSignupSheet.h"
#include "ui/widgets/DialogPrompts.h"
#include "ui/widgets/Dropdown.h"
#include "ui/widgets/SheetParts.h"
#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ViewStyle.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The keys tell the three sheets apart in the presenter; the signup sheet also uses the settings
// key to find out whether that sheet is up.
const QString signupKey = QStringLiteral("providerSignup");
const QString apiSettingsKey = QStringLiteral("apiSettings");
const QString hymt2DownloadKey = QStringLiteral("hymt2Download");

// A sheet whose content the section supplies: a column with the given
// spacing, padding and width.
QDialog *contentSheet(QWidget *parent, const char *name, int spacing, int padding, int width)
{
    auto *sheet = new QDialog(parent);
    sheet->setObjectName(QString::fromLatin1(name));
    // The sheet frees itself when closed, so whoever holds the returned pointer must not count on
    // it after that.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(spacing);
    sheet->setFixedWidth(width);
    SheetParts::outline(sheet);
    return sheet;
}

} // namespace

// The sheets' owner is the QObject parent, so the section is destroyed with it at the latest. The
// state, the application state and the presenter are kept as plain references and must outlive the
// section; the run is held weakly.
SubtitleTranslationSection::SubtitleTranslationSection(SubtitleTranslationRun &run, SubtitlePanelState &state,
                                                       AppState &app, SubtitleSheetPresenter &sheets,
                                                       std::function<std::shared_ptr<Prompts>()> prompts)
    : QObject(&sheets.owner()), run_(&run), state_(state), app_(app), sheets_(sheets), prompts_(std::move(prompts))
{
    // Before the strip, whose translation group reads the drafts.
    drafts_ = new TranslationCredentialDrafts(run, state_, this);
    // Whether a run would stay on this computer follows the target, the
    // mode and the provider (and the texts, which the panel watches).
    for (const auto changed : {&SubtitleTranslationRun::targetLanguageNameChanged,
                               &SubtitleTranslationRun::chineseScriptModeChanged,
                               &SubtitleTranslationRun::selectedProviderChanged})
        connect(&run, changed, this, &SubtitleTranslationSection::noteMayChange);
    // The error and the notice share one block whose visibility depends on both, so either change
    // refreshes the whole block.
    connect(&run, &SubtitleTranslationRun::translationErrorMessageChanged, this,
            &SubtitleTranslationSection::refreshMessageBlock);
    connect(&run, &SubtitleTranslationRun::translationNoticeChanged, this,
            &SubtitleTranslationSection::refreshMessageBlock);
    // The drafts belong to the chosen provider, so another choice loads them again.
    connect(&run, &SubtitleTranslationRun::selectedProviderChanged, this,
            &SubtitleTranslationSection::loadCredentialDrafts);
}

// --- the strip ------------------------------------------------------------------------

QList<QWidget *> SubtitleTranslationSection::commands(const SubtitleLayoutMetrics &metrics, bool roomy)
{
    // Needs a live run, which is dereferenced for the controls. The buttons' callbacks capture
    // this section bare, so the controls must not be used after it is gone.
    QList<QWidget *> items;
    items.append(SubtitleProviderDropdown::make(*run_, metrics));
    auto *language = new SubtitleTargetLanguageControl(*run_, state_, metrics, roomy);
    language->setObjectName(QStringLiteral("subtitleTargetLanguageRow"));
    items.append(language);
    items.append(new SubtitleScriptConversionControl(*run_, metrics));
    auto *settings = new SubtitleCommandButton(QStringLiteral("key.fill"), localized("API 设置"), metrics,
                                               ThemePalette::current().textSecondary,
                                               localized("填写这个翻译服务商需要的 API Key / APP ID"),
                                               [this] { openAPISettings(); });
    settings->setObjectName(QStringLiteral("subtitleAPISettings"));
    items.append(settings);
    items.append(new SubtitleSavedBadge(*drafts_));
    items.append(new SubtitleTranslateAllControl(*run_, metrics, [this] { translateAllTapped(); },
                                                 [this] { cancelTranslation(); }));
    return items;
}

// The local conversion is tested first, because the category's general note would not fit a text
// that stays on this computer.
std::optional<QString> SubtitleTranslationSection::note() const
{
    if (run_ && run_->localScriptConversion())
        return localized("简繁转换在这台电脑上完成，字幕内容不会发送给翻译服务商");
    return subtitlecommandcategory::note(SubtitleCommandCategory::translation);
}

// Replaces the pointers to any earlier block, so later refreshes reach the newest one. The labels
// start without text and nothing is hidden here: refreshMessageBlock() has to run afterwards to
// bring the block in line with the run.
QWidget *SubtitleTranslationSection::makeMessageBlock(const SubtitleLayoutMetrics &metrics, bool roomy,
                                                      QWidget *parent)
{
    const ThemePalette &palette = ThemePalette::current();
    errorBlock_ = new QWidget(parent);
    errorBlock_->setObjectName(QStringLiteral("subtitleTranslationErrorBlock"));
    auto *block = new QVBoxLayout(errorBlock_);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(0);
    QWidget *line = viewstyle::divider(palette.separator, errorBlock_);
    line->setObjectName(QStringLiteral("subtitleTranslationErrorSeparator"));
    line->setFixedHeight(1);
    block->addWidget(line);
    auto *content = new QWidget(errorBlock_);
    // The row, the error text and the notice are raw pointers to descendants of the block. They
    // are valid just as long as the guarded errorBlock_ is, which is why that is the one to test.
    errorRow_ = content;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(roomy ? 12 : 10, roomy ? 10 : 8, roomy ? 12 : 10, roomy ? 10 : 8);
    row->setSpacing(6);
    auto *errorIcon = new QLabel(content);
    errorIcon->setObjectName(QStringLiteral("subtitleTranslationErrorIcon"));
    // The pixel ratio is taken from the sheets' owner, as the new label need not be on a screen
    // yet. The icon is a point larger than the hint font.
    errorIcon->setPixmap(SymbolIcon::pixmap(QStringLiteral("exclamationmark.triangle.fill"), palette.danger,
                                            metrics.hintFont + 1, sheets_.owner().devicePixelRatioF()));
    row->addWidget(errorIcon, 0, Qt::AlignTop);
    errorText_ = new QLabel(content);
    errorText_->setObjectName(QStringLiteral("subtitleTranslationErrorText"));
    // Plain text keeps a message containing angle brackets from being read as markup.
    errorText_->setTextFormat(Qt::PlainText);
    errorText_->setWordWrap(true);
    errorText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    errorText_->setFont(viewstyle::systemFont(metrics.hintFont + 0.5));
    viewstyle::setTextColor(errorText_, palette.danger);
    row->addWidget(errorText_, 1);
    block->addWidget(content);
    // What the last run left as it was: news, not a failure.
    noticeText_ = new QLabel(errorBlock_);
    noticeText_->setObjectName(QStringLiteral("subtitleTranslationNoticeText"));
    noticeText_->setTextFormat(Qt::PlainText);
    noticeText_->setWordWrap(true);
    noticeText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    noticeText_->setFont(viewstyle::systemFont(metrics.hintFont + 0.5));
    noticeText_->setContentsMargins(roomy ? 12 : 10, roomy ? 8 : 6, roomy ? 12 : 10, roomy ? 8 : 6);
    viewstyle::setTextColor(noticeText_, palette.textSecondary);
    block->addWidget(noticeText_);
    return errorBlock_;
}

void SubtitleTranslationSection::refreshMessageBlock()
{
    // Signals may arrive before a block was made or after the strip that held it was deleted; the
    // next block is filled from the run's current values, so nothing is lost.
    if (!errorBlock_ || !run_)
        return;
    // Written now, in the interface language of this panel.
    const std::optional<LocalizedMessage> &message = run_->translationErrorMessage();
    const std::optional<LocalizedMessage> &notice = run_->translationNotice();
    // The block shows when either message is there, and each part follows its own. With a notice
    // and no error, the block and its separator are visible, the error row is hidden and the
    // notice stands alone.
    errorBlock_->setVisible(message.has_value() || notice.has_value());
    errorRow_->setVisible(message.has_value());
    errorText_->setText(message ? message->text() : QString());
    noticeText_->setVisible(notice.has_value());
    noticeText_->setText(notice ? notice->text() : QString());
}

// --- sheets -----------------------------------------------------------------------------

void SubtitleTranslationSection::presentPending()
{
    // The closing callbacks may run after the panel state is gone, so they hold it weakly instead
    // of through this section.
    QPointer<SubtitlePanelState> guard(&state_);
    sheets_.follow(signupKey, state_.showProviderSignupSheet(), [this] {
        // Over the settings sheet when it is the one asking.
        QWidget *over = sheets_.isPresented(apiSettingsKey) ? static_cast<QWidget *>(sheets_.presented(apiSettingsKey))
                                                             : &sheets_.owner();
        auto *sheet = new TranslationProviderSignupSheet({}, {}, over);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        return static_cast<QDialog *>(sheet);
    }, [guard] { if (guard) guard->setShowProviderSignupSheet(false); });

    // The drafts are captured apart from the state, since either may be gone when the sheet
    // closes. They are saved before the flag is lowered.
    sheets_.follow(apiSettingsKey, state_.showAPISettingsSheet(), [this] {
        QDialog *sheet = contentSheet(&sheets_.owner(), "subtitleAPISettingsSheet", 14, 20, 380);
        viewstyle::setBackground(sheet, ThemePalette::current().panel);
        sheet->layout()->addWidget(new SubtitleAPISettingsContent(*this, *this, sheet));
        sheet->open();
        return sheet;
    }, [guard, drafts = QPointer<TranslationCredentialDrafts>(drafts_)] {
        // Leaving the sheet keeps what was typed in it.
        if (drafts)
            drafts->saveOnLeaving();
        if (guard)
            guard->setShowAPISettingsSheet(false);
    });

    sheets_.follow(hymt2DownloadKey, state_.showHyMT2DownloadSheet(), [this] { return makeHyMT2DownloadSheet(); },
                   [guard] { if (guard) guard->setShowHyMT2DownloadSheet(false); });
}

// --- the flow ------------------------------------------------------------------------------

SubtitleTranslationRun &SubtitleTranslationSection::shownRun() const
{
    // The caller must know that the run is alive; the reference is made without a test.
    return *run_;
}

void SubtitleTranslationSection::setEnvironment(SubtitleTranslationEnvironment environment)
{
    // The environment is read at each use, so a new one applies from the next probe, model lookup
    // or delayed sheet. A probe already running keeps the check it copied.
    environment_ = std::move(environment);
}

LocalModelStore &SubtitleTranslationSection::localModels() const
{
    // An environment without a store means the application's shared one.
    return environment_.models ? *environment_.models : LocalModelStore::shared();
}

bool SubtitleTranslationSection::usesSiblingBackend() const
{
    // A setting that was never stored counts as off.
    return app_.defaults().boolValue(TesselWhisperApp::backendSettingKey).value_or(false);
}

bool SubtitleTranslationSection::isHyMT2ModelPresent() const
{
    // Reads the store's revision before the files, as every on-disk test does.
    return localModels().isDownloaded(LocalModelID::hymt2);
}

void SubtitleTranslationSection::loadCredentialDrafts()
{
    drafts_->load();
}

void SubtitleTranslationSection::chooseProvider(TranslationProviderID provider)
{
    // The run's setter ignores the provider it already has.
    if (run_)
        run_->setSelectedProvider(provider);
}

bool SubtitleTranslationSection::mayReplaceHandEditedTranslations()
{
    // Without a run there is nothing to lose, so the answer is yes; translateAllTapped() tests for
    // the run itself before it asks.
    const int edited = run_ ? run_->handEditedTranslationCount() : 0;
    if (edited == 0)
        return true;
    // Both an empty function and one that returns null lead to the fallback below.
    std::shared_ptr<Prompts> prompts = prompts_ ? prompts_() : nullptr;
    if (!prompts) {
        // The owner's window is looked up when the dialog needs it, not now, and the guard yields
        // no parent if the owner has gone by then.
        QPointer<QWidget> owner(&sheets_.owner());
        prompts = std::make_shared<DialogPrompts>([owner]() -> QWidget * { return owner ? owner->window() : nullptr; });
    }
    // Asked like a replaced document: keeping the work is the default.
    return prompts->confirmDestructive(
        localized("替换手动修改过的译文？"),
        localizedFormat("有 %1$@ 条译文是手动修改过的，重新翻译会用新的译文替换它们。替换后可以撤销。",
                        {QString::number(edited)}),
        localized("替换"), localized("取消"));
}

void SubtitleTranslationSection::translateAllTapped()
{
    // The question comes before the model check, so a user who declines sees no download sheet
    // either.
    if (!run_ || !mayReplaceHandEditedTranslations())
        return;
    // A run that stays on this computer needs no model either.
    if (run_->selectedProvider() == TranslationProviderID::hymt2 && !usesSiblingBackend() && !isHyMT2ModelPresent()
        && !run_->localScriptConversion()) {
        // The run starts from the download sheet once the model is there.
        state_.setShowHyMT2DownloadSheet(true);
        // Nothing is started here: the sheet's completion callback calls startTranslation(). The
        // sheet is needed just when all four conditions hold; with the sibling backend switched
        // on, for instance, a missing model does not stop the run.
        return;
    }
    startTranslation();
}

void SubtitleTranslationSection::startTranslation()
{
    // The run reads the key from the keyring: a save still on its way must
    // be written first. The document keeps the run's handle, so a panel made
    // anew (after a mode switch) still stops it.
    QPointer<SubtitleTranslationRun> run(run_);
    // The callback holds the run and not the section, so a panel closed while the save is pending
    // does not stop the start, whereas a run destroyed in the meantime does.
    drafts_->afterPendingSaves([run] {
        if (run)
            run->translate();
    });
}

void SubtitleTranslationSection::cancelTranslation()
{
    if (run_)
        run_->cancelTranslation();
}

void SubtitleTranslationSection::openAPISettings()
{
    // Raises the flag and no more; the sheet itself is made in presentPending(), which reads it.
    state_.setShowAPISettingsSheet(true);
}

void SubtitleTranslationSection::openProviderSignup()
{
    state_.setShowProviderSignupSheet(true);
}

void SubtitleTranslationSection::saveAndCloseAPISettings()
{
    // The key is written here, whole, once: typing wrote nothing.
    const bool saving = drafts_->hasChanges();
    // Whether there was anything to write was noted before this call, so the callback below can
    // tell a failure of this save from one that has nothing to do with it.
    drafts_->save();
    // Hy-MT2 shows no credential fields, so nothing of the keyring's
    // answer would show either.
    if (run_->selectedProvider() == TranslationProviderID::hymt2) {
        // Closes at once, without waiting for the save that was just requested.
        state_.setShowAPISettingsSheet(false);
        return;
    }
    // The sheet goes once the keyring has stored the drafts: while it waits
    // (for an unlock, say) the sheet says so, and a refusal stays in sight.
    QPointer<SubtitlePanelState> state(&state_);
    QPointer<TranslationCredentialDrafts> drafts(drafts_);
    // The sheet closes if nothing had changed or if the save left no failure. With changes and a
    // failure the flag stays up, and so does the sheet with its message.
    drafts_->afterPendingSaves([state, drafts, saving] {
        if (state && drafts && (!saving || !drafts->failure()))
            state->setShowAPISettingsSheet(false);
    });
}

void SubtitleTranslationSection::downloadHyMT2FromSettings()
{
    // The settings flag falls before the delay begins, so the two sheets are not asked for
    // together.
    state_.setShowAPISettingsSheet(false);
    QPointer<SubtitlePanelState> state(&state_);
    // The state is the timer's context, so its destruction cancels the call. The section is not
    // captured and may be replaced during the delay.
    QTimer::singleShot(environment_.downloadSheetDelay, &state_, [state] {
        if (state)
            state->setShowHyMT2DownloadSheet(true);
    });
}

void SubtitleTranslationSection::probeHyMT2()
{
    // One probe at a time. The flag lives in the panel state, so it also holds back a section made
    // anew for the same state.
    if (state_.isProbingHyMT2())
        return;
    state_.setProbingHyMT2(true);
    // Clears the last answer, so an old result does not stand beside a running probe.
    state_.setHyMT2ProbeMessage(std::nullopt);
    // Copied on the calling thread, so the worker does not touch the section or its environment,
    // which may change or vanish while it runs.
    std::function<TesselWhisperTranslator::Availability()> check = environment_.checkAvailability;
    if (!check)
        check = [] { return TesselWhisperTranslator::checkAvailability(); };
    // The answer comes back to the main thread; a panel gone by then is
    // simply not told.
    QPointer<SubtitlePanelState> state(&state_);
    // The check may block, so it gets a thread of its own. The worker just passes the guarded
    // state along; it is tested and used in the queued call on the main thread, where no deletion
    // can come between the two.
    QThread *worker = QThread::create([check = std::move(check), state] {
        const TesselWhisperTranslator::Availability outcome = check();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [state, outcome] {
                if (!state)
                    return;
                // A message in the result means the backend is available, and its text is shown as
                // it is; otherwise the result holds an error.
                if (const auto *text = std::get_if<LocalizedMessage>(&outcome)) {
                    state->setHyMT2ProbeOK(true);
                    state->setHyMT2ProbeMessage(*text);
                } else {
                    const LocalizedMessage description = std::get<TranslationError>(outcome).description();
                    state->setHyMT2ProbeOK(false);
                    // An error without a description still needs a visible answer, hence the
                    // general text.
                    state->setHyMT2ProbeMessage(description.isEmpty() ? localizedMessage("不可用") : description);
                }
                // Lowered last, so whoever reacts to the end of the probe finds its outcome
                // already set.
                state->setProbingHyMT2(false);
            },
            Qt::QueuedConnection);
    });
    // The thread object has no parent and deletes itself. The connection is made before start(),
    // so even a check that returns at once cannot finish unnoticed.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

QDialog *SubtitleTranslationSection::makeHyMT2DownloadSheet()
{
    auto *sheet = new QDialog(&sheets_.owner());
    sheet->setObjectName(QStringLiteral("subtitleHyMT2DownloadSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    viewstyle::setBackground(sheet, ThemePalette::current().panel);
    SheetParts::outline(sheet);
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 20, 20, 20);
    // The panel's callbacks can come long after the sheet was opened, when the section may be
    // gone.
    QPointer<SubtitleTranslationSection> self(this);
    // Both callbacks lower the flag instead of closing the dialog, which keeps the state in step
    // with what is shown. Only the first, for a finished download, goes on to start the
    // translation.
    auto *panel = new LocalModelDownloadPanel(
        localModels(), {LocalModelID::hymt2}, localized("Hy-MT2 离线翻译需要先下载翻译模型。下载完会自动开始翻译。"),
        localized("下载并开始"),
        [self] {
            if (!self)
                return;
            self->state_.setShowHyMT2DownloadSheet(false);
            self->startTranslation();
        },
        [self] {
            if (self)
                self->state_.setShowHyMT2DownloadSheet(false);
        },
        sheet);
    column->addWidget(panel);
    // Retrying and failing change the panel's lines; the sheet follows.
    SheetParts::keepFitted(sheet, 420);
    // Unlike exec(), open() returns at once, so the sheet can be handed to the presenter while it
    // is showing.
    sheet->open();
    return sheet;
}
