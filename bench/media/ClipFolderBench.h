#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the media benchmarks share: clips made with ffmpeg into a private
// folder, and a main that makes them before the benchmarks run.
namespace clipbench {

// Runs ffmpeg with `arguments` (after "-nostdin -hide_banner -loglevel
// error -y"); false, with its error on stderr, when it fails.
bool makeClip(const QString &ffmpeg, const QStringList &arguments);

// Two seconds of picture and of tone, for the clips' ffmpeg inputs.
QString videoSource();
QString audioSource();

struct ClipKind {
    QString extension;
    QStringList arguments; // ffmpeg's, without the output path
};

// Makes one clip of each kind under <root>/base, then `count` copies of
// them, the kinds in turn, in <root>/clips (clip-0000.<extension>, ...).
// The clips folder; nothing when ffmpeg is missing or fails.
std::optional<QString> makeClipCopies(const QString &root, const QList<ClipKind> &kinds, int count);

// Runs the benchmarks named on the command line once `makeFolder` has
// filled a fresh temporary folder; the runner's log lines stay out of the
// user's own diagnostic folder.
int runWithClipFolder(int argc, char **argv, const std::function<bool(const QString &folder)> &makeFolder);

} // namespace clipbench
