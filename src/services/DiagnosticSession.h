#pragma once

#include <QString>

// One run of the application as the diagnostic log sees it.
//
// startSession() (first thing at launch, main thread): prunes old day files,
// warns once for each run that left its marker behind (it crashed, was
// killed or lost power), writes this run's own marker
// "running-session-<pid>-<start>.txt" and holds an flock on it for as long
// as the process lives, logs the start banner with the system information,
// installs crash capture and starts the main-thread watchdog.
// endSession() (last thing at a clean quit, main thread): writes the exit
// line synchronously and removes this run's marker.
//
// Several instances may run at once (one per desktop session): a marker
// whose lock is still held belongs to a live process and is left alone; one
// whose lock is free is a run that ended without endSession().
namespace DiagnosticSession {

inline constexpr const char *markerPrefix = "running-session-";

void startSession();
void endSession();

// This process's marker, in the shared log writer's folder: named by the
// pid and the process's start time (clock ticks since boot), which together
// never name another process.
QString markerPath();
QString markerFileName(qint64 pid, quint64 startTicks);
// The process's start time from /proc/self/stat; 0 when it cannot be read.
quint64 processStartTicks();

// "pid=… 版本=…（构建 …） 启动于 …": the marker's line without its line feed.
QString markerText(qint64 pid, const QString &version, const QString &build,
                   const QString &startTime);

// The application version and build, "--" when unknown.
QString applicationVersion();
QString applicationBuild();

} // namespace DiagnosticSession
