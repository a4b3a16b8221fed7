/*
 * Supplies the factories for the batch tab and the batch queue window. Both ask `manager` for the
 * list each time a view is made, not at installation, so they can be installed before the list
 * exists; until then they return an empty widget. The tab also draws on a session keeper shared by
 * its successive rebuilds.
 */
#include "assembly/BatchViews.h"

#include "app/WorkspaceSessionKeeper.h"
#include "batch/list/BatchSubtitleManager.h"
#include "services/SettingsStore.h"
#include "ui/batch/list/BatchListSections.h"
#include "ui/batch/outputs/BatchOutputSections.h"
#include "ui/batch/queue/BatchQueueWindowView.h"
#include "ui/batch/run/BatchRunSections.h"
#include "ui/batch/style/BatchStyleSections.h"
#include "ui/batch/tab/BatchSubtitleModeView.h"
#include "ui/batch/tab/BatchTabSession.h"
#include "ui/shell/ShellViews.h"

void BatchViews::install(ShellViews &views) const
{
    // The tab's session outlives a rebuild for a theme or language change,
    // for as long as the batch workspace stays on screen.
    auto keeper = std::make_shared<WorkspaceSessionKeeper>(AppState::Mode::batchSubtitles);
    // Captures a copy of this object, because the factory runs after install() has returned and
    // the caller may have used a temporary, as applicationOptions() does.
    views.batchSubtitles = [keeper, batch = *this, windows = views.windows](AppState &app) -> QWidget * {
        BatchSubtitleManager *list = batch.manager ? batch.manager() : nullptr;
        if (!list)
            return new QWidget;
        BatchSubtitleModeView::Services services;
        // The opener captures the shared window handle by value, so it stays usable after this
        // factory returns.
        services.sections = batch.tabSlots([windows](const QString &id) { windows->open(id); });
        // One session per list: a tab over another list starts afresh.
        const QString key = QString::number(reinterpret_cast<quintptr>(list), 16);
        // The key is the list's address in hexadecimal, so sessions kept under another list's
        // address are dropped before this one is requested.
        keeper->dropAllBut(key);
        services.session = keeper->session<BatchTabSession>(app, key, [list] {
            return std::make_shared<BatchTabSession>(*list, SettingsStore::standard());
        });
        return new BatchSubtitleModeView(*list, std::move(services));
    };
    views.batchQueue = [desktop = desktop, manager = manager](AppState &) -> QWidget * {
        if (BatchSubtitleManager *list = manager ? manager() : nullptr)
            return new BatchQueueWindowView(*list, list->runRecord(), list->run(), desktop);
        return new QWidget;
    };
}

BatchTabSlots BatchViews::tabSlots(std::function<void(const QString &)> openWindow) const
{
    BatchTabSlots made = BatchTabSlots::standard();
    // Each fill() adds to the same slots object, so it must start from the standard slots.
    BatchListSections{desktop, prompts, std::move(openWindow)}.fill(made);
    BatchRunSections{}.fill(made);
    BatchStyleSections{}.fill(made);
    BatchOutputSections{}.fill(made);
    return made;
}
