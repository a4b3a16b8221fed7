#pragma once

#include "ui/batch/tabkit/BatchTabSlots.h"

#include <functional>
#include <memory>

class BatchSubtitleManager;
class DesktopServices;
class Prompts;
struct ShellViews;

// The batch tab and the batch queue window as the application shows them,
// over the batch list the application makes at launch: the tab gets every
// room's sections, the desktop that reveals files, the prompts that ask
// where the statistics go and the opener of the queue window, and keeps its
// session across the rebuilds a change of theme or language makes.
struct BatchViews {
    std::shared_ptr<DesktopServices> desktop;
    std::shared_ptr<Prompts> prompts;
    // The application's batch list; null while it is not made yet, when
    // both views are left empty.
    std::function<BatchSubtitleManager *()> manager;

    // Puts both factories into `views` (whose window opener they use).
    void install(ShellViews &views) const;
    // Every section of the tab, the list's over this desktop and these
    // prompts; `openWindow` opens the queue window.
    BatchTabSlots tabSlots(std::function<void(const QString &)> openWindow) const;
};
