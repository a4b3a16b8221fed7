/*
 * Lays out the batch tab as numbered steps in a scrolling column, with the start step in a second
 * scroll area on the right. The constructor builds the whole set of steps once, including those
 * that don't apply to the current style. After that, refresh shows or hides the translation parts
 * and rewrites step numbers, the style title and the note. It runs once at the end of
 * construction, then on style changes and when burning is switched on or off. The slots are copied
 * because refresh still asks one of them later.
 */
#include "ui/batch/tab/BatchGuidedPanel.h"

#include "batch/list/BatchSubtitleManager.h"
#include "ui/batch/tabkit/AlwaysVisibleScroller.h"
#include "services/Localization.h"
#include "ui/batch/tab/BatchCollapsibleCard.h"
#include "ui/batch/list/BatchFolderCard.h"
#include "ui/batch/tab/BatchPanelParts.h"
#include "ui/batch/tab/BatchStepHeader.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/batch/tabkit/BatchTabTexts.h"
#include "ui/batch/tabkit/FrameRefresh.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Puts the content into a frameless, vertically scrolling area, which takes ownership of it. There
// is no horizontal scroll bar, so content whose minimum width exceeds the column is cut off at the
// side.
QScrollArea *scrollingColumn(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget switches this on for its widget, so it has to be turned off after
    // that call for the background behind to show through.
    content->setAutoFillBackground(false);
    return scroll;
}

QHBoxLayout *row(int spacing)
{
    auto *made = new QHBoxLayout;
    made->setSpacing(spacing);
    return made;
}

} // namespace

