#pragma once

#include "app/AppState.h"
#include "batch/list/BatchSubtitleManager.h"

#include <QWidget>

#include <functional>
#include <memory>

// What a launch makes before any window: the application model and the
// batch list beside it, which the shell asks whether work still runs. The
// application's own is put together where main() assembles the areas; a
// test hands in its own.
struct ApplicationModel {
    // Declared before the application model, which may reach it through a
    // forwarder, so it outlives the model. None when nothing batches.
    std::unique_ptr<BatchSubtitleManager> batchSubtitle;
    std::unique_ptr<AppState> appState;

    // Makes the model at launch; `mainWindow` answers the window its alerts
    // and open panels sit over (none before it opens).
    using Factory = std::function<ApplicationModel(std::function<QWidget *()> mainWindow)>;
};
