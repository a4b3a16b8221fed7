#include "ui/subtitles/panel/SubtitlePanelView.h"

#include "app/AppState.h"
#include "app/SubtitleLayoutDensity.h"
#include "app/ThemePalette.h"
#include "playback/MediaPlayer.h"
#include "services/Localization.h"
#include "subtitles/document/BackgroundSplit.h"
#include "subtitles/document/CueFindReplace.h"
#include "subtitles/document/CueListViewState.h"
#include "ui/subtitles/sheets/ManualSplitSheet.h"
#include "ui/widgets/RoundedBox.h"
#include "ui/widgets/SheetParts.h"
#include "ui/subtitles/commands/SubtitleCommandBar.h"
#include "ui/subtitles/commands/SubtitleArrowKeyFilter.h"
#include "ui/subtitles/cuetable/SubtitleCueListView.h"
#include "ui/subtitles/export/SubtitleExportSheet.h"
#include "ui/subtitles/sheets/SubtitleFPSConvertSheet.h"
#include "ui/subtitles/sheets/SubtitleFindReplaceSheet.h"
#include "ui/subtitles/state/SubtitlePanelState.h"
#include "ui/subtitles/sheets/SubtitleQualityCheckSheet.h"
#include "ui/subtitles/sheets/SubtitleShiftTimeSheet.h"
#include "ui/subtitles/translation/SubtitleAPISettingsContent.h"
#include "ui/subtitles/translation/TranslationCredentialDrafts.h"
#include "ui/subtitles/translation/TranslationProviderSignupSheet.h"
#include "ui/widgets/CoalescedCall.h"
#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ViewStyle.h"
#include "subtitles/document/CueTimeShift.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/SubtitleTranslationRun.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString signupKey = QStringLiteral("providerSignup");
const QString apiSettingsKey = QStringLiteral("apiSettings");
const QString hymt2DownloadKey = QStringLiteral("hymt2Download");
const QString exportKey = QStringLiteral("export");
const QString clearAlertKey = QStringLiteral("translationClear");
const QString manualSplitKey = QStringLiteral("manualSplit");
const QString shiftTimeKey = QStringLiteral("shiftTime");
const QString fpsKey = QStringLiteral("fpsConvert");
const QString qualityKey = QStringLiteral("qualityCheck");
const QString timelineFixKey = QStringLiteral("timelineFix");
const QString findReplaceKey = QStringLiteral("findReplace");

// A sheet whose content the translation and export sections supply: a
// column with the given spacing, padding and width.
QDialog *contentSheet(QWidget *parent, const char *name, int spacing, int padding, int width)
{
    auto *sheet = new QDialog(parent);
    sheet->setObjectName(QString::fromLatin1(name));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(spacing);
    sheet->setFixedWidth(width);
    SheetParts::outline(sheet);
    return sheet;
}

} // namespace

