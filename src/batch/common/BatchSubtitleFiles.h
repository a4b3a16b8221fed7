#pragma once

#include "services/LocalizedMessage.h"

#include <QString>

#include <optional>

// How the runs put their text outputs on disk: written whole beside the
// target first, an older output moved to the Trash, then the new one given
// its name only while the name is free, so a failed write never costs the
// old file and nothing that appears meanwhile is written over.
namespace BatchSubtitleFiles {

// A subtitle file read whole by the same reader as the single-file import
// (UTF-8, UTF-16 with its mark, or the legacy charset that fits): its text,
// or the reason it cannot be read.
struct TextRead {
    std::optional<QString> text;
    LocalizedMessage error;
};
TextRead readText(const QString &path);

// Moves what is at `path` to the Trash (errors ignored); true when nothing
// is left at the path.
bool trashIfPresent(const QString &path);

struct Replacement {
    // refused: a file stands at the path (it appeared after the old one
    // went to the Trash, or, for placeText, it was there), and stays.
    enum class Kind { placed, writeFailed, oldFileStuck, renameFailed, refused };
    Kind kind = Kind::placed;
    LocalizedMessage error; // writeFailed, renameFailed: the system's reason
};
// Writes `text` to a hidden temporary file beside `path`, moves an older
// file at `path` to the Trash (a run's earlier output of that name, which
// a rerun replaces), then gives the temporary file the name `path` without
// replacing anything. The temporary file never outlives a failure.
Replacement replaceText(const QString &path, const QString &text);
// The same for a name that is not a run's own: a file at `path` is never
// moved away or replaced, and the write is refused.
Replacement placeText(const QString &path, const QString &text);

} // namespace BatchSubtitleFiles
