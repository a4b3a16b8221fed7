#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Paths as ffmpeg gets them and the checks made before a run writes.
namespace OutputLocations {

// The absolute, dot-segment-free path of a file location.
QString standardizedPath(const QUrl &location);

// True when the two locations name the same file: the same standardized
// path, or (for files that exist) the same device and inode once links are
// followed, so a link to the source or a hard link counts as the source.
bool refersToSameFile(const QUrl &first, const QUrl &second);

// A path ffmpeg reads as a plain file whatever its characters: the "file:"
// protocol in front of the absolute path, so a name holding ":" is never
// taken for another protocol and one beginning with "-" never for an option.
QString ffmpegFileArgument(const QString &absolutePath);

// The muxer ffmpeg picks for a file name's extension (mp4 → "mp4",
// m4v/m4a → "ipod", mkv → "matroska", …); nothing for an extension it
// would not know either.
std::optional<QString> muxerForExtension(const QString &extension);

} // namespace OutputLocations
