#include "services/ProcessRunner.h"

#include "services/ChildSignals.h"
#include "services/KlemvoLogger.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <errno.h>
#include <pthread.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// ---------------------------------------------------------------------------
// ProcessControlHandle

// Shared between the handle, the runner that reaps the child and the timer
// that escalates a cancel; the lock makes "still running?" and the signal one
// step, so a recycled pid is never signalled.
struct ProcessControlHandle::State {
    std::mutex mutex;
    std::condition_variable finishedChanged;
    bool finished = false;
    bool cancelRequested = false;
};

namespace {
// How long a cancelled child may take to act on SIGTERM before SIGKILL.
constexpr auto cancelGracePeriod = std::chrono::milliseconds(800);
} // namespace

ProcessControlHandle::ProcessControlHandle(int pid)
    : pid_(pid), state_(std::make_shared<State>())
{
}

ProcessControlHandle::~ProcessControlHandle() = default;

void ProcessControlHandle::pause()
{
    std::lock_guard lock(state_->mutex);
    if (!state_->finished)
        ::kill(pid_, SIGSTOP);
}

void ProcessControlHandle::resume()
{
    std::lock_guard lock(state_->mutex);
    if (!state_->finished)
        ::kill(pid_, SIGCONT);
}

void ProcessControlHandle::cancel()
{
    {
        std::lock_guard lock(state_->mutex);
        if (state_->finished)
            return;
        // A stopped child keeps SIGTERM pending until it is continued, so
        // continue it right after; SIGKILL follows if it still lingers.
        ::kill(pid_, SIGTERM);
        ::kill(pid_, SIGCONT);
        if (state_->cancelRequested)
            return;
        state_->cancelRequested = true;
    }
    std::thread([state = state_, pid = pid_] {
        std::unique_lock lock(state->mutex);
        if (!state->finishedChanged.wait_for(lock, cancelGracePeriod, [&] { return state->finished; }))
            ::kill(pid, SIGKILL);
    }).detach();
}

void ProcessControlHandle::kill()
{
    std::lock_guard lock(state_->mutex);
    if (state_->finished)
        return;
    ::kill(pid_, SIGKILL);
    ::kill(pid_, SIGCONT);
}

bool ProcessControlHandle::wasCancelled() const
{
    std::lock_guard lock(state_->mutex);
    return state_->cancelRequested;
}

void ProcessControlHandle::markFinished()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->finished = true;
    }
    state_->finishedChanged.notify_all();
}

bool ProcessControlHandle::isRunning() const
{
    std::lock_guard lock(state_->mutex);
    return !state_->finished;
}

// ---------------------------------------------------------------------------
// ProcessRunner

namespace ProcessRunner {
namespace {

const KlemvoLogger &logger()
{
    return KlemvoLogger::process();
}

// A file descriptor that closes itself.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~Descriptor() { reset(); }
    int get() const { return fd_; }
    void reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

struct Pipe {
    Descriptor read;
    Descriptor write;
};

Pipe makePipe()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        const int error = errno;
        throw ProcessLaunchError(QStringLiteral("无法创建管道：%1（errno %2）")
                                     .arg(QString::fromLocal8Bit(std::strerror(error)))
                                     .arg(error)
                                     .toStdString());
    }
    return Pipe{Descriptor(fds[0]), Descriptor(fds[1])};
}

// Thread names are limited to 15 bytes on Linux; the kernel keeps the
// leading part ("ProcessRunner.p").
void nameReaderThread()
{
    ::prctl(PR_SET_NAME, "ProcessRunner.pipe", 0, 0, 0);
}

void readToEnd(int fd, QByteArray &into)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, n);
        } else if (n == 0) {
            return;
        } else if (errno != EINTR) {
            return;
        }
    }
}

void deliverLine(const QByteArray &line, const std::function<void(const QString &)> &onLine)
{
    if (line.isEmpty())
        return;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(line);
    if (decoder.hasError() || !onLine)
        return;
    try {
        onLine(text);
    } catch (...) {
        // A failing consumer must not leave the child blocked on a full pipe.
    }
}

