/*
 * Builds the single-file workspace in its edit kind; each factory call copies the captured
 * services into a new parentless view.
 */
#include "ui/workspace/EditModeView.h"

EditModeView::EditModeView(AppState &app, Services services, QWidget *parent)
    : SingleFileWorkspace(app, Kind::edit, std::move(services), parent)
{
}

std::function<QWidget *(AppState &)> EditModeView::factory(Services services)
{
    return [services = std::move(services)](AppState &app) -> QWidget * { return new EditModeView(app, services); };
}