BatchGuidedPanel::BatchGuidedPanel(BatchTabContext context, const BatchTabSlots &sections, QWidget *parent)
    : QWidget(parent), context_(context), sections_(sections)
{
    setObjectName(QStringLiteral("batchGuidedPanel"));
    const ThemePalette &colors = batchstyle::palette();
    auto *column = new QVBoxLayout(this);
    // The bottom margin is left to the two columns, which have 20 pixels each inside their scroll
    // areas, so steps scroll right down to the panel's edge.
    column->setContentsMargins(20, 20, 20, 0);
    column->setSpacing(12);
    column->addWidget(new BatchFolderCard(context_, this));
    column->addWidget(sections_.statusSection(context_, this));

    // The steps, top to bottom.
    auto *steps = new QWidget;
    steps->setObjectName(QStringLiteral("batchGuidedSteps"));
    auto *stepColumn = new QVBoxLayout(steps);
    stepColumn->setContentsMargins(0, 0, 16, 20);
    stepColumn->setSpacing(14);
    stepColumn->addWidget(batchpanel::runSummaryBox(context_, sections_, steps));

    stepColumn->addWidget(new BatchStepHeader(1, localized("选择视频"), steps));
    QHBoxLayout *toolbar = row(10);
    toolbar->addWidget(sections_.listHeader(context_, steps));
    toolbar->addStretch(1);
    stepColumn->addLayout(toolbar);
    stepColumn->addWidget(batchpanel::statsExportMessage(context_, steps));
    stepColumn->addWidget(batchpanel::itemListBox(context_, sections_, steps));

    stepColumn->addWidget(new BatchStepHeader(2, localized("要生成什么"), steps));
    QHBoxLayout *outputs = row(16);
    QWidget *modePicker = sections_.subtitleModePicker(context_, steps);
    modePicker->setFixedWidth(260);
    outputs->addWidget(modePicker, 0, Qt::AlignTop);
    QWidget *choice = sections_.outputsChoice(context_, steps);
    choice->setFixedWidth(280);
    outputs->addWidget(choice, 0, Qt::AlignTop | Qt::AlignLeft);
    outputs->addStretch(1);
    stepColumn->addLayout(outputs);
    stepColumn->addWidget(sections_.extraSRTExport(context_, steps));

    // Header, engine row and script picker share one widget so that refresh can hide the step as a
    // whole, without leaving gaps between its parts.
    translationStep_ = new QWidget(steps);
    translationStep_->setObjectName(QStringLiteral("batchTranslationStep"));
    auto *translation = new QVBoxLayout(translationStep_);
    translation->setContentsMargins(0, 0, 0, 0);
    translation->setSpacing(14);
    translation->addWidget(new BatchStepHeader(3, localized("翻译"), translationStep_));
    QHBoxLayout *engine = row(10);
    engine->addWidget(sections_.translationEngineRow(context_, translationStep_));
    engine->addStretch(1);
    translation->addLayout(engine);
    scriptPicker_ = sections_.chineseScriptPicker(context_, translationStep_);
    translation->addWidget(scriptPicker_);
    stepColumn->addWidget(translationStep_);

    // The numbers 4, 5 and 6 and the empty title are starting values; refresh replaces the numbers
    // and this title before the constructor returns. Steps 1 and 2 keep theirs, as nothing before
    // them can be hidden.
    styleHeader_ = new BatchStepHeader(4, {}, steps);
    styleHeader_->setObjectName(QStringLiteral("batchStyleStep"));
    stepColumn->addWidget(styleHeader_);
    styleNote_ = batchstyle::label({}, 10.5, colors.textQuaternary, steps);
    styleNote_->setObjectName(QStringLiteral("batchStyleNote"));
    styleNote_->setWordWrap(true);
    stepColumn->addWidget(styleNote_);
    stepColumn->addWidget(batchpanel::layoutCard(context_, sections_, steps));

    rulesHeader_ = new BatchStepHeader(5, localized("处理规则与输出"), steps);
    rulesHeader_->setObjectName(QStringLiteral("batchRulesStep"));
    stepColumn->addWidget(rulesHeader_);
    stepColumn->addWidget(batchpanel::rulesCard(context_, sections_, steps));
    stepColumn->addWidget(batchpanel::failedItemsBannerHost(context_, sections_, steps));
    stepColumn->addWidget(batchpanel::outputCard(context_, sections_, steps));
    stepColumn->addStretch(1);

    // The start step, fixed on the right.
    auto *start = new QWidget;
    auto *startColumn = new QVBoxLayout(start);
    startColumn->setContentsMargins(16, 0, 0, 20);
    startColumn->setSpacing(10);
    startHeader_ = new BatchStepHeader(6, localized("开始处理"), start);
    startHeader_->setObjectName(QStringLiteral("batchStartStep"));
    startColumn->addWidget(startHeader_);
    // Passing true selects the guided controls and the 280-pixel column width.
    startColumn->addWidget(batchpanel::actionColumn(context_, sections_, true, start));
    startColumn->addStretch(1);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(0);
    QScrollArea *stepScroll = scrollingColumn(steps, this);
    stepScroll->setObjectName(QStringLiteral("batchGuidedStepsScroll"));
    // The steps keep their scroller in sight, however the style prefers it.
    AlwaysVisibleScroller::pin(stepScroll);
    columns->addWidget(stepScroll, 1);
    auto *divider = new QFrame(this);
    divider->setFixedWidth(1);
    viewstyle::setBackground(divider, colors.separator);
    columns->addWidget(divider);
    QScrollArea *startScroll = scrollingColumn(start, this);
    // With room for its scroller: a run column taller than the window (the
    // paused notes on a short one) would otherwise slide under it.
    startScroll->setFixedWidth(296 + startScroll->verticalScrollBar()->sizeHint().width());
    columns->addWidget(startScroll);
    column->addLayout(columns, 1);

    (new FrameRefresh(this, [this] { refresh(); }))->follow(context_.manager, {&BatchSubtitleManager::styleChanged});
    // The style title depends on this switch, which lives in the tab state and not in the style,
    // so following styleChanged alone would leave the title outdated.
    connect(&context_.state, &BatchTabState::includeBurnChanged, this, &BatchGuidedPanel::refresh);
    refresh();
}

void BatchGuidedPanel::refresh()
{
    const BatchSubtitleStyle &style = context_.manager.style();
    // The numbers and the visibility of the translation step come from the same object, so the
    // headers can't disagree with what is shown.
    const BatchTabTexts::GuidedStepNumbers numbers = BatchTabTexts::guidedStepNumbers(style);
    translationStep_->setVisible(numbers.showsTranslationStep());
    // This slot may be left empty, in which case the picker stays hidden. The picker also sits
    // inside the translation step, so hiding that step hides it whatever this says.
    scriptPicker_->setVisible(sections_.showsChineseScriptPicker && sections_.showsChineseScriptPicker(style));
    styleHeader_->setNumber(numbers.style);
    styleHeader_->setTitle(context_.state.includeBurn() ? localized("画面样式与断句") : localized("断句"));
    // A note about the bilingual layout takes precedence; the general hint on line wrapping is
    // shown when there is none.
    styleNote_->setText(BatchTabTexts::bilingualLayoutNote(style).value_or(
        localized("字幕会按画面宽度自动换行，不需要另外设置阈值；统一样式对所有勾选的视频生效。")));
    rulesHeader_->setNumber(numbers.rulesAndOutput);
    startHeader_->setNumber(numbers.start);
}