SubtitlePanelView::SubtitlePanelView(AppState &app, MediaItem item, SubtitleState &document, MediaPlayer *player,
                                     std::shared_ptr<SubtitlePanelState> state, QWidget *parent)
    : QWidget(parent), app_(app), appAlive_(&app), item_(std::move(item)), document_(&document),
      list_(&document.cueListView()), player_(player),
      keptState_(std::move(state)), state_(keptState_ ? keptState_.get() : new SubtitlePanelState(this))
{
    setObjectName(QStringLiteral("subtitlePanel"));
    // Before the strip, whose translation group reads the drafts.
    drafts_ = new TranslationCredentialDrafts(document.translationRun(), *state_, this);
    column_ = new QVBoxLayout(this);
    column_->setSpacing(12);

    buildCueArea();
    buildShortcuts();

    presentCall_ = std::make_unique<CoalescedCall>(this, [this] { presentPending(); });
    rebuildStripCall_ = std::make_unique<CoalescedCall>(this, [this] { buildCommandStrip(); });
    refreshNoteCall_ = std::make_unique<CoalescedCall>(this, [this] {
        if (commandBar_)
            commandBar_->refreshNote();
    });
    connect(state_, &SubtitlePanelState::changed, this, [this] { presentCall_->schedule(); });
    connect(state_, &SubtitlePanelState::changed, this, &SubtitlePanelView::refreshPasteNotice);
    connect(&app_, &AppState::isSubtitleExportSheetPresentedChanged, this, [this] {
        // The request is the on-screen panel's, made for its file; a panel
        // made afterwards (another file handed over, a theme change) finds it
        // already taken and leaves it alone.
        exportRequested_ = app_.isSubtitleExportSheetPresented() && isVisible();
        presentCall_->schedule();
    });
    connect(&app_, &AppState::subtitleLayoutDensityChanged, this, [this] {
        applyDensity();
        rebuildStripCall_->schedule();
    });
    // Material this large is split on a worker thread, so the window goes
    // on answering while it is cut into cues.
    document.split().setBackgroundSplitThreshold(BackgroundSplit::largeMaterial);
    connect(&document, &SubtitleState::cuesChanged, this, &SubtitlePanelView::refreshContent);
    // The notice is about the paste that just happened; the next change of
    // the cues (an undo, another paste, a new file) leaves it behind.
    connect(&document, &SubtitleState::cuesChanged, this, [this] { showPasteNotice(std::nullopt); });
    connect(&document.split(), &SubtitleSplit::isSplittingChanged, this, &SubtitlePanelView::refreshContent);
    // Whether a run would stay on this computer follows the texts, the
    // target, the mode and the provider.
    connect(&document, &SubtitleState::cuesChanged, this, [this] { refreshNoteCall_->schedule(); });
    for (const auto changed : {&SubtitleTranslationRun::targetLanguageNameChanged,
                               &SubtitleTranslationRun::chineseScriptModeChanged,
                               &SubtitleTranslationRun::selectedProviderChanged})
        connect(&document.translationRun(), changed, this, [this] { refreshNoteCall_->schedule(); });
    connect(&document, &SubtitleState::cueChanged, this, [this] { refreshNoteCall_->schedule(); });
    connect(&document.translationRun(), &SubtitleTranslationRun::translationErrorMessageChanged, this,
            &SubtitlePanelView::refreshErrorBlock);
    connect(&document.translationRun(), &SubtitleTranslationRun::translationNoticeChanged, this,
            &SubtitlePanelView::refreshErrorBlock);
    connect(&document.translationRun(), &SubtitleTranslationRun::selectedProviderChanged, this,
            &SubtitlePanelView::loadCredentialDrafts);
    applyDensity();
    refreshContent();
    refreshPasteNotice();
}

SubtitlePanelView::~SubtitlePanelView()
{
    // The export sheet is this file's: it goes with the panel (its child),
    // and so does the request, or the next panel would open it again unasked.
    if (QPointer<QDialog> sheet = presented_.take(exportKey))
        sheet->disconnect(this);
    if (exportRequested_ && appAlive_)
        app_.setSubtitleExportSheetPresented(false);
}

SubtitleLayoutMetrics SubtitlePanelView::metrics() const
{
    return subtitlelayoutdensity::metrics(app_.subtitleLayoutDensity());
}

QWidget *SubtitlePanelView::commandStripBox() const
{
    return stripBox_;
}

// --- frame -------------------------------------------------------------------------

