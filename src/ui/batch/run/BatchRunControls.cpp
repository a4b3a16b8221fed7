/*
 * Builds the run column and keeps its buttons and notes in step with the selection and the run.
 * The widgets are created once; refresh() then derives every text, visibility and enabled state
 * from the shared context, whichever signal caused the call. Presses go to BatchRunActions, and
 * their effects come back as signals. Two further paths run beside this: syncGateSheet() matches
 * the download sheet to the pending gate, and checkCapabilityWhenNeeded() asks for a recognition
 * check when the number of videos without subtitles changes.
 */
#include "ui/batch/run/BatchRunControls.h"

#include "batch/intake/BatchIntake.h"
#include "batch/list/BatchSubtitleManager.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/readiness/BatchReadiness.h"
#include "batch/run/BatchRunControl.h"
#include "services/Localization.h"
#include "services/MarkdownText.h"
#include "ui/batch/run/BatchActionMenu.h"
#include "ui/batch/run/BatchContentSettings.h"
#include "ui/batch/run/BatchModelGateSheet.h"
#include "ui/batch/run/BatchRecognitionChoicePanel.h"
#include "ui/batch/run/BatchRunActions.h"
#include "ui/batch/run/BatchRunRules.h"
#include "ui/batch/tabkit/BatchBusyWatch.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/batch/tabkit/FrameRefresh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel *note(const QString &text, const QColor &color, QWidget *parent)
{
    QLabel *made = batchstyle::label(text, 10.5, color, parent);
    made->setWordWrap(true);
    return made;
}

// A **bold** label text as a button shows it: the marks dropped.
QString buttonText(const QString &lookedUp)
{
    // markdownText() turns the marks into markup and the document then gives back the bare
    // characters, so "**停止**" becomes "停止". A button would otherwise show the asterisks.
    QTextDocument document;
    document.setHtml(markdownText(lookedUp));
    return document.toPlainText();
}

} // namespace

