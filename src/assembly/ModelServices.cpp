/*
 * Connects an existing application model to its folder chooser and its completion action.
 */
#include "assembly/ModelServices.h"

#include "app/AppState.h"
#include "assembly/WorkspaceFolderDialog.h"
#include "convert/ConvertCompletionAction.h"
#include "transcode/queue/QueueManager.h"
#include "watch/WatchFolderManager.h"

#include <memory>
#include <utility>

void installModelServices(AppState &app, std::shared_ptr<DesktopServices> desktop,
                          std::function<QWidget *()> mainWindow)
{
    // The window is passed as a function, so it is looked up when needed and not fixed here.
    app.watchFolder().setFolderChooser(workspaceFolderChooser(std::move(mainWindow)));
    app.queue().setCompletionAction(std::make_shared<ConvertCompletionAction>(nullptr, std::move(desktop)));
}