// Hands each complete LF-terminated line to onLine; an unterminated tail at
// end of file is dropped, as a half-written progress line is worthless.
void readLines(int fd, const std::function<void(const QString &)> &onLine)
{
    QByteArray pending;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        pending.append(buffer, n);
        qsizetype start = 0;
        for (;;) {
            const qsizetype lf = pending.indexOf('\n', start);
            if (lf < 0)
                break;
            deliverLine(pending.mid(start, lf - start), onLine);
            start = lf + 1;
        }
        pending.remove(0, start);
    }
}

struct Spawned {
    pid_t pid = -1;
    Descriptor standardOutput;
    Descriptor standardError;
};

QString describeErrno(const char *what, const QString &executable, int error)
{
    return QStringLiteral("%1(\"%2\") 失败：%3（errno %4）")
        .arg(QLatin1String(what), executable, QString::fromLocal8Bit(std::strerror(error)))
        .arg(error);
}

[[noreturn]] void failLaunch(const QString &executable, const QStringList &arguments, const QString &reason)
{
    logger().log(KlemvoLogger::Level::error,
                 QStringLiteral("无法启动子进程：") + reason + QStringLiteral("\n命令：") +
                     commandLineText(executable, arguments));
    throw ProcessLaunchError(reason.toStdString());
}

// Children alive right now, so quitting can end them and wait for them.
struct LiveChildren {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::weak_ptr<ProcessControlHandle>> handles;
};

LiveChildren &liveChildren()
{
    // Never destroyed: worker threads may still reap children at exit.
    static auto *const children = new LiveChildren;
    return *children;
}

// Registers a child for the time it runs.
class LiveChild {
public:
    explicit LiveChild(const std::shared_ptr<ProcessControlHandle> &handle) : handle_(handle)
    {
        LiveChildren &children = liveChildren();
        std::lock_guard lock(children.mutex);
        children.handles.push_back(handle);
    }
    ~LiveChild()
    {
        LiveChildren &children = liveChildren();
        {
            std::lock_guard lock(children.mutex);
            std::erase_if(children.handles, [this](const std::weak_ptr<ProcessControlHandle> &entry) {
                const auto held = entry.lock();
                return !held || held == handle_;
            });
        }
        children.changed.notify_all();
    }
    LiveChild(const LiveChild &) = delete;
    LiveChild &operator=(const LiveChild &) = delete;

private:
    std::shared_ptr<ProcessControlHandle> handle_;
};

// Ends a child that outlives its time limit; the runner then reports it as
// killed by SIGKILL.
class TimeLimit {
public:
    TimeLimit(std::shared_ptr<ProcessControlHandle> handle, std::optional<std::chrono::milliseconds> limit)
    {
        if (!limit)
            return;
        watcher_ = std::thread([this, handle = std::move(handle), limit = *limit] {
            std::unique_lock lock(mutex_);
            if (!changed_.wait_for(lock, limit, [this] { return done_; }))
                handle->kill();
        });
    }
    ~TimeLimit()
    {
        if (!watcher_.joinable())
            return;
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        watcher_.join();
    }
    TimeLimit(const TimeLimit &) = delete;
    TimeLimit &operator=(const TimeLimit &) = delete;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    std::thread watcher_;
};

