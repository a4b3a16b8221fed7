#pragma once

class QObject;

// A desktop session ends its programs with SIGTERM (and a terminal with
// SIGINT or SIGHUP): turn those into an orderly quit of the event loop, so
// the quit sequence runs and the next launch reports no unclean exit.
// Install once, on the main thread, after the application object exists.
namespace TerminationSignals {
void installQuitHandlers();
} // namespace TerminationSignals
