// Stand-ins for the sections other parts of the batch tab provide: each
// shows the little it needs to so the tab can be used end to end.
#include "ui/batch/BatchTabSlots.h"

#include "ui/batch/BatchListSections.h"
#include "ui/batch/BatchRunSections.h"
#include "ui/batch/BatchStyleSections.h"

#include "batch/BatchOptions.h"
#include "batch/BatchSubtitleManager.h"
#include "services/Localization.h"
#include "ui/batch/BatchBusyWatch.h"
#include "ui/batch/BatchPanelLayoutPicker.h"
#include "ui/batch/BatchPreRunCheck.h"
#include "ui/batch/BatchTabState.h"
#include "ui/batch/BatchTabStyle.h"
#include "ui/batch/BatchTabTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace standin {

// Fills a slot whose caller expects a widget while showing nothing: the context is ignored and the
// height fixed at 0, so a layout gives the section no room of its own.
QWidget *emptySection(BatchTabContext, QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setFixedHeight(0);
    return section;
}

// Start and stop; a start that burns goes through the pre-run check.
QWidget *runControls(BatchTabContext context, bool, QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *start = new QPushButton(localized("开始处理"), column);
    start->setObjectName(QStringLiteral("batchStart"));
    auto *stop = new QPushButton(localized("停止"), column);
    stop->setObjectName(QStringLiteral("batchStop"));
    layout->addWidget(start);
    layout->addWidget(stop);
    // A run that burns only hands its pending action to the check; the direct path starts at once
    // and stores the returned handle in the state, where Stop finds it. The context is captured by
    // value because the click comes long after this function has returned.
    QObject::connect(start, &QPushButton::clicked, column, [context] {
        if (context.state.includeBurn())
            context.check.requestBurn(BatchTabState::PendingBurnAction::prepareAndBurn);
        else
            context.state.setRunningTask(context.manager.generateSubtitles());
    });
    // Cancels only when a run handle is stored, but marks the state as stopping either way. That
    // change signals refresh, which greys Stop out so that a second click cannot follow.
    QObject::connect(stop, &QPushButton::clicked, column, [context] {
        if (const BatchSubtitleManager::RunStop &run = context.state.runningTask())
            run->cancel();
        context.state.setIsStopping(true);
    });
    // Start needs an idle tab, Stop a busy one that is not already stopping. While a cancelled run
    // winds down both are therefore disabled. The captured buttons are children of column, which
    // is also the context of both connections, so no call arrives after they are gone.
    const auto refresh = [start, stop, context] {
        start->setEnabled(!context.busy.isBusy());
        stop->setEnabled(context.busy.isBusy() && !context.state.isStopping());
    };
    QObject::connect(&context.busy, &BatchBusyWatch::busyChanged, column, refresh);
    QObject::connect(&context.state, &BatchTabState::isStoppingChanged, column, refresh);
    // The signals report changes only, so the first enabled states have to be set by hand.
    refresh();
    return column;
}

// The check: what will be burned, the settings, the estimate once known,
// and the three answers.
QDialog *preRunSheet(BatchTabContext context, QWidget *parent)
{
    auto *sheet = new QDialog(parent);
    sheet->setObjectName(QStringLiteral("batchPreRunSheet"));
    sheet->setWindowTitle(localized("开跑前看两眼样式"));
    auto *column = new QVBoxLayout(sheet);
    const ThemePalette &colors = batchstyle::palette();
    column->addWidget(batchstyle::label(
        localizedFormat("将烧入画面：%1$@", {BatchTabTexts::subtitleContentDescription(context.manager.style())}), 13,
        colors.textPrimary, sheet, QFont::DemiBold));
    auto *rows = new QFormLayout;
    // Read once while the sheet is built, like the content line above; later signals update the
    // status text and the start button, not these rows.
    for (const auto &[label, value] : BatchTabTexts::preRunSettingsSummary(context.manager.style()))
        rows->addRow(label, batchstyle::label(value, 12, colors.textSecondary, sheet));
    column->addLayout(rows);
    QLabel *status = batchstyle::label({}, 12, colors.textTertiary, sheet);
    status->setObjectName(QStringLiteral("batchPreRunStatus"));
    column->addWidget(status);
    auto *skip = new QCheckBox(localized("本次会话内不再抽检"), sheet);
    // Set before the connection below, so showing the stored choice does not write it back to the
    // state.
    skip->setChecked(context.state.skipPreviewThisSession());
    QObject::connect(skip, &QCheckBox::toggled, &context.state, &BatchTabState::setSkipPreviewThisSession);
    column->addWidget(skip);
    auto *buttons = new QHBoxLayout;
    auto *chooseFolder = new QPushButton(localized("选择输出目录…"), sheet);
    auto *cancel = new QPushButton(localized("返回修改"), sheet);
    auto *start = new QPushButton(localized("开始处理"), sheet);
    start->setObjectName(QStringLiteral("batchPreRunStart"));
    buttons->addWidget(chooseFolder);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(start);
    column->addLayout(buttons);
    // The three answers go to the check alone; no handler here closes the sheet.
    QObject::connect(chooseFolder, &QPushButton::clicked, &context.check, &BatchPreRunCheck::chooseOutputFolder);
    QObject::connect(cancel, &QPushButton::clicked, &context.check, &BatchPreRunCheck::cancel);
    QObject::connect(start, &QPushButton::clicked, &context.check, &BatchPreRunCheck::start);

    // Binds state to the object the context refers to, not to the context parameter, which no
    // longer exists when a later signal calls this.
    const auto refresh = [status, start, &state = context.state] {
        QStringList lines;
        if (state.runEstimate())
            lines << localized("待翻译字符") + QStringLiteral(" ")
                         + QString::number(state.runEstimate()->translationCharacters);
        if (state.isRenderingPreview())
            lines << localized("正在渲染样张…");
        status->setText(lines.join(QLatin1Char('\n')));
        // A missing estimate does not block the start: it is held back only while a preview
        // renders or once an estimate says the output cannot be written.
        start->setEnabled(!state.isRenderingPreview() && (!state.runEstimate() || state.runEstimate()->outputWritable));
    };
    QObject::connect(&context.state, &BatchTabState::runEstimateChanged, sheet, refresh);
    QObject::connect(&context.state, &BatchTabState::isRenderingPreviewChanged, sheet, refresh);
    refresh();
    return sheet;
}

} // namespace standin

BatchTabSlots BatchTabSlots::standIns()
{
    BatchTabSlots made;
    made.runControls = standin::runControls;
    made.subtitleModePicker = standin::emptySection;
    made.outputsChoice = standin::emptySection;
    made.extraSRTExport = standin::emptySection;
    made.translationEngineRow = standin::emptySection;
    made.chineseScriptPicker = standin::emptySection;
    // Answers no for every style, in keeping with the empty picker set just above.
    made.showsChineseScriptPicker = [](const BatchSubtitleStyle &) { return false; };
    made.translationAndStyleSection = standin::emptySection;
    made.preRunSheet = standin::preRunSheet;
    // The list half is built; without a desktop, prompts or windows it
    // reveals, saves and opens nothing.
    BatchListSections{}.fill(made);
    // The fills write into the same object one after another, after the assignments above, so
    // where two of them set the same slot the later one holds.
    BatchRunSections{}.fill(made);
    BatchStyleSections{}.fill(made);
    return made;
}
