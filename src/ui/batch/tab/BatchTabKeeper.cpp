/*
 * Hands out one shared session for as long as the application object and the list stay the same,
 * and lets go of it when the mode or home signal finds the batch workspace off screen.
 */
#include "ui/batch/tab/BatchTabKeeper.h"

#include "app/AppState.h"
#include "ui/batch/tab/BatchTabSession.h"

std::shared_ptr<BatchTabSession> BatchTabKeeper::session(AppState &app, BatchSubtitleManager &manager,
                                                         SettingsStore &defaults)
{
    if (app_ != &app) {
        if (app_)
            disconnect(app_, nullptr, this, nullptr);
        app_ = &app;
        kept_.reset();
        connect(&app, &AppState::modeChanged, this, &BatchTabKeeper::dropUnlessShown);
        connect(&app, &AppState::isShowingHomeChanged, this, &BatchTabKeeper::dropUnlessShown);
        // The list the session follows goes with the application.
        connect(&app, &QObject::destroyed, this, [this] { kept_.reset(); });
    }
    // A session is bound to its manager for life, so another list needs a new session even under
    // the same application.
    if (!kept_ || &kept_->manager() != &manager)
        kept_ = std::make_shared<BatchTabSession>(manager, defaults);
    return kept_;
}

void BatchTabKeeper::dropUnlessShown()
{
    if (app_ && (app_->mode() != AppState::Mode::batchSubtitles || app_->isShowingHome()))
        kept_.reset();
}