void SubtitlePanelView::buildCueArea()
{
    const ThemePalette &palette = ThemePalette::current();
    cueArea_ = new QWidget(this);
    cueArea_->setObjectName(QStringLiteral("subtitleCueArea"));
    auto *stack = new QVBoxLayout(cueArea_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    stripBox_ = new RoundedBox(8, palette.well, palette.border, cueArea_);
    stripBox_->setObjectName(QStringLiteral("subtitleCommandStripBox"));
    stack->addWidget(stripBox_);
    buildCommandStrip();

    SubtitleCueListView::Host host;
    host.onSeek = [this](double seconds) { seekPlayer(seconds); };
    host.onManualSplit = [this](const SubtitleCue &cue) { openManualSplit(cue); };
    host.onResplit = [this](const SubtitleCue &cue) { requestResplit(cue); };
    cueList_ = new SubtitleCueListView(document_, list_, &app_, host, cueArea_);
    stack->addWidget(cueList_, 1);

    pasteNotice_ = new QLabel(cueArea_);
    pasteNotice_->setObjectName(QStringLiteral("subtitlePasteNotice"));
    pasteNotice_->setTextFormat(Qt::PlainText);
    pasteNotice_->setWordWrap(true);
    pasteNotice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    viewstyle::setTextColor(pasteNotice_, palette.warning);
    pasteNotice_->hide();
    stack->addWidget(pasteNotice_);

    hint_ = new QLabel(cueArea_);
    hint_->setObjectName(QStringLiteral("subtitleCueHint"));
    hint_->setTextFormat(Qt::PlainText);
    viewstyle::setTextColor(hint_, palette.textQuaternary);
    stack->addWidget(hint_);
    column_->addWidget(cueArea_, 1);

    importArea_ = new QWidget(this);
    importArea_->setObjectName(QStringLiteral("subtitleImportArea"));
    importArea_->setMinimumHeight(160);
    auto *centre = new QVBoxLayout(importArea_);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(8);
    importPrompt_ = new QLabel(importArea_);
    importPrompt_->setObjectName(QStringLiteral("subtitleImportPrompt"));
    importPrompt_->setTextFormat(Qt::PlainText);
    importPrompt_->setAlignment(Qt::AlignCenter);
    importPrompt_->setFont(viewstyle::systemFont(12.5));
    viewstyle::setTextColor(importPrompt_, palette.textTertiary);
    centre->addStretch(1);
    centre->addWidget(importPrompt_);
    centre->addStretch(1);
    column_->addWidget(importArea_, 1);
}

void SubtitlePanelView::buildCommandStrip()
{
    // The bar takes its sizes when made: a density change makes it anew.
    QLayoutItem *old;
    while ((old = stripBox_->column()->takeAt(0))) {
        delete old->widget();
        delete old;
    }
    const SubtitleLayoutMetrics metrics = this->metrics();
    commandBar_ = new SubtitleCommandBar(
        metrics,
        {[this] { return editCommands(); }, [this] { return timelineCommands(); },
         [this] { return translationCommands(); }, [this] { return appearanceCommands(); },
         [this] { return pinnedCommands(); },
         [this](SubtitleCommandCategory category) { return commandNote(category); }},
        SubtitleCommandStripSettings::shared(app_.defaults()), stripBox_);
    stripBox_->column()->addWidget(commandBar_);

    const ThemePalette &palette = ThemePalette::current();
    errorBlock_ = new QWidget(stripBox_);
    errorBlock_->setObjectName(QStringLiteral("subtitleTranslationErrorBlock"));
    auto *block = new QVBoxLayout(errorBlock_);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(0);
    QWidget *line = viewstyle::divider(palette.separator, errorBlock_);
    line->setObjectName(QStringLiteral("subtitleTranslationErrorSeparator"));
    line->setFixedHeight(1);
    block->addWidget(line);
    auto *content = new QWidget(errorBlock_);
    errorRow_ = content;
    auto *row = new QHBoxLayout(content);
    const bool roomy = app_.subtitleLayoutDensity() == SubtitleLayoutDensity::roomy;
    row->setContentsMargins(roomy ? 12 : 10, roomy ? 10 : 8, roomy ? 12 : 10, roomy ? 10 : 8);
    row->setSpacing(6);
    errorIcon_ = new QLabel(content);
    errorIcon_->setObjectName(QStringLiteral("subtitleTranslationErrorIcon"));
    errorIcon_->setPixmap(SymbolIcon::pixmap(QStringLiteral("exclamationmark.triangle.fill"), palette.danger,
                                             metrics.hintFont + 1, devicePixelRatioF()));
    row->addWidget(errorIcon_, 0, Qt::AlignTop);
    errorText_ = new QLabel(content);
    errorText_->setObjectName(QStringLiteral("subtitleTranslationErrorText"));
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
    stripBox_->column()->addWidget(errorBlock_);
    // Made over a panel on screen, the new bar shows at once rather than on
    // the next turn of the event loop.
    if (stripBox_->isVisible())
        commandBar_->show();
    refreshErrorBlock();
}

void SubtitlePanelView::refreshErrorBlock()
{
    if (!errorBlock_ || !document_)
        return;
    // Written now, in the interface language of this panel.
    const std::optional<LocalizedMessage> &message = document_->translationRun().translationErrorMessage();
    const std::optional<LocalizedMessage> &notice = document_->translationRun().translationNotice();
    errorBlock_->setVisible(message.has_value() || notice.has_value());
    errorRow_->setVisible(message.has_value());
    errorText_->setText(message ? message->text() : QString());
    noticeText_->setVisible(notice.has_value());
    noticeText_->setText(notice ? notice->text() : QString());
}

void SubtitlePanelView::showPasteNotice(const std::optional<LocalizedMessage> &notice)
{
    // Kept with the panel's state, which outlives this view (a language
    // change builds the panel anew), and written out in the language shown.
    state_->setPasteNotice(notice);
    refreshPasteNotice();
}

void SubtitlePanelView::refreshPasteNotice()
{
    const std::optional<LocalizedMessage> &notice = state_->pasteNotice();
    pasteNotice_->setText(notice ? notice->text() : QString());
    pasteNotice_->setVisible(notice.has_value());
}

void SubtitlePanelView::refreshContent()
{
    if (!document_)
        return;
    // The document, not the filter, decides: a filter that hides every row
    // still shows the table.
    const bool empty = document_->cues().isEmpty();
    cueArea_->setVisible(!empty);
    importArea_->setVisible(empty);
    // While cues are being made, the list and its commands wait for them,
    // and both places say so where the user looks.
    const bool splitting = document_->split().isSplitting();
    const QString busy = localized("正在切分字幕…");
    cueArea_->setEnabled(!splitting);
    hint_->setText(splitting ? busy : localized("Ctrl 点多选 · Shift 点连选 · 右键合并或拆分"));
    importPrompt_->setText(splitting ? busy : localized("导入一份 SRT 字幕文件开始编辑"));
    refreshShortcuts();
}

void SubtitlePanelView::applyDensity()
{
    const bool roomy = app_.subtitleLayoutDensity() == SubtitleLayoutDensity::roomy;
    const int padding = roomy ? 14 : 12;
    column_->setContentsMargins(padding, padding, padding, padding);
    hint_->setFont(viewstyle::systemFont(roomy ? 11 : 10.5));
    pasteNotice_->setFont(viewstyle::systemFont(roomy ? 11 : 10.5));
    update();
}

void SubtitlePanelView::paintEvent(QPaintEvent *)
{
    const ThemePalette &palette = ThemePalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool bordered = app_.subtitleLayoutDensity() == SubtitleLayoutDensity::compact;
    const qreal inset = bordered ? 0.5 : 0.0;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 10 - inset, 10 - inset);
    painter.fillPath(shape, palette.panel);
    if (bordered) {
        painter.setPen(QPen(palette.separator, 1));
        painter.drawPath(shape);
    }
}

