/*
 * Ties the kept sessions to one application object: a change of mode or home screen that hides the
 * workspace clears them.
 */
#include "app/WorkspaceSessionKeeper.h"

void WorkspaceSessionKeeper::follow(AppState &app)
{
    if (app_ == &app)
        return;
    // Otherwise the previous application's signals would go on clearing sessions kept for the new
    // one.
    if (app_)
        disconnect(app_, nullptr, this, nullptr);
    app_ = &app;
    kept_.clear();
    connect(&app, &AppState::modeChanged, this, &WorkspaceSessionKeeper::dropUnlessShown);
    connect(&app, &AppState::isShowingHomeChanged, this, &WorkspaceSessionKeeper::dropUnlessShown);
    // What the sessions work on goes with the application.
    connect(&app, &QObject::destroyed, this, [this] { kept_.clear(); });
}

void WorkspaceSessionKeeper::dropUnlessShown()
{
    if (app_ && (app_->mode() != mode_ || app_->isShowingHome()))
        kept_.clear();
}

void WorkspaceSessionKeeper::dropAllBut(const QString &key)
{
    kept_.removeIf([&key](const auto &entry) { return entry.key() != key; });
}
