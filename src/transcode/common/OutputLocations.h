#pragma once

#include "services/LocalizedMessage.h"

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

// The longest start of `text` whose UTF-8 form fits in `maximumBytes`,
// cut between whole characters (a letter with its accents, an emoji
// sequence), never inside one.
QString cutToBytes(const QString &text, qsizetype maximumBytes);

// The user-facing reason for an errno met while making or moving an
// output file.
LocalizedMessage fileSystemReason(int error);

// `stem` + `tail` as one file name the file system takes (NAME_MAX bytes):
// names made from a source's name ("-compressed", "-2", a longer
// extension) can outgrow the limit the source's name kept to, so the stem
// is shortened from its end by whole characters. Nothing when not even one
// character of the stem fits beside the tail.
std::optional<QString> fittedFileName(const QString &stem, const QString &tail);

} // namespace OutputLocations