void SubtitlePanelView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadCredentialDrafts();
    // One filter however often the panel is shown.
    if (!arrowKeys_)
        arrowKeys_ = std::make_unique<SubtitleArrowKeyFilter>(
            [this](QKeyEvent &key) { return handleArrowKey(key); });
    presentCall_->schedule();
}

void SubtitlePanelView::hideEvent(QHideEvent *event)
{
    arrowKeys_.reset();
    QWidget::hideEvent(event);
}

// --- presentations ----------------------------------------------------------------

bool SubtitlePanelView::isPresented(const QString &key) const
{
    const QPointer<QDialog> sheet = presented_.value(key);
    return sheet && sheet->isVisible();
}

void SubtitlePanelView::closePresented(const QString &key)
{
    if (QPointer<QDialog> sheet = presented_.take(key))
        sheet->done(QDialog::Rejected);
}

void SubtitlePanelView::trackSheet(const QString &key, QDialog *sheet, std::function<void()> closed)
{
    presented_.insert(key, sheet);
    connect(sheet, &QDialog::finished, this, [this, key, sheet, closed = std::move(closed)] {
        if (presented_.value(key) == sheet)
            presented_.remove(key);
        if (closed)
            closed();
    });
}

void SubtitlePanelView::presentPending()
{
    // Only the panel on screen answers; another file's panel waits for its turn.
    if (!isVisible() || !document_)
        return;
    SubtitleState &document = *document_;
    SubtitlePanelState &state = *state_;
    QPointer<SubtitlePanelState> guard(state_);

    auto flagSheet = [&](const QString &key, bool wanted, const std::function<QDialog *()> &make,
                         std::function<void()> clear) {
        if (wanted && !isPresented(key)) {
            if (QDialog *sheet = make())
                trackSheet(key, sheet, std::move(clear));
        } else if (!wanted && isPresented(key)) {
            closePresented(key);
        }
    };

    flagSheet(signupKey, state.showProviderSignupSheet(), [this] {
        // Over the settings sheet when it is the one asking.
        QWidget *over = isPresented(apiSettingsKey) ? static_cast<QWidget *>(presented_.value(apiSettingsKey)) : this;
        auto *sheet = new TranslationProviderSignupSheet({}, {}, over);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        return static_cast<QDialog *>(sheet);
    }, [guard] { if (guard) guard->setShowProviderSignupSheet(false); });

    flagSheet(apiSettingsKey, state.showAPISettingsSheet(), [this] {
        QDialog *sheet = contentSheet(this, "subtitleAPISettingsSheet", 14, 20, 380);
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

    flagSheet(hymt2DownloadKey, state.showHyMT2DownloadSheet(), [this] { return makeHyMT2DownloadSheet(); },
              [guard] { if (guard) guard->setShowHyMT2DownloadSheet(false); });

    flagSheet(exportKey, exportRequested_ && app_.isSubtitleExportSheetPresented(), [this] { return makeExportSheet(); },
              [this, guard] {
        // The next opening starts from the start button again.
        if (guard) {
            guard->setEnqueuedMessage(std::nullopt);
            guard->setLastExportedURL(std::nullopt);
        }
        exportRequested_ = false;
        app_.setSubtitleExportSheetPresented(false);
    });

    if (state.pendingTranslationClearAction() && !isPresented(clearAlertKey))
        presentTranslationClearAlert();

    if (const std::optional<SubtitleCue> &target = state.manualSplitTarget(); target && !isPresented(manualSplitKey)) {
        ManualSplitSheet *sheet = ManualSplitSheet::present(document, *target, this);
        trackSheet(manualSplitKey, sheet, [guard] { if (guard) guard->setManualSplitTarget(std::nullopt); });
    } else if (!target && isPresented(manualSplitKey)) {
        closePresented(manualSplitKey);
    }

    flagSheet(shiftTimeKey, state.showShiftTimeSheet(),
              [&] {
                  SubtitleShiftTimeSheet *sheet = SubtitleShiftTimeSheet::present(document.timeShift(), *list_, this);
                  sheet->setMediaDuration(mediaDuration());
                  return static_cast<QDialog *>(sheet);
              },
              [guard] { if (guard) guard->setShowShiftTimeSheet(false); });
    flagSheet(fpsKey, state.showFPSConvertSheet(),
              [&] { return static_cast<QDialog *>(SubtitleFPSConvertSheet::present(document, *list_, this)); },
              [guard] { if (guard) guard->setShowFPSConvertSheet(false); });
    flagSheet(qualityKey, state.showQualityCheckSheet(),
              [&] { return static_cast<QDialog *>(SubtitleQualityCheckSheet::present(document, *list_, this)); },
              [guard] { if (guard) guard->setShowQualityCheckSheet(false); });

    if (state.timelineFixMessage() && !isPresented(timelineFixKey))
        presentTimelineFixAlert();

    flagSheet(findReplaceKey, state.showFindReplaceSheet(), [&] {
        return static_cast<QDialog *>(SubtitleFindReplaceSheet::present(
            document.findReplace(), *list_, this, [this](const FindReplaceMatch &match) { revealCue(match); }));
    }, [guard] { if (guard) guard->setShowFindReplaceSheet(false); });
}

std::optional<double> SubtitlePanelView::mediaDuration() const
{
    // As the application knows the file now: it may have been probed since
    // the panel was made.
    for (const MediaItem &current : app_.items())
        if (current.id == item_.id && current.metadata && current.metadata->duration > 0)
            return current.metadata->duration;
    if (item_.metadata && item_.metadata->duration > 0)
        return item_.metadata->duration;
    return std::nullopt;
}

QDialog *SubtitlePanelView::makeExportSheet()
{
    // The item as the application knows it now: its length may have been
    // probed since the panel was made.
    MediaItem item = item_;
    for (const MediaItem &current : app_.items())
        if (current.id == item_.id)
            item = current;
    // The cut is made with the file's length; unknown yet, there is none.
    EditState *edit = item.metadata ? &app_.editState(item.id, item.metadata->duration) : nullptr;
    SubtitleExportSheet::Services services;
    services.queue = &app_.queue();
    services.prompts = exportServices_.prompts;
    services.desktop = exportServices_.desktop;
    services.defaults = &app_.defaults();
    services.showQueue = exportServices_.switchToQueue;
    if (!services.showQueue) {
        QPointer<AppState> app(&app_);
        services.showQueue = [app] {
            if (app)
                app->setQueuePopoverPresented(true);
        };
    }
    auto *sheet = new SubtitleExportSheet(*state_, item, *document_, edit, std::move(services), this);
    sheet->open();
    return sheet;
}

void SubtitlePanelView::presentTranslationClearAlert()
{
    auto *alert = new QMessageBox(this);
    alert->setObjectName(QStringLiteral("subtitleTranslationClearAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(localized("会清空已翻译的内容"));
    alert->setInformativeText(localized("重新分句后，改动过的条目译文会被清空，需要重新翻译。"));
    alert->setTextFormat(Qt::PlainText);
    QPushButton *cancel = alert->addButton(localized("取消"), QMessageBox::RejectRole);
    QPushButton *confirm = alert->addButton(localized("继续，清空受影响的译文"), QMessageBox::DestructiveRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    confirm->setObjectName(QStringLiteral("confirm"));
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    SheetParts::themeAlert(*alert);
    QPointer<SubtitlePanelState> guard(state_);
    trackSheet(clearAlertKey, alert, [alert, confirm, guard] {
        if (!guard)
            return;
        // Whatever way the alert closes, the action stops waiting; only the
        // confirmation runs it, once.
        SubtitlePanelState::Action action = guard->pendingTranslationClearAction();
        guard->setPendingTranslationClearAction({});
        if (alert->clickedButton() == confirm && action)
            action();
    });
    alert->open();
}

void SubtitlePanelView::presentTimelineFixAlert()
{
    auto *alert = new QMessageBox(this);
    alert->setObjectName(QStringLiteral("subtitleTimelineFixAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setText(localized("时间轴修复"));
    alert->setInformativeText(state_->timelineFixMessage().value_or(LocalizedMessage()).text());
    alert->setTextFormat(Qt::PlainText);
    QPushButton *ok = alert->addButton(localized("好"), QMessageBox::AcceptRole);
    alert->setDefaultButton(ok);
    alert->setEscapeButton(ok);
    SheetParts::themeAlert(*alert);
    QPointer<SubtitlePanelState> guard(state_);
    trackSheet(timelineFixKey, alert, [guard] {
        if (guard)
            guard->setTimelineFixMessage(std::nullopt);
    });
    alert->open();
}
