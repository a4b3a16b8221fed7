/*
 * Runs a bounded set of helper processes over socket pairs and passes each file to be probed to
 * one of them. report() gets a helper from acquire(), which reuses an idle one or forks a new one
 * in start(), then sends the path and reads the framed reply. A helper that answered goes back
 * through release(); otherwise retire() kills and reaps it. The idle and running lists are shared
 * under one mutex, and a condition variable wakes callers when a helper or a slot comes free.
 */
#include "media/ProbeHelperPool.h"

#include "media/ProbeHelperWire.h"
#include "media/TranscodeError.h"
#include "services/ChildSignals.h"
#include "services/KlemvoLogger.h"
#include "services/Localization.h"
#include "services/UsableProcessors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// A plain handle with no destructor: copies share one process and one descriptor, so whoever holds
// a helper has to hand it to release(), retire() or stopHelper().
struct ProbeHelperPool::Helper {
    pid_t pid = -1;
    int fd = -1; // our end of the helper's standard input and output
};

// The mutex guards both lists. A helper in `idle` also has its pid in `running`, whose size is
// what acquire() holds against maxHelpers.
struct ProbeHelperPool::State {
    mutable std::mutex mutex;
    std::condition_variable helperFreed;
    std::vector<Helper> idle;
    // An entry of -1 is a slot reserved by acquire() for a helper that is still starting.
    std::vector<pid_t> running; // idle and busy
};

namespace {

using Clock = std::chrono::steady_clock;

const KlemvoLogger &logger()
{
    return KlemvoLogger::process();
}

// Decodes a waitpid() status for the log: on Linux 9 gives "signal 9" and 256 gives "exit code 1".
QString describeStatus(int status)
{
    if (WIFSIGNALED(status))
        return QStringLiteral("signal %1").arg(WTERMSIG(status));
    if (WIFEXITED(status))
        return QStringLiteral("exit code %1").arg(WEXITSTATUS(status));
    return QStringLiteral("status %1").arg(status);
}

// Kills and reaps the helper; the status it ended with (its own crash wins
// over our kill, which a dead process never receives).
int stopHelper(pid_t pid, int fd)
{
    // The pid must be a child not yet reaped, since after reaping the number may belong to another
    // process.
    if (fd >= 0)
        ::close(fd);
    ::kill(pid, SIGKILL);
    int status = 0;
    // Blocks until the child is gone; without this wait it would stay behind as a zombie.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Never negative, because poll() takes a negative timeout as "wait forever": a deadline 250 ms in
// the past gives 0, which only checks the descriptor. The upper bound of 3,600,000 keeps the value
// within an int.
int remainingMilliseconds(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::clamp<long long>(left, 0, 1000 * 60 * 60));
}

// Only `answered` leaves the stream in step and the helper fit for another file; it includes a
// well-formed "error" reply. `ended` covers a closed stream as well as a socket error.
enum class Exchange { answered, ended, timedOut, garbled };

// `failure` is written only when false is returned. The deadline covers the whole frame, since the
// time left is worked out anew before each wait.
bool sendAll(int fd, const std::string &bytes, Clock::time_point deadline, Exchange &failure)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        pollfd waiting{fd, POLLOUT, 0};
        const int ready = ::poll(&waiting, 1, remainingMilliseconds(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            failure = Exchange::timedOut;
            return false;
        }
        // MSG_NOSIGNAL turns a write to a dead helper into an EPIPE error instead of a SIGPIPE
        // that could end Klemvo. MSG_DONTWAIT keeps the waiting in poll(), where the deadline
        // applies, even if the socket takes only part of the bytes.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0) {
            failure = Exchange::ended;
            return false;
        }
        sent += size_t(n);
    }
    return true;
}

// Reads until `wanted` returns true on what arrived, the helper closes its
// end, or the deadline passes.
class ReplyReader {
public:
    explicit ReplyReader(int fd) : fd_(fd) {}

