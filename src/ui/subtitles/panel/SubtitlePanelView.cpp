/*
 * Builds one subtitle document's side panel and keeps it in step with the document, the
 * application and the shared panel state. The constructor makes the sections, lays them out, then
 * wires the signals. Sheet requests, strip rebuilds and note refreshes pass through coalesced
 * calls, while changes of the cues refresh the content directly. Sheets open from presentPending,
 * which does nothing while the panel is hidden, so showEvent schedules it again.
 */
#include "ui/subtitles/panel/SubtitlePanelView.h"

#include "app/AppState.h"
#include "app/SubtitleCommandStripSettings.h"
#include "app/SubtitleLayoutDensity.h"
#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "subtitles/document/BackgroundSplit.h"
#include "subtitles/document/SubtitleBurnStyle.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/subtitles/commands/SubtitleCommandBar.h"
#include "ui/subtitles/cuetable/SubtitleCueListView.h"
#include "ui/subtitles/panel/SubtitleAppearanceControls.h"
#include "ui/subtitles/panel/SubtitleSelectionKeys.h"
#include "ui/subtitles/panel/SubtitleSheetPresenter.h"
#include "ui/subtitles/panel/SubtitleTranslationSection.h"
#include "ui/subtitles/state/SubtitleDocumentParts.h"
#include "ui/subtitles/state/SubtitlePanelState.h"
#include "ui/widgets/CoalescedCall.h"
#include "ui/widgets/RoundedBox.h"
#include "ui/widgets/ViewStyle.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

// A state passed in is shared through keptState_, and state_ is just the plain pointer to it.
// Without one, the new state has this panel as its QObject parent and is deleted with it.
// keptState_ must stay declared before state_, whose initializer reads it.
SubtitlePanelView::SubtitlePanelView(AppState &app, MediaItem item, SubtitleState &document, MediaPlayer *player,
                                     std::shared_ptr<SubtitlePanelState> state, QWidget *parent)
    : QWidget(parent), app_(app), item_(std::move(item)), document_(&document), keptState_(std::move(state)),
      state_(keptState_ ? keptState_.get() : new SubtitlePanelState(this))
{
    setObjectName(QStringLiteral("subtitlePanel"));
    // Each section is handed the parts it shows, here and nowhere else.
    const SubtitleDocumentParts parts = SubtitleDocumentParts::of(document);
    // `parts` is gone when the constructor returns, so what later refreshes and strip rebuilds
    // need is kept here.
    split_ = &parts.split;
    burnStyle_ = &parts.burnStyle;
    sheets_ = new SubtitleSheetPresenter(*this);
    // Before the strip, whose translation group reads the drafts.
    translation_ = new SubtitleTranslationSection(parts.translation, *state_, app_, *sheets_,
                                                  [this] { return export_->services().prompts; });
    // The two callbacks run later than this line: cueList_ is still null here and is made in
    // buildCueArea, hence the check before scrolling.
    cueCommands_ = new SubtitleCueCommandsSection(
        {parts.document, parts.cueList, parts.split, parts.findReplace, parts.timeShift}, *state_, player, *sheets_,
        {[this](const QUuid &id) {
             if (cueList_)
                 cueList_->scrollToCue(id, true);
         },
         [this] { return mediaDuration(); }});
    selectionKeys_ = new SubtitleSelectionKeys(parts.document, parts.cueList, *this);
    // The prompts callback given to the translation section above reads export_, so it must not
    // run before this assignment.
    export_ = new SubtitleExportSection(app_, item_, parts.document, parts.burnStyle, *state_, *sheets_);
    column_ = new QVBoxLayout(this);
    column_->setSpacing(12);

    // Needs column_ and all the sections: it builds the command strip, which asks the translation
    // section for its message block, and gives the table to the selection keys.
    buildCueArea(parts);

    presentCall_ = std::make_unique<CoalescedCall>(this, [this] { presentPending(); });
    rebuildStripCall_ = std::make_unique<CoalescedCall>(this, [this] { buildCommandStrip(); });
    // Reads commandBar_ when it runs, not when it is scheduled, so a refresh that follows a strip
    // rebuild reaches the new bar.
    refreshNoteCall_ = std::make_unique<CoalescedCall>(this, [this] {
        if (commandBar_)
            commandBar_->refreshNote();
    });
    connect(state_, &SubtitlePanelState::changed, this, [this] { presentCall_->schedule(); });
    connect(state_, &SubtitlePanelState::changed, this, &SubtitlePanelView::refreshPasteNotice);
    connect(&app_, &AppState::isSubtitleExportSheetPresentedChanged, this, [this] {
        export_->followRequest(isVisible());
        presentCall_->schedule();
    });
    // Padding and fonts change in place, but the strip is replaced. The rebuild is deferred
    // because buildCommandStrip deletes the old bar at once, which would pull a control out from
    // under its own signal if the change came from the strip.
    connect(&app_, &AppState::subtitleLayoutDensityChanged, this, [this] {
        applyDensity();
        rebuildStripCall_->schedule();
    });
    // Material this large is split on a worker thread, so the window goes
    // on answering while it is cut into cues.
    parts.split.setBackgroundSplitThreshold(BackgroundSplit::largeMaterial);
    connect(&document, &SubtitleState::cuesChanged, this, &SubtitlePanelView::refreshContent);
    // The notice is about the paste that just happened; the next change of
    // the cues (an undo, another paste, a new file) leaves it behind.
    connect(&document, &SubtitleState::cuesChanged, this, [this] {
        // A notice has to be set after the paste has changed the cues; one set before would be
        // cleared here.
        state_->setPasteNotice(std::nullopt);
        refreshPasteNotice();
    });
    // A split that starts or ends without changing the cues still has to switch the busy texts and
    // the enabled state.
    connect(&parts.split, &SubtitleSplit::isSplittingChanged, this, &SubtitlePanelView::refreshContent);
    // Whether a run would stay on this computer follows the texts, the
    // target, the mode and the provider.
    connect(&document, &SubtitleState::cuesChanged, this, [this] { refreshNoteCall_->schedule(); });
    connect(translation_, &SubtitleTranslationSection::noteMayChange, this, [this] { refreshNoteCall_->schedule(); });
    connect(&document, &SubtitleState::cueChanged, this, [this] { refreshNoteCall_->schedule(); });
    // The signals connected above report later changes only, so the first state is applied by
    // hand. This needs the labels and areas that buildCueArea made.
    applyDensity();
    refreshContent();
    refreshPasteNotice();
}

