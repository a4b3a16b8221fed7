#pragma once

#include "ui/shell/ShellViews.h"

namespace testsupport {

// Every view of the chrome's windows and of the main window an empty
// PlaceholderView, and no batch workspace, so a test of the chrome runs
// without the other areas.
ShellViews placeholderViews();

} // namespace testsupport
