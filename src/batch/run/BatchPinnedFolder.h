#pragma once

#include <QString>
#include <QUrl>

// A folder held open so that its files are read through it: a path made by
// filePath() reaches the file of that very directory however the folder's
// own path is renamed or replaced by a link meanwhile, also from a child
// process such as ffmpeg (the path goes through this process's descriptor
// under /proc). Without a descriptor (a folder that could not be opened)
// the paths are the plain ones. Move-only; the descriptor closes with it.
class BatchPinnedFolder {
public:
    // Takes over `descriptor` (-1: none).
    BatchPinnedFolder(const QString &folder, int descriptor);
    ~BatchPinnedFolder();
    BatchPinnedFolder(BatchPinnedFolder &&other) noexcept;
    BatchPinnedFolder &operator=(BatchPinnedFolder &&other) noexcept;
    BatchPinnedFolder(const BatchPinnedFolder &) = delete;
    BatchPinnedFolder &operator=(const BatchPinnedFolder &) = delete;

    // The file `name` of the folder, reached through it.
    QString filePath(const QString &name) const;
    QUrl fileURL(const QString &name) const { return QUrl::fromLocalFile(filePath(name)); }

private:
    QString folder_;
    int descriptor_ = -1;
};
