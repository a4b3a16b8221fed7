#pragma once

#include "batch/common/BatchFileSystem.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// What the batch list does to the file system around its outputs: the
// write probe that comes before any work is spent on an item, and the
// leftover folder that takes partial videos of interrupted burns.
// Main thread; a few synchronous file calls each.
namespace BatchOutputFiles {

// Creates the folder with its parents, then writes and removes an empty
// ".klemvo-write-probe-<UUID>" file in it. The reason when the folder
// cannot be made or written; a probe file that cannot be removed is not a
// failure.
std::optional<QString> ensureWritableFolder(const QUrl &folder,
                                            BatchFileSystem &fileSystem = BatchFileSystem::standard());

// False at the first folder that fails the probe (the rest are not probed).
bool allFoldersWritable(const QSet<QString> &folderPaths,
                        BatchFileSystem &fileSystem = BatchFileSystem::standard());

// Moves a file into the leftover folder (made when missing) under its name
// without a leading dot, made unique with -2, -3 …; the name used, or
// nothing when it could not be moved (the file stays).
std::optional<QString> moveLeftoverFile(const QUrl &file, const QUrl &folder,
                                        BatchFileSystem &fileSystem = BatchFileSystem::standard());

// One "yyyy-MM-dd HH:mm  name" line per moved file in the folder's
// "说明.txt"; a new notes file starts with the explanation. Errors are
// dropped: the notes are a courtesy.
void appendLeftoverNotes(const QStringList &names, const QUrl &folder);

} // namespace BatchOutputFiles
