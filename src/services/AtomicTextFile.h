#pragma once

#include "services/LocalizedMessage.h"

#include <QString>

#include <optional>

// Writes `text` as UTF-8 through a temporary sibling that replaces `path`
// only once it is whole, so a failed write never leaves half a file behind.
// The reason on failure.
std::optional<LocalizedMessage> writeTextFileAtomically(const QString &path, const QString &text);