// Starts the executable directly (no shell, no PATH search) with stdin on
// /dev/null, so a child such as ffmpeg can never read the terminal, and
// stdout/stderr on two fresh pipes. The child gets SIGKILL when the thread
// that started it ends (that thread waits for it, so in practice: when
// Klemvo dies, even by kill -9), and starts with default signal
// dispositions and an empty mask, whatever the caller blocked or ignores.
//
// The child borrows this process's memory until it executes (vfork): a
// fork copies the page tables of the whole application and then makes
// every page the application writes fault once, which on a large process
// held each export up for a noticeable part of a second before ffmpeg even
// started. Borrowed memory asks the child to change nothing in it: it only
// makes system calls on values prepared here, and every signal stays
// blocked until its handlers are back to their defaults, so none of this
// process's handlers ever runs in the child.
Spawned spawn(const QString &executable, const QStringList &arguments)
{
    Pipe out;
    Pipe err;
    Pipe failure;
    try {
        out = makePipe();
        err = makePipe();
        failure = makePipe();
    } catch (const ProcessLaunchError &error) {
        failLaunch(executable, arguments, QString::fromStdString(error.what()));
    }

    const QByteArray path = QFile::encodeName(executable);
    std::vector<QByteArray> storage;
    storage.reserve(arguments.size() + 1);
    storage.push_back(path);
    for (const QString &argument : arguments)
        storage.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    argv.reserve(storage.size() + 1);
    for (QByteArray &item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);

    const pid_t parent = ::getpid();
    const int outWrite = out.write.get();
    const int errWrite = err.write.get();
    const int failureWrite = failure.write.get();
    char **const environment = environ;
    sigset_t everySignal;
    sigfillset(&everySignal);
    sigset_t callerMask;
    ::pthread_sigmask(SIG_SETMASK, &everySignal, &callerMask);
    const pid_t pid = ::vfork();
    if (pid != 0) {
        const int error = errno;
        ::pthread_sigmask(SIG_SETMASK, &callerMask, nullptr);
        if (pid < 0)
            failLaunch(executable, arguments, describeErrno("vfork", executable, error));
    }
    if (pid == 0) {
        // Only system calls from here to exec: the memory is this process's.
        auto fail = [failureWrite](int error) {
            [[maybe_unused]] const ssize_t written = ::write(failureWrite, &error, sizeof error);
            ::_exit(127);
        };
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0) != 0)
            fail(errno);
        // The parent may have died before the line above took effect.
        if (::getppid() != parent)
            ::_exit(127);
        restoreDefaultSignalsInChild();
        const int nullInput = ::open("/dev/null", O_RDONLY);
        if (nullInput < 0)
            fail(errno);
        if (::dup2(nullInput, STDIN_FILENO) < 0 || ::dup2(outWrite, STDOUT_FILENO) < 0
            || ::dup2(errWrite, STDERR_FILENO) < 0)
            fail(errno);
        // A descriptor some library opened without O_CLOEXEC (say, another
        // child's pipe) must not keep a long-lived child holding it open;
        // the failure pipe closes itself on exec.
        if (failureWrite > STDERR_FILENO + 1)
            ::close_range(STDERR_FILENO + 1, static_cast<unsigned>(failureWrite - 1), 0);
        ::close_range(static_cast<unsigned>(std::max(failureWrite, STDERR_FILENO) + 1), ~0U, 0);
        ::execve(path.constData(), argv.data(), environment);
        fail(errno);
    }

    // The write end must be closed here, so a successful exec reads as end of file.
    failure.write.reset();
    int childError = 0;
    ssize_t got = 0;
    do {
        got = ::read(failure.read.get(), &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    if (got == sizeof childError) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        failLaunch(executable, arguments, describeErrno("execve", executable, childError));
    }

    Spawned spawned;
    spawned.pid = pid;
    spawned.standardOutput = std::move(out.read);
    spawned.standardError = std::move(err.read);
    // The parent's write ends close when `out`/`err` go out of scope, so the
    // readers see end of file once the child (and its heirs) close theirs.
    return spawned;
}

struct Exit {
    int code = 0;
    bool bySignal = false;
};

// Waits for the child to end without reaping it, tells the handle, then
// reaps: between the two the pid cannot be reused, so a concurrent pause or
// cancel never signals a stranger.
Exit waitForExit(pid_t pid, ProcessControlHandle *handle)
{
    if (handle) {
        siginfo_t info;
        std::memset(&info, 0, sizeof info);
        while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
        }
        handle->markFinished();
    }
    int status = 0;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, 0);
        if (r == pid)
            break;
        if (r < 0 && errno != EINTR)
            return Exit{-1, false};
    }
    if (WIFSIGNALED(status))
        return Exit{WTERMSIG(status), true};
    if (WIFEXITED(status))
        return Exit{WEXITSTATUS(status), false};
    return Exit{-1, false};
}

