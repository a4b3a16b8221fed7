#pragma once

#include "services/LocalizedMessage.h"
#include "services/OutputCommit.h"

#include <QString>

#include <optional>

// Writes `text` as UTF-8 through a temporary sibling that takes the name
// `path` only once it is whole, so a failed write never leaves half a file
// behind. A file already at `path` is never replaced, unless it is
// `replaceable` (the file the user chose in a save dialog); the write is
// then refused and that file left as it is. The reason on failure.
std::optional<LocalizedMessage> writeTextFileAtomically(const QString &path, const QString &text,
                                                        const std::optional<OutputCommit::Replaceable> &replaceable = std::nullopt);
