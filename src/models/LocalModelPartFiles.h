#pragma once

#include "models/LocalDownloadIssue.h"
#include "models/LocalModelCatalogue.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Each hub has its own partial file beside the final one:
// "<name>.hf.part" and "<name>.ms.part".
namespace LocalModelPartFiles {

QString partFilePath(const QString &destination, LocalModelSource source);

// The size of the partial file when a regular file with no other name (no
// hard link elsewhere) stands at its name (a link there is not followed);
// nothing otherwise.
std::optional<qint64> partFileSize(const QString &destination, LocalModelSource source);

// The partial file to resume from, and its size; every other partial file of
// `destination` is deleted, so at most one survives, and whatever else
// stands at a partial file's name (a link, a file with other names, a folder)
// is removed: only that name goes, never what it shares.
std::pair<std::optional<LocalModelSource>, qint64> resumeCandidate(const QString &destination, qint64 expectedSize,
                                                                   const QList<LocalModelSource> &sources);

// Moves a complete partial file into place; a partial file of another size,
// or anything but a regular file with one name, is deleted and the failure is a
// size mismatch naming the final file.
std::optional<DownloadError> promotePartFile(const QString &partPath, const QString &destination, qint64 expectedSize);

} // namespace LocalModelPartFiles