    Exchange read(Clock::time_point deadline, ProbeHelperWire::ReplyHeader &header, QByteArray &payload)
    {
        std::optional<size_t> headerEnd;
        // The header may arrive in pieces or together with part of the report. Without a newline
        // the buffer may grow only a little past the limit before the stream is given up.
        while (!(headerEnd = newlineIndex())) {
            if (size_t(buffer_.size()) > ProbeHelperWire::maxHeaderLength)
                return Exchange::garbled;
            if (const std::optional<Exchange> failure = fill(deadline))
                return *failure;
        }
        const std::optional<ProbeHelperWire::ReplyHeader> parsed =
            ProbeHelperWire::parseReplyHeader(std::string_view(buffer_.constData(), *headerEnd));
        if (!parsed)
            return Exchange::garbled;
        header = *parsed;
        // Drops the header and its newline and keeps what came after: for "ok 5\nhello" the
        // newline is at index 4, so 5 bytes go and the 5 of the payload stay.
        buffer_.remove(0, qsizetype(*headerEnd + 1));
        buffer_.reserve(qsizetype(header.length));
        while (size_t(buffer_.size()) < header.length) {
            if (const std::optional<Exchange> failure = fill(deadline))
                return *failure;
        }
        if (size_t(buffer_.size()) != header.length)
            return Exchange::garbled; // more than one reply to one request
        payload = std::move(buffer_);
        return Exchange::answered;
    }

private:
    int fd_;
    QByteArray buffer_;

    std::optional<size_t> newlineIndex() const
    {
        const qsizetype at = buffer_.indexOf('\n');
        return at < 0 ? std::nullopt : std::optional<size_t>(size_t(at));
    }

    // An empty result means "look again", not that bytes arrived: an interrupted call also ends up
    // here, and the loops in read() then test their condition and the deadline once more.
    std::optional<Exchange> fill(Clock::time_point deadline)
    {
        pollfd waiting{fd_, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, remainingMilliseconds(deadline));
        if (ready < 0)
            return errno == EINTR ? std::nullopt : std::optional(Exchange::ended);
        if (ready == 0)
            return Exchange::timedOut;
        char chunk[65536];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0)
            return (errno == EINTR || errno == EAGAIN) ? std::nullopt : std::optional(Exchange::ended);
        // End of file comes only after the bytes already sent have been read, so a reply finished
        // just before the helper exits still counts.
        if (n == 0)
            return Exchange::ended;
        buffer_.append(chunk, qsizetype(n));
        return std::nullopt;
    }
};

// Whether an idle helper is still there: it never writes unasked, so its
// end being readable means it closed it (it ended) or the stream is off.
bool idleHelperIsAlive(int fd)
{
    pollfd waiting{fd, POLLIN, 0};
    // A zero timeout makes this a check without waiting. A hang-up is reported even though only
    // POLLIN is asked for, and a failed poll() counts as not alive too.
    return ::poll(&waiting, 1, 0) == 0;
}

} // namespace

ProbeHelperPool::ProbeHelperPool(Settings settings)
    : settings_(std::move(settings)), state_(std::make_unique<State>())
{
    // With a limit of zero the condition in acquire() could never become true and the first caller
    // would wait forever. No process is started until a report is asked for.
    settings_.maxHelpers = std::max(1, settings_.maxHelpers);
}

ProbeHelperPool::~ProbeHelperPool()
{
    std::lock_guard lock(state_->mutex);
    for (const Helper &helper : state_->idle)
        stopHelper(helper.pid, helper.fd);
}