BatchRunControls::BatchRunControls(BatchTabContext context, bool guided, LocalModelStore &models, QWidget *parent)
    : QWidget(parent)
    , context_(context)
    , models_(models)
{
    setObjectName(QStringLiteral("batchRunControls"));
    const ThemePalette &colors = batchstyle::palette();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *helpRow = new QHBoxLayout;
    helpRow->setSpacing(0);
    helpRow->addStretch(1);
    helpRow->addWidget(BatchActionMenu::helpButton(context_, this));
    column->addLayout(helpRow);

    // The guided arrangement gets neither of these two blocks; the plan box below is added in
    // both.
    if (!guided) {
        auto *content = new QVBoxLayout;
        content->setSpacing(4);
        content->addWidget(BatchContentSettings::subtitleContentBlock(context_, this));
        column->addLayout(content);
        auto *outputs = new QVBoxLayout;
        outputs->setSpacing(4);
        outputs->addWidget(BatchContentSettings::outputBlock(context_, this));
        column->addLayout(outputs);
    }

    column->addWidget(BatchContentSettings::runPlanBox(context_, this));

    start_ = new QPushButton(this);
    start_->setObjectName(QStringLiteral("batchStart"));
    start_->setMinimumHeight(34);
    start_->setFont(viewstyle::systemFont(13, QFont::DemiBold));
    // The disabled look has to be spelled out, since the fixed colours of the normal rule would
    // otherwise apply to a blocked button too.
    start_->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 7px; }QPushButton:disabled { background: %2; color: %3; }")
            .arg(colors.accent.name(), viewstyle::rgbaText(viewstyle::withAlpha(colors.accent, 0.35)),
                 viewstyle::rgbaText(QColor(255, 255, 255, 170))));
    column->addWidget(start_);
    connect(start_, &QPushButton::clicked, this, [this] { BatchRunActions::startPressed(context_); });

    column->addWidget(BatchActionMenu::moreActionsButton(context_, this));

    blockReason_ = note({}, colors.textQuaternary, this);
    blockReason_->setObjectName(QStringLiteral("batchStartBlockReason"));
    column->addWidget(blockReason_);

    runDivider_ = viewstyle::divider(colors.separator, this);
    column->addWidget(runDivider_);
    pause_ = new QPushButton(this);
    pause_->setObjectName(QStringLiteral("batchPause"));
    column->addWidget(pause_);
    connect(pause_, &QPushButton::clicked, this, [this] { BatchRunActions::togglePause(context_); });
    stop_ = new QPushButton(this);
    stop_->setObjectName(QStringLiteral("batchStop"));
    column->addWidget(stop_);
    connect(stop_, &QPushButton::clicked, this, [this] { BatchRunActions::stopRun(context_); });

    // Badge and detail share one container, so refresh() shows or hides the pair with a single
    // call.
    quotaNote_ = new QWidget(this);
    quotaNote_->setObjectName(QStringLiteral("batchQuotaNote"));
    auto *quota = new QVBoxLayout(quotaNote_);
    quota->setContentsMargins(0, 0, 0, 0);
    quota->setSpacing(3);
    quotaBadge_ = batchstyle::label({}, 11, colors.danger, quotaNote_, QFont::DemiBold);
    quotaDetail_ = batchstyle::explanation({}, 10.5, colors.warning, quotaNote_);
    quota->addWidget(quotaBadge_);
    quota->addWidget(quotaDetail_);
    column->addWidget(quotaNote_);
    pausedNote_ = note(localized("已暂停。已完成的都保留着，点「继续」接着跑剩下的；这时候点「停止」也能直接结束这一批。"),
                       colors.warning, this);
    pausedNote_->setObjectName(QStringLiteral("batchPausedNote"));
    column->addWidget(pausedNote_);
    betweenItemsNote_ = note(localized("暂停和停止都在当前这个视频处理完之后生效，不会中断正在生成的那一个"),
                             colors.textQuaternary, this);
    column->addWidget(betweenItemsNote_);
    sleepNote_ = note(localized("已阻止电脑闲置睡眠，可以走开（合盖仍会睡）"), colors.success, this);
    sleepNote_->setObjectName(QStringLiteral("batchSleepNote"));
    column->addWidget(sleepNote_);

    column->addWidget(new BatchRecognitionChoicePanel(context_, models_, this));
    // The stretch takes up the spare height, so the widgets above stay packed at the top as notes
    // come and go.
    column->addStretch(1);

    BatchSubtitleManager &manager = context_.manager;
    (new FrameRefresh(this, [this] { refresh(); }))
        ->follow(manager, {&BatchSubtitleManager::itemsChanged, &BatchSubtitleManager::selectedIDsChanged})
        .follow(context_.record, {&BatchRunRecord::isRunningChanged, &BatchRunRecord::quotaNoteChanged,
                                   &BatchRunRecord::isPreventingSleepChanged})
        .follow(context_.run, {&BatchRunControl::pauseChanged})
        .follow(context_.intake, {&BatchIntake::scanStateChanged})
        .follow(context_.outputs, {&BatchOutputs::outputFolderURLChanged})
        .follow(context_.readiness,
                {&BatchReadiness::whisperCapabilityChanged, &BatchReadiness::transcribeChoiceChanged,
                 &BatchReadiness::transcribeOptionsChanged, &BatchReadiness::isCheckingWhisperCapabilityChanged});
    // Changes of busy state are connected directly and not through FrameRefresh, as are those of
    // stopping and of the burn setting.
    connect(&context_.busy, &BatchBusyWatch::busyChanged, this, &BatchRunControls::refresh);
    // A stop answers at once, as the button pressed.
    connect(&context_.run, &BatchRunControl::isStoppingChanged, this, &BatchRunControls::refresh);
    connect(&context_.state, &BatchTabState::includeBurnChanged, this, &BatchRunControls::refresh);
    connect(&context_.state, &BatchTabState::pendingModelGateChanged, this, &BatchRunControls::syncGateSheet);
    (new FrameRefresh(this, [this] { checkCapabilityWhenNeeded(); }))
        ->follow(manager, {&BatchSubtitleManager::itemsChanged, &BatchSubtitleManager::selectedIDsChanged});
    refresh();
    // A gate may already be pending when the column is created. No signal would announce it, so
    // the sheet is matched once by hand.
    syncGateSheet();
}

