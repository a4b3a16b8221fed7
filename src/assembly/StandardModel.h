#pragma once

#include "ui/shell/ApplicationModel.h"

#include <functional>
#include <memory>

class DesktopServices;
class SubtitleState;
class TranscodeEngine;
struct BatchSubtitleServices;

// The application model as main() makes it at launch: the conversion
// engine, the batch list over the desktop's services (the widget alerts and
// open panel over the main window, the standard settings, the file
// manager's reveal, the desktop's run notices) and the forwarder through
// which the model hands it dropped files.
struct StandardModel {
    // Each file's subtitle document.
    std::function<std::shared_ptr<SubtitleState>()> makeSubtitleState;
    // Whether a batch view shows the list: without one a drop would go
    // into a list nobody sees, so the model is told it has none.
    bool batchViewInstalled = false;
    // Overrides of the batch list's services (its open panel, recogniser,
    // documents, sleep inhibitor, reveal …), applied over the standard
    // ones, so a test runs the real window over fakes.
    std::function<void(BatchSubtitleServices &)> batchServices;
    // Where the batch list shows its output folder; without one a reveal
    // reports that it could not.
    std::shared_ptr<DesktopServices> desktop;
    // The queue's conversions; the shared ffmpeg engine when null.
    std::shared_ptr<TranscodeEngine> engine;

    ApplicationModel make(std::function<QWidget *()> mainWindow) const;
    ApplicationModel::Factory factory() const;
};