SubtitlePanelView::~SubtitlePanelView()
{
    // The export sheet is this file's: it goes with the panel (its child).
    export_->retire();
}

void SubtitlePanelView::setExportServices(ExportServices services)
{
    // The translation section needs no notice of this: its prompts callback asks export_ for the
    // current services at each call.
    export_->setServices(std::move(services));
}

void SubtitlePanelView::setTranslationEnvironment(SubtitleTranslationEnvironment environment)
{
    translation_->setEnvironment(std::move(environment));
}

SubtitleLayoutMetrics SubtitlePanelView::metrics() const
{
    return subtitlelayoutdensity::metrics(app_.subtitleLayoutDensity());
}

bool SubtitlePanelView::isRoomy() const
{
    return app_.subtitleLayoutDensity() == SubtitleLayoutDensity::roomy;
}

// The box itself outlives strip rebuilds; only the widgets inside it are replaced.
QWidget *SubtitlePanelView::commandStripBox() const
{
    return stripBox_;
}

// Made anew with each strip rebuild, so a pointer taken before a density change must not be used
// after it.
QWidget *SubtitlePanelView::translationErrorBlock() const
{
    return translation_->messageBlock();
}

// --- frame -------------------------------------------------------------------------

void SubtitlePanelView::buildCueArea(const SubtitleDocumentParts &parts)
{
    const ThemePalette &palette = ThemePalette::current();
    // Strip, table, notice and hint share this one parent, so refreshContent can show, hide or
    // disable them together.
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
    // The callbacks hold a guarded pointer, so one that arrives after the commands section is
    // destroyed does nothing.
    QPointer<SubtitleCueCommandsSection> commands(cueCommands_);
    host.onSeek = [commands](double seconds) {
        if (commands)
            commands->seekPlayer(seconds);
    };
    host.onManualSplit = [commands](const SubtitleCue &cue) {
        if (commands)
            commands->openManualSplit(cue);
    };
    host.onResplit = [commands](const SubtitleCue &cue) {
        if (commands)
            commands->requestResplit(cue);
    };
    cueList_ = new SubtitleCueListView(&parts.document, &parts.cueList, &parts.split, &app_, host, cueArea_);
    selectionKeys_->setTable(cueList_);
    stack->addWidget(cueList_, 1);

    pasteNotice_ = new QLabel(cueArea_);
    pasteNotice_->setObjectName(QStringLiteral("subtitlePasteNotice"));
    // Left to itself, QLabel guesses whether a text is markup; plain text shows characters such as
    // < as they are.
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

    // Shares the column with cueArea_ at the same stretch. refreshContent shows exactly one of the
    // two, which then gets the whole height.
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
    // takeAt hands over the layout item but not its widget, so both are deleted. It returns null
    // once the layout is empty, which ends the loop, and on the first build it ends at once. From
    // here until the assignment below, commandBar_ must not be used.
    while ((old = stripBox_->column()->takeAt(0))) {
        delete old->widget();
        delete old;
    }
    // The group callbacks copy these values, so whatever the bar builds later matches the density
    // it was made for, even if the setting has changed and the rebuild is still waiting.
    const SubtitleLayoutMetrics metrics = this->metrics();
    const bool roomy = isRoomy();
    commandBar_ = new SubtitleCommandBar(
        metrics,
        {[this, metrics, roomy] { return cueCommands_->editCommands(metrics, roomy); },
         [this, metrics] { return cueCommands_->timelineCommands(metrics); },
         [this, metrics, roomy] { return translation_->commands(metrics, roomy); },
         [this, metrics, roomy] {
             return SubtitleAppearanceControls::make(*document_, *burnStyle_, metrics, roomy);
         },
         [this, metrics] { return cueCommands_->pinnedCommands(metrics); },
         [this](SubtitleCommandCategory category) {
             // The translation note comes from its section because it varies with the document and
             // the settings; this is the note that refreshNoteCall_ keeps current.
             return category == SubtitleCommandCategory::translation ? translation_->note()
                                                                     : subtitlecommandcategory::note(category);
         }},
        SubtitleCommandStripSettings::shared(app_.defaults()), stripBox_);
    stripBox_->column()->addWidget(commandBar_);
    stripBox_->column()->addWidget(translation_->makeMessageBlock(metrics, roomy, stripBox_));
    // Made over a panel on screen, the new bar shows at once rather than on
    // the next turn of the event loop.
    if (stripBox_->isVisible())
        commandBar_->show();
    // The block was just made anew, so it has to be brought in line with the section's present
    // state.
    translation_->refreshMessageBlock();
}

