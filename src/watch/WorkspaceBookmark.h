#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// What the configuration keeps of the chosen workspace folder: a small JSON
// record {"path", "dev", "ino"}. Linux needs no access grant to reach a
// folder again, so the record only remembers where it was and which
// directory stood there.
namespace WorkspaceBookmark {

// The record for a directory; nothing when the path is not a directory.
std::optional<QByteArray> make(const QString &directoryPath);

struct Resolved {
    QString path;
    // A fresh record when another directory now stands at the path (the
    // folder was replaced); the caller stores it.
    std::optional<QByteArray> refreshed;
};

// The directory at the recorded path, or nothing when the record cannot be
// read or no directory is there any more.
std::optional<Resolved> resolve(const QByteArray &bookmark);

} // namespace WorkspaceBookmark

// The UUID of the file system a path lies on, as udev names it under
// /dev/disk/by-uuid; nothing on tmpfs, overlay and other file systems
// without a block device (the volume check is then skipped).
using VolumeUUIDProvider = std::function<std::optional<QString>(const QString &path)>;
std::optional<QString> systemVolumeUUID(const QString &path);
