#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Reports that something changed anywhere in one folder tree, as a call
// without arguments; the caller rescans the tree itself.
//
// Recursive inotify: one watch per directory (new subdirectories are added
// as they appear), in-place touches and finished writes included, and a
// lost-events overflow counted as a change. A reader thread waits on the
// inotify descriptor and a wake-up descriptor. Calls are grouped: the first
// change after a quiet second is reported at once, the rest of that second
// as one more call.
class DirectoryWatcher {
public:
    // The statfs f_type of a path, or nothing when it cannot be read.
    using FileSystemTypeProbe = std::function<std::optional<long>(const QString &path)>;

    static constexpr long nfsMagic = 0x6969;
    static constexpr long smbMagic = 0x517B;
    static constexpr long cifsMagic = 0xFF534D42;
    static constexpr long smb2Magic = 0xFE534D42;
    static constexpr long fuseMagic = 0x65735546;

    DirectoryWatcher();
    explicit DirectoryWatcher(FileSystemTypeProbe fileSystemType);
    ~DirectoryWatcher();
    DirectoryWatcher(const DirectoryWatcher &) = delete;
    DirectoryWatcher &operator=(const DirectoryWatcher &) = delete;

    // Replaces any running watch. False (nothing kept, no call will come)
    // when the folder lies on a network or FUSE file system, whose changes
    // inotify does not see, or when inotify or a watch cannot be set up
    // (too many watches, no permission). `onChange` runs on the reader
    // thread.
    bool start(const QString &folder, std::function<void()> onChange);
    // Wakes and joins the reader thread before dropping the change action;
    // no call comes after it returns. Safe when idle.
    void stop();
    bool isRunning() const;

    static std::optional<long> systemFileSystemType(const QString &path);

private:
    struct Running;
    FileSystemTypeProbe fileSystemType_;
    std::unique_ptr<Running> running_;
};
