#pragma once

#include <QString>

#include <optional>

// The few file-system calls the batch list makes about output places and
// subtitle files. Tests answer them to make a folder unwritable or a file
// unreadable, which permission bits cannot do for a privileged user.
class BatchFileSystem {
public:
    virtual ~BatchFileSystem() = default;

    // Creates the folder and any missing parents; an existing folder is
    // fine. The system's reason on failure.
    virtual std::optional<QString> makeFolder(const QString &path);
    // Creates an empty file (replacing nothing: an existing path fails).
    virtual std::optional<QString> writeEmptyFile(const QString &path);
    virtual bool removeFile(const QString &path);
    // Something (a file, folder or link) is at the path.
    virtual bool exists(const QString &path);
    // The file opens for reading (it is closed again at once).
    virtual bool opensForReading(const QString &path);
    // Renames within one file system; false when it fails.
    virtual bool moveFile(const QString &from, const QString &to);

    // The real file system.
    static BatchFileSystem &standard();
};