QString lastPathComponent(const QString &executable)
{
    const QString name = QFileInfo(executable).fileName();
    return name.isEmpty() ? QStringLiteral("?") : name;
}

void logLaunch(pid_t pid, const QString &executable, const QStringList &arguments)
{
    logger().log(KlemvoLogger::Level::info,
                 QStringLiteral("启动 pid=%1 ").arg(pid) + commandLineText(executable, arguments));
}

void logFinish(pid_t pid, const QString &executable, const QStringList &arguments, const Exit &exit,
               qint64 stdoutByteCount, const QByteArray &standardError, bool streaming,
               std::chrono::steady_clock::time_point launchedAt, bool cancelled,
               KlemvoLogger::Level failureLevel = KlemvoLogger::Level::error)
{
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - launchedAt).count();
    const QString status = exit.bySignal ? QStringLiteral("被信号 %1 结束").arg(exit.code)
                                         : QStringLiteral("退出码 %1").arg(exit.code);
    const QString finish = QStringLiteral("结束 pid=%1 %2 %3，耗时 %4 秒，stdout %5 字节，stderr %6 字节")
                               .arg(pid)
                               .arg(lastPathComponent(executable), status)
                               .arg(QString::asprintf("%.2f", elapsed))
                               .arg(stdoutByteCount)
                               .arg(standardError.size());
    if (cancelled && (exit.code != 0 || exit.bySignal)) {
        // Ended because someone asked: no failure.
        logger().log(KlemvoLogger::Level::info, finish + QStringLiteral("（已按请求取消）"));
    } else if (exit.code != 0 || exit.bySignal) {
        logger().log(failureLevel,
                     finish + QStringLiteral("\n命令：") + commandLineText(executable, arguments) +
                         QStringLiteral("\nstderr 末尾：\n") + stderrTail(standardError, 80));
    } else if (streaming && !standardError.isEmpty()) {
        logger().log(KlemvoLogger::Level::info,
                     finish + QStringLiteral("\nstderr 末尾：\n") + stderrTail(standardError, 20));
    } else {
        logger().log(KlemvoLogger::Level::info, finish);
    }
}

} // namespace

std::optional<QString> toolPath(const QString &name)
{
    if (QCoreApplication::instance()) {
        const QString bundled = QCoreApplication::applicationDirPath() + QStringLiteral("/bin/") + name;
        if (QFileInfo(bundled).isFile())
            return bundled;
    }
    const QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        return std::nullopt;
    return found;
}

std::optional<QString> ffmpegPath()
{
    return toolPath(QStringLiteral("ffmpeg"));
}

std::optional<QString> ffprobePath()
{
    return toolPath(QStringLiteral("ffprobe"));
}

ProcessResult run(const QString &executable, const QStringList &arguments, KlemvoLogger::Level failureLevel)
{
    return run(executable, arguments, std::nullopt, failureLevel);
}

ProcessResult run(const QString &executable, const QStringList &arguments,
                  std::optional<std::chrono::milliseconds> timeLimit, KlemvoLogger::Level failureLevel)
{
    Spawned child = spawn(executable, arguments);
    const auto launchedAt = std::chrono::steady_clock::now();
    logLaunch(child.pid, executable, arguments);
    auto handle = std::make_shared<ProcessControlHandle>(child.pid);
    const LiveChild live(handle);
    const TimeLimit limit(handle, timeLimit);

    ProcessResult result;
    std::thread outReader([&] {
        nameReaderThread();
        readToEnd(child.standardOutput.get(), result.standardOutput);
    });
    std::thread errReader([&] {
        nameReaderThread();
        readToEnd(child.standardError.get(), result.standardError);
    });

    const Exit exit = waitForExit(child.pid, handle.get());
    outReader.join();
    errReader.join();

    result.exitCode = exit.code;
    result.endedBySignal = exit.bySignal;
    logFinish(child.pid, executable, arguments, exit, result.standardOutput.size(), result.standardError,
              false, launchedAt, handle->wasCancelled(), failureLevel);
    return result;
}

