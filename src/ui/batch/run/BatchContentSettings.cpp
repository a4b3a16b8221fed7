/*
 * Builds the widgets that choose what a batch produces and the box that sums up the plan. They
 * hold no settings themselves: user input is written to the manager's style or the tab state, and
 * refresh lambdas read those back when their signals arrive. Since a refresh also sets checkboxes
 * and the picker, their signals are blocked meanwhile so that an update is not taken for input.
 * Each refresh also runs once while its widget is built, so the widget starts with current values.
 */
#include "ui/batch/run/BatchContentSettings.h"

#include "batch/list/BatchSubtitleManager.h"
#include "batch/readiness/BatchReadiness.h"
#include "batch/stages/BatchDiskStages.h"
#include "services/Localization.h"
#include "subtitles/text/BilingualDisplayMode.h"
#include "ui/batch/tabkit/BatchBusyWatch.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/batch/tabkit/FrameRefresh.h"
#include "ui/widgets/FlowLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace BatchContentSettings {

namespace {

// The order decides the picker's rows and the extra SRT checkboxes. The refresh lambdas address
// both by index, so BatchRunRules::extraSRTToggles has to list its toggles in this same order.
const BilingualDisplayMode pickerModes[] = {BilingualDisplayMode::bilingual,
                                            BilingualDisplayMode::bilingualTranslatedFirst,
                                            BilingualDisplayMode::originalOnly, BilingualDisplayMode::translatedOnly};

QVBoxLayout *stack(QWidget *host, int spacing)
{
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

QColor toneColor(BatchRunRules::Tone tone)
{
    const ThemePalette &colors = batchstyle::palette();
    switch (tone) {
    case BatchRunRules::Tone::secondary:
        return colors.textSecondary;
    case BatchRunRules::Tone::tertiary:
        return colors.textTertiary;
    case BatchRunRules::Tone::quaternary:
        return colors.textQuaternary;
    case BatchRunRules::Tone::success:
        return colors.success;
    case BatchRunRules::Tone::warning:
        return colors.warning;
    case BatchRunRules::Tone::danger:
        return colors.danger;
    }
    // Reached only by a value outside the listed tones; the secondary text color is the fallback.
    return colors.textSecondary;
}

void chooseSubtitleMode(BatchTabContext context, BilingualDisplayMode mode)
{
    // Works on a copy so the other style settings are kept when the whole style is stored again.
    BatchSubtitleStyle style = context.manager.style();
    style.subtitleMode = mode;
    context.manager.setStyle(style);
    context.state.setTranslationCheckMessage(std::nullopt);
    // Comes after setStyle so that the new mode is already stored when the stages are refreshed.
    context.diskStages.refreshStagesFromDisk();
}

QWidget *subtitleModePicker(BatchTabContext context, QWidget *parent)
{
    auto *picker = new QComboBox(parent);
    picker->setObjectName(QStringLiteral("batchSubtitleModePicker"));
    picker->setAccessibleName(localized("字幕内容"));
    picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (const BilingualDisplayMode mode : pickerModes)
        picker->addItem(title(mode), int(mode));
    const auto refresh = [picker, context] {
        const BatchSubtitleStyle &style = context.manager.style();
        // A QComboBox uses a QStandardItemModel unless it is given another model, so the cast
        // succeeds; its items are what allows single rows to be disabled.
        auto *model = qobject_cast<QStandardItemModel *>(picker->model());
        for (int row = 0; row < picker->count(); ++row)
            model->item(row)->setEnabled(BatchRunRules::subtitleModeSelectable(style, pickerModes[row]));
        const QSignalBlocker quiet(picker);
        // findData returns -1 for a mode that is not among the picker's rows, which leaves the
        // picker with no selection.
        picker->setCurrentIndex(picker->findData(int(style.subtitleMode)));
        picker->setEnabled(!context.busy.isBusy());
    };
    // activated comes only from the user, and also when the current row is picked again, so the
    // comparison avoids storing the same mode and refreshing the stages for nothing.
    QObject::connect(picker, &QComboBox::activated, picker, [picker, context](int row) {
        const auto mode = BilingualDisplayMode(picker->itemData(row).toInt());
        if (mode != context.manager.style().subtitleMode)
            chooseSubtitleMode(context, mode);
    });
    (new FrameRefresh(picker, refresh))->follow(context.manager, {&BatchSubtitleManager::styleChanged});
    QObject::connect(&context.busy, &BatchBusyWatch::busyChanged, picker, refresh);
    refresh();
    return picker;
}

QWidget *subtitleContentBlock(BatchTabContext context, QWidget *parent)
{
    auto *block = new QWidget(parent);
    QVBoxLayout *layout = stack(block, 4);
    layout->addWidget(batchstyle::label(localized("字幕内容"), 11, batchstyle::palette().textTertiary, block));
    layout->addWidget(subtitleModePicker(context, block));
    return block;
}

QWidget *outputBlock(BatchTabContext context, QWidget *parent)
{
    auto *block = new QWidget(parent);
    QVBoxLayout *layout = stack(block, 4);
    auto *srt = new QCheckBox(localized("字幕文件（SRT）"), block);
    srt->setFont(viewstyle::systemFont(12));
    // Shown checked and disabled as information only: nothing is connected to it and refresh
    // leaves it alone.
    srt->setChecked(true);
    srt->setEnabled(false);
    srt->setToolTip(localized("字幕文件必定生成：压制也要用它。"));
    layout->addWidget(srt);
    // A checkbox whose label wraps: the box alone, then a label that takes clicks.
    auto *burnRow = new QHBoxLayout;
    burnRow->setSpacing(4);
    auto *burn = new QCheckBox(block);
    burn->setObjectName(QStringLiteral("batchIncludeBurn"));
    QLabel *burnLabel = batchstyle::label({}, 12, batchstyle::palette().textPrimary, block);
    burnLabel->setObjectName(QStringLiteral("batchIncludeBurnLabel"));
    burnLabel->setWordWrap(true);
    burnLabel->setBuddy(burn);
    burnRow->addWidget(burn, 0, Qt::AlignTop);
    burnRow->addWidget(burnLabel, 1);
    layout->addLayout(burnRow);
    // The tab state is the single source for the switch: a click is written there, and refresh,
    // connected to includeBurnChanged, reads it back.
    QObject::connect(burn, &QCheckBox::toggled, block, [context](bool on) { context.state.setIncludeBurn(on); });
    const auto refresh = [burn, burnLabel, context] {
        const bool on = context.state.includeBurn();
        // Without the blocker, setChecked would emit toggled and write the value back to the state
        // it was just read from.
        const QSignalBlocker quiet(burn);
        burn->setChecked(on);
        burn->setEnabled(!context.busy.isBusy());
        burnLabel->setEnabled(!context.busy.isBusy());
        burnLabel->setText(BatchRunRules::burnToggleLabel(context.manager.style(), on));
    };
    (new FrameRefresh(block, refresh))->follow(context.manager, {&BatchSubtitleManager::styleChanged});
    QObject::connect(&context.busy, &BatchBusyWatch::busyChanged, block, refresh);
    QObject::connect(&context.state, &BatchTabState::includeBurnChanged, block, refresh);
    refresh();
    return block;
}

QWidget *additionalSRTRow(BatchTabContext context, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("batchExtraSRTRow"));
    // The choices wrap onto a second line where the row is too narrow for
    // all of them (English titles are long).
    auto *layout = new FlowLayout(row, 14, 6);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(batchstyle::label(localized("导出 SRT"), 12, batchstyle::palette().textSecondary, row));
    QList<QCheckBox *> boxes;
    for (const BilingualDisplayMode mode : pickerModes) {
        auto *box = new QCheckBox(row);
        box->setFont(viewstyle::systemFont(11.5));
        layout->addWidget(box);
        boxes << box;
        QObject::connect(box, &QCheckBox::toggled, row, [context, mode](bool on) {
            // The box of the mode in effect never changes the style; the other boxes pass their
            // mode and new value to withExtraSRT.
            if (mode == context.manager.style().effectiveSubtitleMode())
                return;
            context.manager.setStyle(BatchRunRules::withExtraSRT(context.manager.style(), mode, on));
        });
    }
    const auto refresh = [row, boxes, context] {
        const BatchSubtitleStyle &style = context.manager.style();
        const QList<BatchRunRules::ExtraSRTToggle> toggles = BatchRunRules::extraSRTToggles(style);
        for (int index = 0; index < boxes.size(); ++index) {
            QCheckBox *box = boxes.at(index);
            // Setting the boxes from the style must not run the toggled handlers, which would
            // store the style again from within its own refresh.
            const QSignalBlocker quiet(box);
            box->setText(toggles.at(index).label);
            box->setChecked(toggles.at(index).checked);
            box->setEnabled(toggles.at(index).enabled);
        }
        row->setToolTip(BatchRunRules::extraSRTHelp(style));
    };
    (new FrameRefresh(row, refresh))->follow(context.manager, {&BatchSubtitleManager::styleChanged});
    refresh();
    return row;
}

QWidget *runPlanBox(BatchTabContext context, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("batchRunPlan"));
    box->setAttribute(Qt::WA_StyledBackground);
    // The object name in the selector confines the background and radius to the box; a bare rule
    // would also reach the labels inside.
    box->setStyleSheet(QStringLiteral("#batchRunPlan { background: %1; border-radius: 8px; }")
                           .arg(viewstyle::rgbaText(batchstyle::palette().field)));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(3);
    QList<QLabel *> lines;
    // Four labels are made once and reused, so a refresh never rebuilds the layout. A plan with
    // more than four lines would show only its first four.
    for (int index = 0; index < 4; ++index) {
        QLabel *line = batchstyle::label({}, 11, batchstyle::palette().textSecondary, box);
        line->setWordWrap(true);
        layout->addWidget(line);
        lines << line;
    }
    const auto refresh = [lines, context] {
        // The count of selected videos without subtitles depends on the list and the selection,
        // which is why the box follows those signals besides the style.
        const QList<BatchRunRules::Line> plan = BatchRunRules::runPlanLines(
            context.manager.style(), context.state.includeBurn(), context.readiness.selectedMissingSubtitleCount());
        for (int index = 0; index < lines.size(); ++index) {
            QLabel *line = lines.at(index);
            // With a plan of two lines, labels 0 and 1 are filled and 2 and 3 are hidden; the
            // index test below keeps at() inside the plan.
            line->setVisible(index < plan.size());
            if (index < plan.size()) {
                batchstyle::setSteadyWrappedText(line, plan.at(index).text);
                viewstyle::setTextColor(line, toneColor(plan.at(index).tone));
            }
        }
    };
    (new FrameRefresh(box, refresh))
        ->follow(context.manager, {&BatchSubtitleManager::styleChanged, &BatchSubtitleManager::itemsChanged,
                                   &BatchSubtitleManager::selectedIDsChanged});
    QObject::connect(&context.state, &BatchTabState::includeBurnChanged, box, refresh);
    refresh();
    return box;
}

} // namespace BatchContentSettings
