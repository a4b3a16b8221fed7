#include "ui/workspace/SubtitleModeView.h"

#include "app/WorkspaceSessionKeeper.h"

SubtitleModeView::SubtitleModeView(AppState &app, Services services, QWidget *parent)
    : SingleFileWorkspace(app, Kind::subtitles, std::move(services), parent)
{
}

std::function<QWidget *(AppState &)> SubtitleModeView::factory(Services services)
{
    // Each file's panel choices outlive the views a theme or language change makes anew.
    if (!services.panelStates)
        services.panelStates = std::make_shared<WorkspaceSessionKeeper>(AppState::Mode::subtitles);
    return [services = std::move(services)](AppState &app) -> QWidget * { return new SubtitleModeView(app, services); };
}
