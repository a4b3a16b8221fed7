#pragma once

#include "batch/common/BatchSubtitleTypes.h"
#include "services/LocalizedMessage.h"

#include <QString>

#include <optional>

// How the runs put their outputs on disk: written whole beside the target
// first and marked as the batch's own (BatchOutputMark), an earlier output
// of the batch under the name moved to the Trash, then the new one given
// its name only while the name is free, so a failed write never costs the
// old file, a file the batch did not write is never moved away, and
// nothing that appears meanwhile is written over.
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
    // refused: a file the batch did not write stands at the path (it was
    // there, or it appeared after the earlier output went to the Trash),
    // and stays.
    enum class Kind { placed, writeFailed, oldFileStuck, renameFailed, refused };
    Kind kind = Kind::placed;
    LocalizedMessage error; // writeFailed, renameFailed: the system's reason
    std::optional<BatchTakenName> taken; // refused: the file holding the name
};
// Gives the finished file `finished` (in the target's folder) the name
// `path`: an earlier output of the batch there goes to the Trash first when
// `replacesOwn`; whatever else stands there stays and the output is refused.
// The finished file is marked as the batch's own, and never outlives a
// failure.
Replacement placeOutput(const QString &finished, const QString &path, bool replacesOwn = true);
// The file at `path` when one stands there that the batch did not write;
// looked at before work is spent on an output that could not take its name.
std::optional<BatchTakenName> takenByAnother(const QString &path);
// Writes `text` to a hidden temporary file beside `path`, then places it
// as above.
Replacement replaceText(const QString &path, const QString &text);
// The same for a name that is not a run's own: a file at `path` is never
// moved away or replaced, and the write is refused.
Replacement placeText(const QString &path, const QString &text);

} // namespace BatchSubtitleFiles
