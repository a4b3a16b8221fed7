// Stand-ins for the sections other parts of the batch tab provide: each
// shows the little it needs to so the tab can be used end to end.
#include "ui/batch/shared/BatchTabSlots.h"

#include "ui/batch/list/BatchListSections.h"
#include "ui/batch/run/BatchRunSections.h"
#include "ui/batch/style/BatchStyleSections.h"
#include "ui/batch/outputs/BatchStylePreviewSheet.h"

#include "batch/BatchOptions.h"
#include "batch/BatchSubtitleManager.h"
#include "services/Localization.h"
#include "ui/batch/shared/BatchBusyWatch.h"
#include "ui/batch/run/BatchPanelLayoutPicker.h"
#include "ui/batch/run/BatchPreRunCheck.h"
#include "ui/batch/shared/BatchTabState.h"
#include "ui/batch/shared/BatchTabStyle.h"
#include "ui/batch/shared/BatchTabTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace standin {

// Fills a slot with a real widget of no height, so a caller that lays the result out needs no
// special case for an absent section.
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
    // The context is captured by copy because the parameter ends with this call, and the column as
    // receiver ends the connection. Without burning, the run starts at once and its stop handle
    // goes into the state, where the other button finds it; with burning, nothing starts here and
    // the request goes to the check.
    QObject::connect(start, &QPushButton::clicked, column, [context] {
        if (context.state.includeBurn())
            context.check.requestBurn(BatchTabState::PendingBurnAction::prepareAndBurn);
        else
            context.state.setRunningTask(context.manager.generateSubtitles());
    });
    QObject::connect(stop, &QPushButton::clicked, column, [context] {
        // The stored handle can be empty, so it is tested before it is called.
        if (const BatchSubtitleManager::RunStop &run = context.state.runningTask())
            run->cancel();
        context.state.setIsStopping(true);
    });
    // Idle gives start on and stop off; busy gives the reverse; busy while stopping turns both
    // off, so a stop cannot be asked for twice.
    const auto refresh = [start, stop, context] {
        start->setEnabled(!context.busy.isBusy());
        stop->setEnabled(context.busy.isBusy() && !context.state.isStopping());
    };
    QObject::connect(&context.busy, &BatchBusyWatch::busyChanged, column, refresh);
    QObject::connect(&context.state, &BatchTabState::isStoppingChanged, column, refresh);
    // The signals report changes only, so the first state of the buttons has to be set by hand.
    refresh();
    return column;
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
    made.showsChineseScriptPicker = [](const BatchSubtitleStyle &) { return false; };
    made.translationAndStyleSection = standin::emptySection;
    made.preRunSheet = BatchStylePreviewSheet::present;
    // The list half is built; without a desktop, prompts or windows it
    // reveals, saves and opens nothing.
    BatchListSections{}.fill(made);
    BatchRunSections{}.fill(made);
    BatchStyleSections{}.fill(made);
    return made;
}
