/*
 * Draws a running batch as a row of phase steps, the video in hand and an overall step count. The
 * constructor builds the fixed widgets, and from then on two refreshers drive them: refresh() for
 * changes of the list, the plan, the running state and the pause, refreshActive() for the progress
 * of the video in hand. A full refresh ends with the video's part, so both halves agree after it.
 * The step widgets are the exception to the fixed set: they are built anew when the number of
 * phases changes.
 */
#include "ui/batch/run/BatchStagedProgressPanel.h"

#include "batch/common/BatchOptions.h"
#include "batch/list/BatchSubtitleManager.h"
#include "batch/run/BatchRunControl.h"
#include "services/Localization.h"
#include "ui/batch/run/BatchCapsuleBar.h"
#include "ui/batch/tabkit/BatchBusyWatch.h"
#include "ui/batch/tabkit/BatchListRules.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/batch/tabkit/FrameRefresh.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/SymbolIcon.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// Labels start empty here; the refreshes give the changing ones their text, the fixed ones get
// theirs in the constructor.
QLabel *text(qreal points, const QColor &color, QWidget *parent, QFont::Weight weight = QFont::Normal)
{
    return batchstyle::label({}, points, color, parent, weight);
}

// Counters keep their width as they change: the system face's digits
// are tabular on the desktops Klemvo runs on, so no feature is forced.
QFont monospacedDigits(qreal points, QFont::Weight weight = QFont::Normal)
{
    return viewstyle::systemFont(points, weight);
}

} // namespace