ProcessResult runStreaming(const QString &executable, const QStringList &arguments,
                           const std::function<void(std::shared_ptr<TranscodeControlHandle>)> &onLaunch,
                           const std::function<void(const QString &)> &onOutputLine)
{
    Spawned child = spawn(executable, arguments);
    const auto launchedAt = std::chrono::steady_clock::now();
    logLaunch(child.pid, executable, arguments);

    auto handle = std::make_shared<ProcessControlHandle>(child.pid);
    const LiveChild live(handle);
    if (onLaunch) {
        try {
            onLaunch(handle);
        } catch (...) {
            // Nobody will read the pipes or cancel the child: end it and
            // leave no zombie behind before passing the failure on.
            ::kill(child.pid, SIGKILL);
            ::kill(child.pid, SIGCONT);
            waitForExit(child.pid, handle.get());
            throw;
        }
    }

    ProcessResult result;
    std::thread errReader([&] {
        nameReaderThread();
        readToEnd(child.standardError.get(), result.standardError);
    });
    std::thread outReader([&] {
        nameReaderThread();
        readLines(child.standardOutput.get(), onOutputLine);
    });

    const Exit exit = waitForExit(child.pid, handle.get());
    errReader.join();
    outReader.join();

    result.exitCode = exit.code;
    result.endedBySignal = exit.bySignal;
    logFinish(child.pid, executable, arguments, exit, 0, result.standardError, true, launchedAt,
              handle->wasCancelled());
    return result;
}

void cancelAll()
{
    std::vector<std::shared_ptr<ProcessControlHandle>> running;
    {
        LiveChildren &children = liveChildren();
        std::lock_guard lock(children.mutex);
        for (const auto &entry : children.handles) {
            if (auto handle = entry.lock())
                running.push_back(std::move(handle));
        }
    }
    for (const auto &handle : running)
        handle->cancel();
}

bool waitForAll(std::chrono::milliseconds timeLimit)
{
    LiveChildren &children = liveChildren();
    std::unique_lock lock(children.mutex);
    return children.changed.wait_for(lock, timeLimit, [&] {
        return std::none_of(children.handles.begin(), children.handles.end(),
                            [](const std::weak_ptr<ProcessControlHandle> &entry) { return !entry.expired(); });
    });
}

int runningCount()
{
    LiveChildren &children = liveChildren();
    std::lock_guard lock(children.mutex);
    return int(std::count_if(children.handles.begin(), children.handles.end(),
                             [](const std::weak_ptr<ProcessControlHandle> &entry) { return !entry.expired(); }));
}

QString commandLineText(const QString &executable, const QStringList &arguments)
{
    auto quoted = [](const QString &element) -> QString {
        static const QString special = QStringLiteral(" '\"\\\n");
        bool plain = !element.isEmpty();
        for (QChar c : element) {
            if (special.contains(c)) {
                plain = false;
                break;
            }
        }
        if (plain)
            return element;
        QString escaped = element;
        escaped.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
        return QLatin1Char('\'') + escaped + QLatin1Char('\'');
    };
    QString text = executable;
    for (const QString &argument : arguments)
        text += QLatin1Char(' ') + quoted(argument);
    return text;
}

QString stderrTail(const QByteArray &standardError, int maxLines)
{
    const int limit = std::max(0, maxLines);
    const QString text = QString::fromUtf8(standardError);
    const QStringList pieces = text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    const qsizetype keep = std::min<qsizetype>(limit, pieces.size());
    const QString tail = pieces.mid(pieces.size() - keep).join(QLatin1Char('\n')).trimmed();
    if (pieces.size() > limit)
        return QStringLiteral("……（前面省略 %1 行）\n").arg(pieces.size() - limit) + tail;
    return tail;
}

} // namespace ProcessRunner
