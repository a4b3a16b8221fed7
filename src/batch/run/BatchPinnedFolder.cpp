/*
 * Gives an open directory descriptor one owner and builds file paths that go through it, falling
 * back to the folder's plain path when there is none.
 */
#include "batch/run/BatchPinnedFolder.h"

#include <QDir>

#include <utility>

#include <unistd.h>

BatchPinnedFolder::BatchPinnedFolder(const QString &folder, int descriptor) : folder_(folder), descriptor_(descriptor) {}

BatchPinnedFolder::~BatchPinnedFolder()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

// The source is left with -1, so its destructor closes nothing and the descriptor is closed once.
BatchPinnedFolder::BatchPinnedFolder(BatchPinnedFolder &&other) noexcept
    : folder_(std::move(other.folder_)), descriptor_(std::exchange(other.descriptor_, -1))
{
}

BatchPinnedFolder &BatchPinnedFolder::operator=(BatchPinnedFolder &&other) noexcept
{
    // Self-assignment would otherwise close the descriptor and keep its dead number.
    if (this != &other) {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        folder_ = std::move(other.folder_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

QString BatchPinnedFolder::filePath(const QString &name) const
{
    if (descriptor_ < 0)
        return QDir(folder_).filePath(name);
    // This process's own number, not "self": a child reading the path
    // reaches the descriptor of the process that holds it.
    return QStringLiteral("/proc/%1/fd/%2/").arg(::getpid()).arg(descriptor_) + name;
}
