#include "services/ProcessRunner.h"

#include "services/KlemvoLogger.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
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

// Starts the executable directly (no shell, no PATH search) with stdin on
// /dev/null, so a child such as ffmpeg can never read the terminal, and
// stdout/stderr on two fresh pipes.
Spawned spawn(const QString &executable, const QStringList &arguments)
{
    Pipe out;
    Pipe err;
    try {
        out = makePipe();
        err = makePipe();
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

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write.get(), STDERR_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // A descriptor some library opened without O_CLOEXEC (say, another
    // child's pipe) must not keep a long-lived child holding it open.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif

    // The child starts with default dispositions and an empty mask, whatever
    // the calling thread has blocked or the application ignores (SIGPIPE).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t everything;
    sigfillset(&everything);
    sigset_t nothing;
    sigemptyset(&nothing);
    posix_spawnattr_setsigdefault(&attributes, &everything);
    posix_spawnattr_setsigmask(&attributes, &nothing);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    const int result = ::posix_spawn(&pid, path.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);

    if (result != 0)
        failLaunch(executable, arguments, describeErrno("posix_spawn", executable, result));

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
               std::chrono::steady_clock::time_point launchedAt,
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
    if (exit.code != 0 || exit.bySignal) {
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
    Spawned child = spawn(executable, arguments);
    const auto launchedAt = std::chrono::steady_clock::now();
    logLaunch(child.pid, executable, arguments);

    ProcessResult result;
    std::thread outReader([&] {
        nameReaderThread();
        readToEnd(child.standardOutput.get(), result.standardOutput);
    });
    std::thread errReader([&] {
        nameReaderThread();
        readToEnd(child.standardError.get(), result.standardError);
    });

    const Exit exit = waitForExit(child.pid, nullptr);
    outReader.join();
    errReader.join();

    result.exitCode = exit.code;
    result.endedBySignal = exit.bySignal;
    logFinish(child.pid, executable, arguments, exit, result.standardOutput.size(), result.standardError,
              false, launchedAt, failureLevel);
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
    logFinish(child.pid, executable, arguments, exit, 0, result.standardError, true, launchedAt);
    return result;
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
