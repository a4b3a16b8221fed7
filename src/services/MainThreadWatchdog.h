#pragma once

#include "services/KlemvoLogger.h"

#include <QString>

#include <functional>
#include <memory>

// Watches the main thread from a thread of its own. Once a second it posts a
// tiny ping to the main thread; a ping left unanswered for 5 s is reported
// (category "watchdog", level error), the report repeats every 10 s while the
// main thread stays stuck, and the answer after a long wait is noted as a
// recovery. Every 5 minutes it also logs a resource snapshot.
class MainThreadWatchdog {
public:
    // Seconds of monotonic time (which stands still while the machine sleeps).
    struct Timings {
        double tick = 1.0;
        double hangThreshold = 5.0;
        double repeatInterval = 10.0;
        double snapshotInterval = 300.0;
        double recoveryThreshold = 5.0;
    };
    using LogSink = std::function<void(KlemvoLogger::Level, const QString &)>;

    // The application's watchdog: real timings, the "watchdog" logger and
    // SystemInformation::resourceSnapshot(). Never stopped once started.
    static MainThreadWatchdog &shared();

    // For tests: other timings and sinks. Pings go to the thread of the
    // QCoreApplication instance. A watchdog made this way stops its thread
    // when destroyed.
    MainThreadWatchdog(Timings timings, LogSink log, std::function<QString()> snapshot);
    ~MainThreadWatchdog();
    MainThreadWatchdog(const MainThreadWatchdog &) = delete;
    MainThreadWatchdog &operator=(const MainThreadWatchdog &) = delete;

    // Starts the watchdog thread; a second call does nothing.
    void start();

private:
    struct Shared;
    void run();

    std::shared_ptr<Shared> shared_;
};
