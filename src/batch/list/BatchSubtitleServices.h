#pragma once

#include "batch/estimation/BatchRunEstimation.h"
#include "batch/intake/BatchIntake.h"
#include "batch/readiness/BatchReadiness.h"
#include "batch/run/BatchRunControl.h"
#include "batch/style/BatchStylePreview.h"
#include "services/ImportDialogs.h"

#include <QUrl>

#include <functional>

// What the batch list and its parts use of the rest of the program, as the
// assembly and the tests hand it in: the services of the runs, the
// readiness and the estimate, and what the intake, the outputs and the
// style previews need besides. Each part is given its members; empty
// members take the standard service.
struct BatchSubtitleServices : BatchRunControl::Services, BatchReadiness::Services, BatchRunEstimation::Services {
    BatchIntake::ProbeFunction probe; // probeVideo
    // Without them no panel shows (nothing is chosen) and no alert asks.
    OpenPanelPresenting *openPanel = nullptr;
    AlertPresenting *alerts = nullptr;
    // Shows a folder in the file manager (or opens it), calling `failed` on
    // the main thread when nothing could; without it the output folder
    // cannot be revealed.
    std::function<void(const QUrl &folder, std::function<void()> failed)> reveal;
    // A frame `position` (a fraction) into the video, at most
    // `maxPixelSize` on its longer side; blocking.
    BatchStylePreview::GrabFrame grabFrame;
};