std::optional<QString> ProbeHelperPool::helperPath()
{
    const QString name = QStringLiteral(KLEMVO_PROBE_HELPER_NAME);
    QStringList candidates;
    // applicationDirPath() needs the application object, so without one only the build path is
    // tried.
    if (QCoreApplication::instance()) {
        const QString applicationFolder = QCoreApplication::applicationDirPath();
        candidates << applicationFolder + QStringLiteral("/bin/") + name
                   << QDir::cleanPath(applicationFolder + QStringLiteral("/../")
                                      + QStringLiteral(KLEMVO_PROBE_HELPER_INSTALLED_DIR))
                          + QLatin1Char('/') + name;
    }
    candidates << QStringLiteral(KLEMVO_PROBE_HELPER_BUILD_PATH);
    for (const QString &candidate : candidates) {
        const QFileInfo info(candidate);
        // The first match wins; the file test passes over a folder, which may carry the executable
        // bit as well.
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return std::nullopt;
}

ProbeHelperPool *ProbeHelperPool::shared()
{
    // Never destroyed: a probe may still be running while the program ends;
    // the helpers end on their own when their input closes with Klemvo.
    static ProbeHelperPool *const pool = []() -> ProbeHelperPool * {
        // Looked up once per run, and a null result is kept too: a helper installed later is not
        // noticed until the next start.
        const std::optional<QString> path = helperPath();
        if (!path)
            return nullptr;
        Settings settings;
        settings.executable = *path;
        // One helper per usable processor within these bounds: 2 processors give 2 helpers, 16
        // give 4.
        settings.maxHelpers = std::clamp(UsableProcessors::count(), 1, 4);
        return new ProbeHelperPool(settings);
    }();
    return pool;
}

// Forks and executes one helper and returns only once exec is known to have succeeded; any failure
// is thrown as ProcessLaunchError with its descriptors closed. It does not touch the shared lists,
// so acquire() can call it without the lock.
ProbeHelperPool::Helper ProbeHelperPool::start()
{
    const QByteArray path = QFile::encodeName(settings_.executable);
    const auto launchFailure = [&](const char *what, int error) {
        return ProcessLaunchError(QStringLiteral("%1 %2: %3")
                                      .arg(QLatin1String(what), settings_.executable,
                                           QString::fromLocal8Bit(std::strerror(error)))
                                      .toStdString());
    };

    // Everything the child touches is made before fork: between fork and
    // exec it may only make async-signal-safe calls.
    std::vector<QByteArray> extra;
    for (const QString &entry : settings_.extraEnvironment)
        extra.push_back(entry.toLocal8Bit());
    // Holds bare pointers into `environ` and `extra`, so `extra` must stay alive and unchanged
    // until the child has called execve.
    std::vector<char *> environment;
    for (char **entry = environ; *entry; ++entry)
        environment.push_back(*entry);
    for (QByteArray &entry : extra)
        environment.push_back(entry.data());
    environment.push_back(nullptr);
    char *argv[] = {const_cast<char *>(path.constData()), nullptr};

    int sockets[2];
    // One socket serves both directions. Close-on-exec keeps our end out of other children; a copy
    // held there would stop this helper from seeing its input close.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        throw launchFailure("socketpair", errno);
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int failurePipe[2];
    if (devNull < 0 || ::pipe2(failurePipe, O_CLOEXEC) != 0) {
        // Saved first, because the close() calls may overwrite errno.
        const int error = errno;
        ::close(sockets[0]);
        ::close(sockets[1]);
        if (devNull >= 0)
            ::close(devNull);
        throw launchFailure("pipe", error);
    }

    const pid_t pid = ::fork();
    if (pid == 0) {
        int childEnd = sockets[1];
        // If Klemvo runs with a standard stream closed, the socket may itself be descriptor 0, 1
        // or 2. dup2() onto the same number would leave close-on-exec set, so it is first moved to
        // 3 or above.
        if (childEnd <= STDERR_FILENO)
            childEnd = ::fcntl(childEnd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        int error = 0;
        // The copies made by dup2() do not inherit close-on-exec, which is how these descriptors
        // outlive exec while the originals close.
        if (childEnd < 0 || ::dup2(childEnd, STDIN_FILENO) < 0 || ::dup2(childEnd, STDOUT_FILENO) < 0
            || ::dup2(devNull, STDERR_FILENO) < 0) {
            error = errno;
        } else {
            // Ignored signals stay ignored across execve, so this has to come before it.
            restoreDefaultSignalsInChild();
            ::execve(argv[0], argv, environment.data());
            error = errno;
        }
        // Reached only when exec did not happen. _exit() skips the exit handlers and buffered
        // output copied from the parent, which exit() would run a second time.
        [[maybe_unused]] const ssize_t written = ::write(failurePipe[1], &error, sizeof error);
        ::_exit(127);
    }
    // The parent must drop its copies of the child's ends: with sockets[1] open a helper's death
    // would not show as end of file, and with failurePipe[1] open the read below would never end.
    const int forkError = errno;
    ::close(sockets[1]);
    ::close(devNull);
    ::close(failurePipe[1]);
    if (pid < 0) {
        ::close(sockets[0]);
        ::close(failurePipe[0]);
        throw launchFailure("fork", forkError);
    }
    // End of file here means exec succeeded (the pipe closed itself).
    int childError = 0;
    ssize_t n;
    do {
        n = ::read(failurePipe[0], &childError, sizeof childError);
    } while (n < 0 && errno == EINTR);
    ::close(failurePipe[0]);
    if (n > 0) {
        // The child did fork and has to be reaped although it never became a helper.
        stopHelper(pid, sockets[0]);
        throw launchFailure("execve", childError);
    }
    logger().log(KlemvoLogger::Level::info, QStringLiteral("探测助手已启动 pid=%1").arg(pid));
    return Helper{pid, sockets[0]};
}

// Returns a helper that belongs to the caller alone, waiting while all slots are taken. The caller
// owes a release() or a retire(), or the slot is lost for good.
ProbeHelperPool::Helper ProbeHelperPool::acquire()
{
    {
        std::unique_lock lock(state_->mutex);
        state_->helperFreed.wait(lock, [&] {
            return !state_->idle.empty() || int(state_->running.size()) < settings_.maxHelpers;
        });
        if (!state_->idle.empty()) {
            const Helper helper = state_->idle.back();
            state_->idle.pop_back();
            if (idleHelperIsAlive(helper.fd))
                return helper;
            // Ended while idle (killed from outside): replaced, and no file
            // is blamed for it.
            const int status = stopHelper(helper.pid, helper.fd);
            // Frees the dead helper's slot, which the reservation below takes again, so the count
            // stays the same and no waiting caller needs waking.
            std::erase(state_->running, helper.pid);
            logger().log(KlemvoLogger::Level::warn,
                         QStringLiteral("探测助手 pid=%1 空闲时结束（%2），重新启动").arg(helper.pid).arg(describeStatus(status)));
        }
        // Counted before the start so that no other caller overshoots.
        state_->running.push_back(-1);
    }
    try {
        const Helper helper = start();
        // Several starts may be under way at once, but their -1 entries are interchangeable, so
        // filling the first one found is enough.
        std::lock_guard lock(state_->mutex);
        *std::find(state_->running.begin(), state_->running.end(), -1) = helper.pid;
        return helper;
    } catch (...) {
        {
            std::lock_guard lock(state_->mutex);
            state_->running.erase(std::find(state_->running.begin(), state_->running.end(), -1));
        }
        // Giving the reservation back opens a slot; without this wake-up a waiting caller could
        // sleep on although it may now start a helper.
        state_->helperFreed.notify_one();
        throw;
    }
}

void ProbeHelperPool::release(Helper helper)
{
    {
        std::lock_guard lock(state_->mutex);
        state_->idle.push_back(helper);
    }
    state_->helperFreed.notify_one();
}

int ProbeHelperPool::retire(Helper helper)
{
    // Off the list before it is reaped, so that stopAll() never signals a
    // process id the system may already have handed to another process.
    {
        std::lock_guard lock(state_->mutex);
        std::erase(state_->running, helper.pid);
    }
    // Done outside the lock, so that other callers are not held up while the process ends.
    const int status = stopHelper(helper.pid, helper.fd);
    state_->helperFreed.notify_one();
    return status;
}

QByteArray ProbeHelperPool::report(const QString &absolutePath)
{
    const Helper helper = acquire();
    // Taken after acquire(), so time spent waiting for a helper does not count against the file.
    const Clock::time_point deadline = Clock::now() + settings_.timeLimit;
    const QByteArray encodedPath = QFile::encodeName(absolutePath);

    // sendAll() replaces this value only when it fails, and in that case no reply is read.
    Exchange outcome = Exchange::answered;
    ProbeHelperWire::ReplyHeader header;
    QByteArray payload;
    if (sendAll(helper.fd, ProbeHelperWire::requestFrame(std::string_view(encodedPath.constData(), size_t(encodedPath.size()))),
                deadline, outcome)) {
        ReplyReader reader(helper.fd);
        outcome = reader.read(deadline, header, payload);
    }

    if (outcome == Exchange::answered) {
        // Given back before the reply is judged: a file the helper could not read leaves the
        // helper itself in order, and the throws below must not keep its slot.
        release(helper);
        if (!header.ok) {
            // The libraries' reason is English and technical: it goes to the
            // log; the user sees the same error an ffprobe run gave.
            logger().log(KlemvoLogger::Level::info,
                         QStringLiteral("探测助手无法读取 %1：%2").arg(absolutePath, QString::fromUtf8(payload)));
            throw TranscodeError::ffmpegFailed({});
        }
        if (payload.isEmpty()) {
            logger().log(KlemvoLogger::Level::warn, QStringLiteral("探测助手对 %1 给出了空的报告").arg(absolutePath));
            throw TranscodeError::ffmpegFailed(localizedMessage("媒体探测程序给出了空的结果"));
        }
        return payload;
    }

    // Comes before the messages because they need the exit status. A helper that was still alive
    // until now reports our own SIGKILL.
    const int status = retire(helper);
    QString cause;
    switch (outcome) {
    case Exchange::timedOut:
        // Divided as floating point, so a limit of 1500 ms reads 1.5.
        cause = QStringLiteral("超过 %1 秒没有回答").arg(settings_.timeLimit.count() / 1000.0);
        break;
    case Exchange::garbled:
        cause = QStringLiteral("回答无法识别（%1）").arg(describeStatus(status));
        break;
    default:
        cause = QStringLiteral("意外结束（%1）").arg(describeStatus(status));
        break;
    }
    logger().log(KlemvoLogger::Level::warn,
                 QStringLiteral("探测助手 pid=%1 读取 %2 时%3").arg(helper.pid).arg(absolutePath, cause));
    switch (outcome) {
    case Exchange::timedOut:
        throw ProbeHelperFailure(
            localizedMessageFormat("媒体探测程序读取这个文件超过 %1$@ 秒没有结果",
                                   {verbatimMessage(QString::number(settings_.timeLimit.count() / 1000.0))}));
    case Exchange::garbled:
        throw TranscodeError::ffmpegFailed(localizedMessage("媒体探测程序的回答无法识别"));
    default:
        break;
    }
    // Killed by our own stopAll() (quitting) or from outside, or crashed.
    if (WIFSIGNALED(status))
        throw ProbeHelperFailure(localizedMessageFormat("媒体探测程序读取这个文件时意外终止（信号 %1$@）",
                                                        {verbatimMessage(QString::number(WTERMSIG(status)))}));
    throw ProbeHelperFailure(
        localizedMessageFormat("媒体探测程序没有给出结果就退出了（退出码 %1$@）",
                               {verbatimMessage(QString::number(WIFEXITED(status) ? WEXITSTATUS(status) : status))}));
}

void ProbeHelperPool::stopAll()
{
    // Swapped out under the lock and stopped after it, so that reaping does not block others.
    // Their pids leave `running` first, and the loop below then signals busy helpers only.
    std::vector<Helper> idle;
    {
        std::lock_guard lock(state_->mutex);
        idle.swap(state_->idle);
        for (const Helper &helper : idle)
            std::erase(state_->running, helper.pid);
        // Busy helpers are reaped by the caller waiting on them, which sees
        // their end as the file's failure.
        for (const pid_t pid : state_->running) {
            // Skips reserved slots: kill(-1) would signal every process the user is allowed to
            // signal.
            if (pid > 0)
                ::kill(pid, SIGKILL);
        }
    }
    for (const Helper &helper : idle)
        stopHelper(helper.pid, helper.fd);
    // Several slots may have opened at once, so one wake-up would not do.
    state_->helperFreed.notify_all();
}

QList<qint64> ProbeHelperPool::processIds() const
{
    std::lock_guard lock(state_->mutex);
    QList<qint64> ids;
    for (const pid_t pid : state_->running) {
        // Leaves out helpers still starting, so the list can be shorter than the number of slots
        // taken.
        if (pid > 0)
            ids << pid;
    }
    return ids;
}
