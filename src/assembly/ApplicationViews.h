#pragma once

#include "ui/shell/KlemvoApp.h"
#include "ui/workspace/SingleFileWorkspace.h"

#include <functional>
#include <memory>

class DesktopServices;

// The application's windows as main() runs them: every area's views over the
// desktop's services, each file's subtitle document, and the automation
// actions over the queue's engine. `running` answers
// the application once it exists: the batch views work on its batch list,
// and a view asked for before that shows nothing. `singleFile`, when given,
// adjusts the edit and subtitle workspaces' services (their prompts,
// settings store, recognition sheet) before those views are made, so a run
// of the real window answers its dialogs by script.
KlemvoApp::Options applicationOptions(std::shared_ptr<DesktopServices> desktop, std::function<KlemvoApp *()> running,
                                      std::function<void(SingleFileWorkspace::Services &)> singleFile = {});
