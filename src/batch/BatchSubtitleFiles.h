#pragma once

#include "services/LocalizedMessage.h"

#include <QString>

#include <optional>

// How the runs put their text outputs on disk: written whole beside the
// target first, an older file moved to the Trash, then the new one renamed
// into place, so a failed write never costs the old file.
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
    enum class Kind { placed, writeFailed, oldFileStuck, renameFailed };
    Kind kind = Kind::placed;
    LocalizedMessage error; // writeFailed, renameFailed: the system's reason
};
// Writes `text` to a hidden temporary file beside `path`, moves an older
// file at `path` to the Trash, then renames the temporary file onto
// `path`. The temporary file never outlives a failure.
Replacement replaceText(const QString &path, const QString &text);

} // namespace BatchSubtitleFiles
