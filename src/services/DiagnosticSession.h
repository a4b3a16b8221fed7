#pragma once

#include <QString>

// One run of the application as the diagnostic log sees it.
//
// startSession() (first thing at launch, main thread): prunes old day files,
// warns once when the previous run left its marker behind (it crashed, was
// killed or lost power), writes the marker "running-session.txt" of this
// run, logs the start banner with the system information, installs crash
// capture and starts the main-thread watchdog.
// endSession() (last thing at a clean quit, main thread): writes the exit
// line synchronously and removes the marker.
namespace DiagnosticSession {

inline constexpr const char *markerFileName = "running-session.txt";

void startSession();
void endSession();

// The marker's path in the shared log writer's folder.
QString markerPath();

// "pid=… 版本=…（构建 …） 启动于 …": the marker's line without its line feed.
QString markerText(qint64 pid, const QString &version, const QString &build,
                   const QString &startTime);

// The application version and build, "--" when unknown.
QString applicationVersion();
QString applicationBuild();

} // namespace DiagnosticSession