void SubtitlePanelView::refreshPasteNotice()
{
    const std::optional<LocalizedMessage> &notice = state_->pasteNotice();
    pasteNotice_->setText(notice ? notice->text() : QString());
    pasteNotice_->setVisible(notice.has_value());
}

// With no cues and a split running, the import area shows the busy text. With 3 cues and a split
// running, the table stays in view but disabled, and the hint below it shows the busy text.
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
    const bool splitting = split_ && split_->isSplitting();
    const QString busy = localized("正在切分字幕…");
    cueArea_->setEnabled(!splitting);
    hint_->setText(splitting ? busy : localized("Ctrl 点多选 · Shift 点连选 · 右键合并或拆分"));
    importPrompt_->setText(splitting ? busy : localized("导入一份 SRT 字幕文件开始编辑"));
    cueCommands_->refreshShortcuts();
}

void SubtitlePanelView::applyDensity()
{
    const bool roomy = isRoomy();
    const int padding = roomy ? 14 : 12;
    column_->setContentsMargins(padding, padding, padding, padding);
    hint_->setFont(viewstyle::systemFont(roomy ? 11 : 10.5));
    pasteNotice_->setFont(viewstyle::systemFont(roomy ? 11 : 10.5));
    // The border depends on the density too, so the background must be painted again even if the
    // size stays the same.
    update();
}

void SubtitlePanelView::paintEvent(QPaintEvent *)
{
    const ThemePalette &palette = ThemePalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool bordered = app_.subtitleLayoutDensity() == SubtitleLayoutDensity::compact;
    // A 1-pixel pen is centred on its path. In a panel 300 wide the path runs from 0.5 to 299.5,
    // so the line fills the outermost pixels instead of being half cut off. The radius shrinks to
    // 9.5 to keep the outer corner at 10.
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
    translation_->loadCredentialDrafts();
    selectionKeys_->installFilter();
    // Requests made while the panel was hidden were passed over by presentPending, so they are
    // taken up now.
    presentCall_->schedule();
}

void SubtitlePanelView::hideEvent(QHideEvent *event)
{
    // The filter is application-wide, and handleArrowKey checks the window and the focus but not
    // whether this panel is visible. Left installed, a hidden panel would go on taking the arrow
    // keys.
    selectionKeys_->removeFilter();
    QWidget::hideEvent(event);
}

// --- presentations ----------------------------------------------------------------

void SubtitlePanelView::presentPending()
{
    // Only the panel on screen answers; another file's panel waits for its turn.
    if (!isVisible() || !document_)
        return;
    translation_->presentPending();
    export_->presentPending();
    cueCommands_->presentPending();
}

// A duration of 0 counts as unknown. If item_ was copied without metadata and the application's
// entry with the same id now says 95.5, the result is 95.5; item_'s own value is only the
// fallback.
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
