#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What the media benchmarks share: clips made with ffmpeg into a private
// folder, and a main that makes them before the benchmarks run.
namespace clipbench {

// Runs ffmpeg with `arguments` (after "-nostdin -hide_banner -loglevel
// error -y"); false, with its error on stderr, when it fails.
bool makeClip(const QString &ffmpeg, const QStringList &arguments);

// Runs the benchmarks named on the command line once `makeFolder` has
// filled a fresh temporary folder; the runner's log lines stay out of the
// user's own diagnostic folder.
int runWithClipFolder(int argc, char **argv, const std::function<bool(const QString &folder)> &makeFolder);

} // namespace clipbench
