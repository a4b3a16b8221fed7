#include "watch/OutputReservations.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void OutputReservations::add(const QString &path, int folderFd, const QString &name, std::uint64_t inode)
{
    struct stat folder {};
    if (::fstat(folderFd, &folder) != 0)
        return;
    const FolderKey key{static_cast<quint64>(folder.st_dev), static_cast<quint64>(folder.st_ino)};
    std::shared_ptr<WatchPathRules::FileDescriptor> open = folders_.value(key).lock();
    if (!open) {
        const int copy = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
        if (copy < 0)
            return;
        open = std::make_shared<WatchPathRules::FileDescriptor>(copy);
        folders_.insert(key, open);
    }
    const auto existing = entries_.find(path);
    if (existing != entries_.end())
        forget(existing);
    entries_.insert(path, Entry{std::move(open), key, name, inode});
}

void OutputReservations::release(const QString &path)
{
    const auto entry = entries_.find(path);
    if (entry != entries_.end())
        forget(entry);
}

void OutputReservations::removeIfUntouched(const QString &path)
{
    const auto entry = entries_.find(path);
    if (entry == entries_.end())
        return;
    const int folder = entry->folder->get();
    const QByteArray name = QFile::encodeName(entry->name);
    struct stat info {};
    // Anything written since is somebody's output.
    if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)
        && info.st_size == 0 && static_cast<std::uint64_t>(info.st_ino) == entry->inode)
        ::unlinkat(folder, name.constData(), 0);
    forget(entry);
}

void OutputReservations::clear()
{
    entries_.clear();
    folders_.clear();
}

void OutputReservations::forget(QHash<QString, Entry>::iterator entry)
{
    const FolderKey key = entry->key;
    entries_.erase(entry);
    if (folders_.value(key).expired())
        folders_.remove(key);
}