// A count is not negative, so -1 matches none and the check is asked for again each time the
// column is shown, even if the selection is unchanged.
void BatchRunControls::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    checkedForMissing_ = -1;
    checkCapabilityWhenNeeded();
}

// Asks only when the count differs from the last one asked about: going from 2 to 3 asks again,
// while another change that leaves it at 3 does not. A hidden column returns before storing the
// count, and the next showEvent() starts afresh. A count of 0 is passed on as well; whether a
// check is needed is left to BatchReadiness.
void BatchRunControls::checkCapabilityWhenNeeded()
{
    if (!isVisible())
        return;
    const int missing = context_.readiness.selectedMissingSubtitleCount();
    if (missing == checkedForMissing_)
        return;
    checkedForMissing_ = missing;
    context_.readiness.checkWhisperCapabilityIfNeeded();
}

// Safe to call at any time and in any order with the signals, because it reads the whole state
// again and keeps nothing from the previous call.
void BatchRunControls::refresh()
{
    const bool busy = context_.busy.isBusy();
    const BatchRunRules::Selection selection =
        BatchRunRules::Selection::of(context_.readiness, busy, context_.state.includeBurn());
    start_->setText(buttonText(
        localizedFormat("开始处理（%1$@ 个）", {QString::number(BatchRunRules::startCount(selection))})));
    start_->setEnabled(!BatchRunRules::startDisabled(selection));
    const std::optional<QString> reason = context_.readiness.startBlockReason();
    blockReason_->setVisible(reason.has_value());
    blockReason_->setText(reason.value_or(QString()));

    // While a stop is pending, the pause button disappears and the stop button stays in place,
    // disabled and with a waiting text, so a second press is not possible. Outside a run both are
    // hidden.
    const bool stopping = context_.run.isStopping();
    const bool paused = context_.run.isPaused();
    runDivider_->setVisible(busy);
    pause_->setVisible(busy && !stopping);
    pause_->setText(buttonText(paused ? localized("继续") : localized("暂停")));
    stop_->setVisible(busy);
    stop_->setText(stopping ? localized("正在停止…") : buttonText(localized("停止")));
    stop_->setEnabled(!stopping);
    // The quota note and the plain paused note exclude each other: both need a busy, paused run,
    // and the presence of a quota note decides which one is shown. Once the run goes on, both are
    // hidden, even if the record still holds a quota note.
    const std::optional<BatchContainerNote> &quota = context_.record.quotaNote();
    quotaNote_->setVisible(busy && paused && quota.has_value());
    if (quota) {
        quotaBadge_->setText(quota->badge.text());
        quotaDetail_->setText(markdownText(quota->detail.text()));
    }
    pausedNote_->setVisible(busy && paused && !quota.has_value());
    betweenItemsNote_->setVisible(busy);
    sleepNote_->setVisible(busy && context_.record.isPreventingSleep());
}

// Brings the sheet into line with the gate by comparing ids. With no gate the sheet is closed,
// with the same id it is left alone, and with a new id the old sheet is replaced by a new one in
// the same call.
void BatchRunControls::syncGateSheet()
{
    const std::optional<BatchTabState::ModelGate> &gate = context_.state.pendingModelGate();
    if (gateSheet_ && (!gate || gateSheet_->gateID() != gate->id)) {
        // An ordinary close would clear the pending gate, which by now may be the new one, so the
        // outdated sheet is dismissed without touching it. The pointer is reset by hand because
        // the test below must see no sheet even if the old object still exists.
        gateSheet_->dismissQuietly();
        gateSheet_ = nullptr;
    }
    if (gate && !gateSheet_) {
        // The sheet receives its own copy of the gate, so the held-back action stays available to
        // it after the tab state has cleared the gate.
        gateSheet_ = new BatchModelGateSheet(context_, *gate, models_, this);
        gateSheet_->open();
    }
}
