#pragma once

#include "watch/WatchFolderManager.h"

#include <QString>

#include <optional>

// What the watch folders read of one item, fresh from the file system.
namespace watchfile {

struct FileState {
    qint64 size = 0;
    FileTime modified;
    bool isRegular = false;
    bool isLink = false;
    bool isDirectory = false;
};

// The item itself (a link is not followed); nothing when it is gone.
std::optional<FileState> read(const QString &path);

QString lastComponent(const QString &path);
// The last component without its extension ("clip.final.MOV" → "clip.final").
QString baseName(const QString &path);

} // namespace watchfile
