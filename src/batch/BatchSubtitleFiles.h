#pragma once

#include <QString>

#include <optional>

// How the runs put their text outputs on disk: written whole beside the
// target first, an older file moved to the Trash, then the new one renamed
// into place, so a failed write never costs the old file.
namespace BatchSubtitleFiles {

// A text file read whole as UTF-8: its text, or the reason it cannot be
// read (missing, unreadable, not UTF-8).
struct TextRead {
    std::optional<QString> text;
    QString error;
};
TextRead readText(const QString &path);

// Moves what is at `path` to the Trash (errors ignored); true when nothing
// is left at the path.
bool trashIfPresent(const QString &path);

struct Replacement {
    enum class Kind { placed, writeFailed, oldFileStuck, renameFailed };
    Kind kind = Kind::placed;
    QString error; // writeFailed, renameFailed: the system's reason
};
// Writes `text` to a hidden temporary file beside `path`, moves an older
// file at `path` to the Trash, then renames the temporary file onto
// `path`. The temporary file never outlives a failure.
Replacement replaceText(const QString &path, const QString &text);

} // namespace BatchSubtitleFiles