BatchStagedProgressPanel::BatchStagedProgressPanel(BatchTabContext context, QWidget *parent)
    : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("batchStagedProgress"));
    const ThemePalette &colors = batchstyle::palette();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    stageIndex_ = text(12, colors.textTertiary, this, QFont::Medium);
    phaseTitle_ = text(15, colors.textPrimary, this, QFont::DemiBold);
    paused_ = text(12, colors.warning, this, QFont::DemiBold);
    paused_->setText(localized("已暂停"));
    paused_->setObjectName(QStringLiteral("batchStagedPaused"));
    titleRow->addWidget(stageIndex_, 0, Qt::AlignBaseline);
    titleRow->addWidget(phaseTitle_, 0, Qt::AlignBaseline);
    titleRow->addStretch(1);
    titleRow->addWidget(paused_, 0, Qt::AlignBaseline);
    column->addLayout(titleRow);

    // An empty place between the title and the current video, which rebuildSteps() fills with a
    // new box whenever the number of phases changes.
    stepsRow_ = new QVBoxLayout;
    stepsRow_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(stepsRow_);

    currentBlock_ = new QWidget(this);
    auto *current = new QVBoxLayout(currentBlock_);
    current->setContentsMargins(0, 0, 0, 0);
    current->setSpacing(4);
    auto *currentLine = new QHBoxLayout;
    currentLine->setSpacing(6);
    // Elided in the middle, so that a long file name keeps its beginning and its extension.
    currentName_ = new ElidedLabel({}, currentBlock_, Qt::ElideMiddle);
    currentName_->setFont(viewstyle::systemFont(12, QFont::Medium));
    currentName_->setTextColor(colors.textSecondary);
    currentLabel_ = text(11.5, colors.textTertiary, currentBlock_);
    currentPercent_ = text(13, colors.accent, currentBlock_, QFont::DemiBold);
    currentPercent_->setFont(monospacedDigits(13, QFont::DemiBold));
    currentPercent_->setObjectName(QStringLiteral("batchStagedPercent"));
    currentPercent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Its widest text's room from the start, as it will hold once shown.
    const QString noPercent = BatchListRules::percentText(0);
    batchstyle::setSteadyText(currentPercent_, noPercent, batchstyle::widestCount(noPercent, 100));
    currentLine->addWidget(currentName_);
    currentLine->addWidget(currentLabel_);
    currentLine->addStretch(1);
    currentLine->addWidget(currentPercent_);
    current->addLayout(currentLine);
    currentBar_ = new BatchCapsuleBar(10, currentBlock_);
    currentBar_->setObjectName(QStringLiteral("batchStagedItemBar"));
    currentIndeterminate_ = new QProgressBar(currentBlock_);
    // A range of 0 to 0 turns the bar into Qt's busy indicator, for a step that reports no
    // fraction.
    currentIndeterminate_->setRange(0, 0);
    currentIndeterminate_->setTextVisible(false);
    currentIndeterminate_->setFixedHeight(10);
    // One of the two bars at a time, from the start: the room the block
    // keeps is the room it takes.
    currentIndeterminate_->hide();
    current->addWidget(currentBar_);
    current->addWidget(currentIndeterminate_);
    column->addWidget(currentBlock_);
    // Between items the block goes but its room stays, and so does the
    // percentage's: the panel keeps one height through the run instead of
    // moving the whole tab below it at every item and phase.
    for (QWidget *kept : {currentBlock_, static_cast<QWidget *>(currentPercent_)}) {
        // sizePolicy() returns a copy, so the flag takes effect only once the policy is set back.
        QSizePolicy policy = kept->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        kept->setSizePolicy(policy);
    }

    auto *overall = new QWidget(this);
    // The tip tells what a step is: one video in one phase, with a failed video counted as gone
    // through. Two videos through three phases make six steps by that reckoning.
    overall->setToolTip(localized("每个视频在每个要跑的阶段各算一步；失败的条目也算走完（它不会再回来），失败原因看列表里那一行。"));
    auto *overallColumn = new QVBoxLayout(overall);
    overallColumn->setContentsMargins(0, 0, 0, 0);
    overallColumn->setSpacing(4);
    auto *overallLine = new QHBoxLayout;
    overallLine->addWidget(text(11, colors.textTertiary, overall));
    // The caption is the sole item in the row at this point, so item 0 is that label and the cast
    // holds. Putting anything before it would break this.
    static_cast<QLabel *>(overallLine->itemAt(0)->widget())->setText(localized("整体进度"));
    overallLine->addStretch(1);
    overallCount_ = text(11, colors.textSecondary, overall, QFont::Medium);
    overallCount_->setFont(monospacedDigits(11, QFont::Medium));
    overallCount_->setObjectName(QStringLiteral("batchStagedOverall"));
    overallCount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    overallLine->addWidget(overallCount_);
    overallColumn->addLayout(overallLine);
    overallBar_ = new BatchCapsuleBar(6, overall);
    overallBar_->setObjectName(QStringLiteral("batchStagedOverallBar"));
    overallColumn->addWidget(overallBar_);
    column->addWidget(overall);

    BatchSubtitleManager &manager = context_.manager;
    (new FrameRefresh(this, [this] { refresh(); }))
        ->follow(manager, {&BatchSubtitleManager::itemsChanged})
        .follow(context_.record, {&BatchRunRecord::runPlanChanged, &BatchRunRecord::isRunningChanged})
        .follow(context_.run, {&BatchRunControl::pauseChanged});
    // Goes straight to refresh() and not through a frame refresher, so the panel appears or
    // disappears as soon as the busy state changes.
    connect(&context_.busy, &BatchBusyWatch::busyChanged, this, &BatchStagedProgressPanel::refresh);
    // Progress ticks have their own refresher, which leaves the steps and the overall count alone.
    // It has to exist before the first refresh(), which looks at it once there is a run to show.
    activeRefresh_ = new FrameRefresh(this, [this] { refreshActive(); });
    activeRefresh_->follow(context_.record, {&BatchRunRecord::activeProgressChanged});
    refresh();
}

// Reads the names back from the property refresh() leaves on the icons, since a pixmap cannot tell
// which symbol it was drawn from.
QStringList BatchStagedProgressPanel::stepSymbols() const
{
    QStringList symbols;
    for (const Step &step : steps_)
        symbols << step.icon->property("symbol").toString();
    return symbols;
}

// The first step has no connector and is passed over, so three steps give two colours.
QList<QColor> BatchStagedProgressPanel::connectorColors() const
{
    QList<QColor> colors;
    for (const Step &step : steps_) {
        if (step.connector)
            colors << step.connector->palette().color(QPalette::Window);
    }
    return colors;
}

// Paints the rounded field behind the children; the panel itself has no other background.
void BatchStagedProgressPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    viewstyle::fillRounded(painter, rect(), 8, batchstyle::palette().field);
}

