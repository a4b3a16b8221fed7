#pragma once

#include "services/DiagnosticAppFacts.h"

class AppState;

// What the diagnostic report shows of the running application: the shown
// mode, the update setup, the imported files, the conversion queue and the
// watch folders. Main thread (the models live there).
DiagnosticAppFacts diagnosticAppFacts(const AppState &app);
