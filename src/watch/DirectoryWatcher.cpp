/*
 * Watches a folder tree through inotify and turns bursts of events into a few calls of one action.
 * start() refuses file systems it cannot watch, sets the watches on the caller's thread, then
 * hands the finished state to a reader thread. That thread loops in run(): it waits in poll,
 * empties the event queue with drain(), which also adds watches for new directories, and decides
 * when to call. The state needs no lock, because the caller fills it before the thread starts and
 * drops it only after joining.
 */
#include "watch/DirectoryWatcher.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <chrono>
#include <filesystem>
#include <thread>

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// The last two flags refuse anything but a real directory, so a folder swapped for a link between
// listing and watching is not followed.
constexpr std::uint32_t watchMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO
                                    | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;
constexpr auto groupingWindow = std::chrono::seconds(1);

bool isUnwatchableFileSystem(long type)
{
    return type == DirectoryWatcher::nfsMagic || type == DirectoryWatcher::smbMagic
           || type == DirectoryWatcher::cifsMagic || type == DirectoryWatcher::smb2Magic
           || type == DirectoryWatcher::fuseMagic;
}

} // namespace

struct DirectoryWatcher::Running {
    int inotifyFd = -1;
    int wakeFd = -1;
    std::function<void()> onChange;
    QHash<int, QString> directories; // watch descriptor → path
    std::thread reader;

    // Only closes the descriptors; the reader must be joined earlier, since destroying a joinable
    // std::thread ends the program.
    ~Running()
    {
        if (inotifyFd >= 0)
            ::close(inotifyFd);
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    // Adds a watch for the folder and every directory below it. Links are
    // not followed. False when any watch cannot be set.
    bool addTree(const QString &root, bool strict)
    {
        if (!addOne(root) && strict)
            return false;
        std::error_code error;
        const std::filesystem::path rootPath(QFile::encodeName(root).toStdString());
        std::filesystem::recursive_directory_iterator it(rootPath,
                                                         std::filesystem::directory_options::skip_permission_denied,
                                                         error);
        const std::filesystem::recursive_directory_iterator end;
        for (; !error && it != end; it.increment(error)) {
            std::error_code typeError;
            if (it->is_symlink(typeError) || !it->is_directory(typeError))
                continue;
            // The watch goes on before the iterator steps into the directory, so an entry made
            // meanwhile is either listed or reported as an event.
            if (!addOne(QFile::decodeName(it->path().c_str())) && strict)
                return false;
        }
        return !(strict && error);
    }

    bool addOne(const QString &path)
    {
        const int wd = ::inotify_add_watch(inotifyFd, QFile::encodeName(path).constData(), watchMask);
        if (wd < 0)
            return false;
        // inotify returns the same descriptor for a directory already watched, so adding a moved
        // tree again overwrites its old paths.
        directories.insert(wd, path);
        return true;
    }

    // Reads what is there; true when anything was a change.
    bool drain()
    {
        alignas(struct inotify_event) char buffer[16384];
        bool changed = false;
        while (true) {
            const ssize_t length = ::read(inotifyFd, buffer, sizeof buffer);
            if (length <= 0)
                return changed;
            for (ssize_t offset = 0; offset < length;) {
                const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + offset);
                offset += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW) {
                    changed = true;
                    continue;
                }
                // The kernel has dropped this watch, for instance after the directory was deleted,
                // so the number must no longer lead to a path.
                if (event->mask & IN_IGNORED) {
                    directories.remove(event->wd);
                    continue;
                }
                changed = true;
                // A directory may be filled before its watch exists: after a quick creation of
                // a/b/c only a may be reported, so the whole subtree is walked. A failure here is
                // tolerated.
                if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)) && event->len > 0) {
                    const QString parent = directories.value(event->wd);
                    if (!parent.isEmpty())
                        addTree(QDir(parent).filePath(QFile::decodeName(event->name)), false);
                }
            }
        }
    }

    // With a call at 0 s, a change at 0.3 s sets held and poll waits about 700 ms; further changes
    // join it, and one call follows at 1.0 s, which opens the next window. A change at 2.5 s then
    // finds that window over and is reported at once.
    void run()
    {
        using Clock = std::chrono::steady_clock;
        std::optional<Clock::time_point> lastCall;
        bool held = false; // a change waits for the end of the window
        while (true) {
            int timeout = -1;
            if (held) {
                const auto due = *lastCall + groupingWindow;
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
                timeout = static_cast<int>(std::max<long long>(0, left));
            }
            struct pollfd fds[2] = {{inotifyFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
            const int ready = ::poll(fds, 2, timeout);
            if (ready < 0 && errno != EINTR)
                return;
            // Checked before draining, so a stop is not held up by waiting events and no further
            // call is made.
            if (fds[1].revents & POLLIN)
                return;
            const bool changed = (fds[0].revents & POLLIN) && drain();
            const auto now = Clock::now();
            if (changed && !held) {
                if (!lastCall || now - *lastCall >= groupingWindow) {
                    lastCall = now;
                    onChange();
                } else {
                    held = true;
                }
            }
            if (held && now - *lastCall >= groupingWindow) {
                held = false;
                lastCall = now;
                onChange();
            }
        }
    }
};

DirectoryWatcher::DirectoryWatcher() : DirectoryWatcher(systemFileSystemType) {}

DirectoryWatcher::DirectoryWatcher(FileSystemTypeProbe fileSystemType) : fileSystemType_(std::move(fileSystemType)) {}

DirectoryWatcher::~DirectoryWatcher()
{
    stop();
}

std::optional<long> DirectoryWatcher::systemFileSystemType(const QString &path)
{
    struct statfs info {};
    if (::statfs(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return static_cast<long>(info.f_type);
}

bool DirectoryWatcher::start(const QString &folder, std::function<void()> onChange)
{
    // Runs before the checks below, so a refused start also ends the earlier watch.
    stop();
    if (!onChange)
        return false;
    if (fileSystemType_) {
        const std::optional<long> type = fileSystemType_(folder);
        if (type && isUnwatchableFileSystem(*type))
            return false;
    }
    auto running = std::make_unique<Running>();
    running->inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    running->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (running->inotifyFd < 0 || running->wakeFd < 0)
        return false;
    if (!running->addTree(folder, true))
        return false;
    running->onChange = std::move(onChange);
    Running *state = running.get();
    running->reader = std::thread([state] { state->run(); });
    running_ = std::move(running);
    return true;
}

void DirectoryWatcher::stop()
{
    if (!running_)
        return;
    // The reader never reads this counter, so it stays readable and the wake-up is seen even if
    // onChange is running when it is written.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(running_->wakeFd, &one, sizeof one);
    // The action must not call stop() or start() itself, as a thread cannot join itself.
    if (running_->reader.joinable())
        running_->reader.join();
    running_.reset();
}

bool DirectoryWatcher::isRunning() const
{
    return running_ != nullptr;
}