// Replaces the step widgets with count new ones that carry no text, symbol or emphasis yet; the
// refresh() that called it fills them in the same pass.
void BatchStagedProgressPanel::rebuildSteps(int count)
{
    // The icons, labels and connectors are children of the box and go with it, which leaves the
    // pointers in steps_ dangling until the list is cleared on the next line. On the first call
    // the box is null and the delete does nothing.
    delete stepsBox_;
    steps_.clear();
    stepsBox_ = new QWidget(this);
    auto *row = new QHBoxLayout(stepsBox_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const ThemePalette &colors = batchstyle::palette();
    for (int k = 0; k < count; ++k) {
        Step step;
        // A connector belongs to the step on its right: with three phases, steps 1 and 2 have one
        // and step 0 has none.
        if (k >= 1) {
            step.connector = new QWidget(stepsBox_);
            step.connector->setFixedSize(24, 2);
            // The line's colour is its palette's window colour, which a plain widget paints only
            // with this switched on.
            step.connector->setAutoFillBackground(true);
            row->addWidget(step.connector, 0, Qt::AlignVCenter);
        }
        auto *group = new QHBoxLayout;
        group->setSpacing(5);
        step.icon = new QLabel(stepsBox_);
        step.icon->setFixedSize(14, 14);
        step.title = text(12, colors.textTertiary, stepsBox_);
        step.count = text(11, colors.textQuaternary, stepsBox_);
        step.count->setFont(monospacedDigits(11));
        group->addWidget(step.icon);
        group->addWidget(step.title);
        group->addWidget(step.count);
        row->addLayout(group);
        steps_.append(step);
    }
    row->addStretch(1);
    stepsRow_->addWidget(stepsBox_);
    // At once, not when the layout gets round to it: the panel may be on screen.
    stepsBox_->show();
}

// Brings the whole panel in line with the run record, or hides it when there is nothing to show.
// Safe to call at any time after construction, since it works from the present state and not from
// what changed.
void BatchStagedProgressPanel::refresh()
{
    const std::optional<BatchRunProgress> progress = context_.record.runProgress();
    // A plan without rows counts as no plan: the code below reads the row of the current phase and
    // needs at least one.
    const bool shown = context_.busy.isBusy() && progress && !progress->rows.isEmpty();
    setVisible(shown);
    if (!shown) {
        // Forgets the room kept for the last run's labels, so the next run starts from its own.
        widestLabel_.clear();
        return;
    }
    const ThemePalette &colors = batchstyle::palette();
    const BatchListRules::StagedProgress staged{*progress};
    const int rows = int(progress->rows.size());
    // The count alone decides. A new plan with as many phases reuses the widgets, because the loop
    // below sets their titles, symbols, emphasis, counts and connector colours from the new rows.
    if (steps_.size() != rows) {
        // Only a new plan changes the steps; each tick relabels them.
        rebuildSteps(rows);
    }
    // Counted from zero and used to pick a row, so it has to stay below the number of rows; the
    // title shows it plus one. Index 1 of 3 phases reads as 2 / 3.
    const int current = staged.currentIndex();
    const QString stageIndex = localizedFormat("阶段 %1$@ / %2$@", {QString::number(current + 1), QString::number(rows)});
    batchstyle::setSteadyText(stageIndex_, stageIndex, batchstyle::widestCount(stageIndex, rows));
    batchstyle::setSteadyText(phaseTitle_, phaseTitle(progress->rows[current].phase, progress->translates));
    paused_->setVisible(context_.run.isPaused());
    for (int k = 0; k < rows; ++k) {
        const BatchRunProgress::Row &row = progress->rows[k];
        Step &step = steps_[k];
        if (step.connector) {
            // Accented connectors are drawn at half strength, so they stay behind the icons they
            // join.
            const QColor wanted = staged.connectorAccented(k) ? viewstyle::withAlpha(colors.accent, 0.5)
                                                              : colors.separator;
            // Setting a palette makes the widget update itself, so an unchanged colour is left
            // alone.
            if (step.connector->palette().color(QPalette::Window) != wanted) {
                QPalette palette = step.connector->palette();
                palette.setColor(QPalette::Window, wanted);
                step.connector->setPalette(palette);
            }
        }
        // The hollow circle stands for a phase still to come. Completion is asked before being
        // current, so a phase that is both shows the checkmark.
        QString symbol = QStringLiteral("circle");
        QColor symbolColor = colors.textQuaternary;
        if (staged.isComplete(k)) {
            symbol = QStringLiteral("checkmark.circle.fill");
            symbolColor = colors.success;
        } else if (staged.isCurrent(k)) {
            symbol = QStringLiteral("circle.inset.filled");
            symbolColor = colors.accent;
        }
        // Drawn again only when the step's state changes, not on every tick.
        if (step.icon->property("symbol").toString() != symbol) {
            // Drawn for the screen's pixel ratio, so that the icon stays sharp on a scaled
            // display.
            step.icon->setPixmap(SymbolIcon::pixmap(symbol, symbolColor, 12, devicePixelRatioF()));
            // Serves as the guard for the next tick and as the answer of stepSymbols(), so it has
            // to change together with the pixmap. A newly built icon has no such property, which
            // is why it gets drawn on its first pass.
            step.icon->setProperty("symbol", symbol);
        }
        step.title->setText(phaseTitle(row.phase, progress->translates));
        // Restyled only when the current step moves: a new font lays the
        // whole panel out again.
        const bool emphasised = staged.isCurrent(k);
        // A new title holds an invalid variant here, which differs from both true and false, so
        // its first pass styles it even when it is not the current step.
        if (step.title->property("emphasised") != QVariant(emphasised)) {
            step.title->setProperty("emphasised", emphasised);
            step.title->setFont(viewstyle::systemFont(12, emphasised ? QFont::DemiBold : QFont::Normal));
            viewstyle::setTextColor(step.title, emphasised ? colors.textPrimary : colors.textTertiary);
        }
        const QString count = localizedFormat("%lld/%lld", {QString::number(row.done), QString::number(row.total)});
        // The room is that of the count at its highest, the row's total: going from 9/12 to 10/12
        // does not push the steps after it aside.
        batchstyle::setSteadyText(step.count, count, batchstyle::widestCount(count, row.total));
    }
    const QString overall = localizedFormat("%1$@ / %2$@ 步", {QString::number(staged.doneSteps()),
                                                              QString::number(staged.totalSteps())});
    batchstyle::setSteadyText(overallCount_, overall, batchstyle::widestCount(overall, staged.totalSteps()));
    overallBar_->setFraction(staged.overallFraction());
    // Once, whichever of the two was asked for this frame.
    if (activeRefresh_->isPending())
        activeRefresh_->flush();
    else
        refreshActive();
}

// Updates the block of the video in hand: its name, the label of its step and its percentage or
// busy bar. Runs on progress ticks and at the end of a full refresh.
void BatchStagedProgressPanel::refreshActive()
{
    const std::optional<BatchActiveProgress> &active = context_.record.activeProgress();
    // Between videos the block is hidden with its last texts still in it; they are overwritten
    // before it matters, in the same call that shows it again.
    currentBlock_->setVisible(active.has_value());
    if (!active)
        return;
    // The folders are dropped from the shown name: season/clip.mp4 reads as clip.mp4.
    const QString name = QFileInfo(active->relativePath).fileName();
    currentName_->setText(localizedFormat("当前：%1$@", {name}), name);
    // The line keeps the room of the longest label of the run, so the
    // labels of one video's steps do not move what follows them.
    const QString label = active->label.text();
    // Compared by drawn width, not by number of characters. Labels 40, 90 and 60 pixels wide in
    // turn leave the kept room at 40, 90 and still 90; with nothing kept yet, any label that has a
    // width wins.
    if (currentLabel_->fontMetrics().horizontalAdvance(label)
        > currentLabel_->fontMetrics().horizontalAdvance(widestLabel_))
        widestLabel_ = label;
    batchstyle::setSteadyText(currentLabel_, label, widestLabel_);
    // The fraction decides three widgets together: with one, the percentage and the filled bar
    // show; without one, the busy bar takes their place. The two bars must stay opposites, or the
    // block would change its height.
    currentPercent_->setVisible(active->fraction.has_value());
    currentBar_->setVisible(active->fraction.has_value());
    currentIndeterminate_->setVisible(!active->fraction.has_value());
    if (active->fraction) {
        const QString percent = BatchListRules::percentText(*active->fraction);
        batchstyle::setSteadyText(currentPercent_, percent, batchstyle::widestCount(percent, 100));
        currentBar_->setFraction(*active->fraction);
    }
}
