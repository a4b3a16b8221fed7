/*
 * Fixes the shared single-file workspace to the subtitles kind and offers a factory for it.
 */
#include "workspace/views/SubtitleModeView.h"

SubtitleModeView::SubtitleModeView(AppState &app, Services services, QWidget *parent)
    : SingleFileWorkspace(app, Kind::subtitles, std::move(services), parent)
{
}

std::function<QWidget *(AppState &)> SubtitleModeView::factory(Services services)
{
    // Each call copies the captured services, so one factory can build several views. They have no
    // parent; the caller takes ownership.
    return [services = std::move(services)](AppState &app) -> QWidget * { return new SubtitleModeView(app, services); };
}
