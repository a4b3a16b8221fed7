/*
 * Turns log calls from any thread into lines of one file per local day. Callers queue closures
 * through runOnQueue, and a single worker runs them in order, so the state in FileState needs no
 * lock; only the queue and the stop flag are guarded by the mutex. Each line passes through
 * writeLine, which opens the file for the line's own day, applies the daily size limit and writes.
 * Calls that must see the result wait for their closure to finish. The shared instance also
 * publishes its open descriptor for the fatal-signal handler.
 */
#include "services/DiagnosticLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <future>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

std::atomic<int> DiagnosticLog::crashDescriptor{-1};

// The open day file; touched only on the worker thread.
struct DiagnosticLog::FileState {
    int fd = -1;
    QString currentDay;
    qint64 currentBytes = 0;
    bool overflowNoticeWritten = false;
};

namespace {

constexpr qint64 millisecondsPerSecond = 1000;

struct LocalTime {
    struct tm fields {};
    int milliseconds = 0;
};

LocalTime localTime(qint64 epochMilliseconds)
{
    qint64 seconds = epochMilliseconds / millisecondsPerSecond;
    qint64 remainder = epochMilliseconds % millisecondsPerSecond;
    // Division rounds toward zero, so times before 1970 need a borrow: -1 ms gives second 0 and
    // remainder -1, which becomes second -1 and 999 ms.
    if (remainder < 0) {
        remainder += millisecondsPerSecond;
        --seconds;
    }
    LocalTime result;
    const time_t t = static_cast<time_t>(seconds);
    localtime_r(&t, &result.fields);
    result.milliseconds = static_cast<int>(remainder);
    return result;
}

// Creates `path` and any missing parents as private folders, and narrows an
// existing log folder of ours that others could read.
void makePrivateDirectory(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // Starts at 1 to skip the leading slash: "/a/b" makes "/a" here and "/a/b" after the loop.
    // Results are ignored because an existing folder is the normal case; a real failure shows when
    // the day file cannot be opened.
    for (qsizetype i = 1; i < encoded.size(); ++i) {
        if (encoded.at(i) == '/')
            ::mkdir(encoded.left(i).constData(), 0700);
    }
    ::mkdir(encoded.constData(), 0700);
    // lstat does not follow a symbolic link, so the mode is changed only on a real folder that
    // this user owns. Parent folders that already existed keep their mode.
    struct stat info;
    if (::lstat(encoded.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & 077) != 0)
        ::chmod(encoded.constData(), 0700);
}

QString privateTemporaryDirectory()
{
    // mkdtemp replaces the six X characters in this buffer and creates the folder with mode 0700,
    // so each call yields a new folder.
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/Klemvo-Logs-XXXXXX"));
    if (::mkdtemp(pattern.data()))
        return QFile::decodeName(pattern);
    return {};
}

} // namespace

QByteArray DiagnosticLog::formatTimestamp(qint64 epochMilliseconds)
{
    const LocalTime t = localTime(epochMilliseconds);
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d",
                                t.fields.tm_year + 1900, t.fields.tm_mon + 1, t.fields.tm_mday, t.fields.tm_hour,
                                t.fields.tm_min, t.fields.tm_sec, t.milliseconds);
    // snprintf returns the length it wanted, or a negative number on error; the clamp keeps the
    // size between 0 and 63, within what the buffer holds.
    return QByteArray(buffer, std::clamp(n, 0, int(sizeof buffer) - 1));
}

// Year first and zero padding make text order equal date order, which logFiles and prune rely on.
QByteArray DiagnosticLog::formatDay(qint64 epochMilliseconds)
{
    const LocalTime t = localTime(epochMilliseconds);
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", t.fields.tm_year + 1900,
                                t.fields.tm_mon + 1, t.fields.tm_mday);
    return QByteArray(buffer, std::clamp(n, 0, int(sizeof buffer) - 1));
}

QByteArray DiagnosticLog::formatLine(qint64 epochMilliseconds, const QString &threadLabel, KlemvoLogger::Level level,
                                     const QString &category, const QString &message)
{
    QByteArray body = message.toUtf8();
    // The indent marks continuation lines, so a line that starts with a time stamp begins a new
    // entry.
    body.replace('\n', QByteArrayLiteral("\n    "));
    QByteArray line;
    line.reserve(body.size() + category.size() + 48);
    line += formatTimestamp(epochMilliseconds);
    line += " [";
    line += KlemvoLogger::tag(level).toUtf8();
    line += "] [";
    line += category.toUtf8();
    line += "] (";
    line += threadLabel.toUtf8();
    line += ") ";
    line += body;
    line += '\n';
    return line;
}

QString DiagnosticLog::currentThreadLabel()
{
    // The process's first thread has the process id as its thread id.
    return static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid() ? QStringLiteral("main") : QStringLiteral("bg");
}

QString DiagnosticLog::defaultDirectory()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty())
        return data + QStringLiteral("/Klemvo/Logs");
    // The runtime folder is private to the user (Qt checks owner and mode).
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return runtime + QStringLiteral("/Klemvo/Logs");
    // This creates a folder as a side effect. shared() asks for the default only once, so one
    // folder serves the whole process.
    const QString temporary = privateTemporaryDirectory();
    if (!temporary.isEmpty())
        return temporary;
    return QDir::homePath() + QStringLiteral("/.local/share/Klemvo/Logs");
}

DiagnosticLog &DiagnosticLog::shared()
{
    // Never destroyed: lines may arrive from any thread until the very end.
    static DiagnosticLog *const instance = [] {
        auto *log = new DiagnosticLog(defaultDirectory());
        // The worker is already running, but it reads this flag only while handling a task, and
        // nobody can queue one before this initializer returns.
        log->publishesCrashDescriptor_ = true;
        return log;
    }();
    return *instance;
}

DiagnosticLog::DiagnosticLog(QString directory)
    : directory_(std::move(directory)),
      file_(std::make_unique<FileState>())
{
    // Started in the body, when the mutex, the queue and the flags that workerLoop uses have been
    // constructed.
    worker_ = std::thread([this] { workerLoop(); });
}

DiagnosticLog::~DiagnosticLog()
{
    {
        std::lock_guard lock(mutex_);
        // The worker leaves only when the queue is empty as well, so lines queued before this
        // point are still written.
        stopping_ = true;
    }
    cv_.notify_all();
    if (worker_.joinable())
        worker_.join();
    // With the worker joined, this thread may touch the file state itself.
    closeFile();
}

QString DiagnosticLog::dayFilePath(const QString &day) const
{
    return directory_ + QStringLiteral("/Klemvo-") + day + QStringLiteral(".log");
}

void DiagnosticLog::append(KlemvoLogger::Level level, const QString &category, const QString &message)
{
    appendAt(QDateTime::fromMSecsSinceEpoch(QDateTime::currentMSecsSinceEpoch()), currentThreadLabel(), level,
             category, message, false);
}

void DiagnosticLog::appendSynchronously(KlemvoLogger::Level level, const QString &category, const QString &message)
{
    appendAt(QDateTime::fromMSecsSinceEpoch(QDateTime::currentMSecsSinceEpoch()), currentThreadLabel(), level,
             category, message, true);
}

void DiagnosticLog::appendAt(const QDateTime &time, const QString &threadLabel, KlemvoLogger::Level level,
                             const QString &category, const QString &message, bool synchronously)
{
    const qint64 epoch = time.toMSecsSinceEpoch();
    // Everything is captured by value because a caller that does not wait may return before the
    // worker runs this. Write and sync share one task, so no other line comes between them.
    runOnQueue(
        [this, epoch, threadLabel, level, category, message, synchronously] {
            writeLine(epoch, threadLabel, level, category, message);
            if (synchronously)
                syncFile();
        },
        synchronously);
}

void DiagnosticLog::flush()
{
    // The queue is first in, first out, so lines queued earlier have been handled before this sync
    // runs.
    runOnQueue([this] { syncFile(); }, true);
}

// Lists the folder on the caller's thread without going through the queue; call flush() first if
// pending lines must be in the files.
QStringList DiagnosticLog::logFiles() const
{
    const QDir folder(directory_);
    QStringList names = folder.entryList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::NoSort);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString &name) {
                                   return !name.startsWith(QLatin1String("Klemvo-")) ||
                                          QFileInfo(name).suffix() != QLatin1String("log");
                               }),
                names.end());
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
    QStringList paths;
    paths.reserve(names.size());
    for (const QString &name : names)
        paths.append(folder.filePath(name));
    return paths;
}

void DiagnosticLog::pruneOldLogs(const QDateTime &now)
{
    const qint64 epoch = now.toMSecsSinceEpoch();
    // Running on the worker keeps pruning from overlapping a write or a change of day file.
    runOnQueue([this, epoch] { prune(epoch); }, true);
}

void DiagnosticLog::runOnQueue(std::function<void()> work, bool wait)
{
    if (std::this_thread::get_id() == worker_.get_id()) {
        // Waiting for ourselves would never end; the work is ours to do now.
        work();
        return;
    }
    if (!wait) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(work));
        }
        cv_.notify_one();
        return;
    }
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    {
        std::lock_guard lock(mutex_);
        // The references stay valid because the caller's frame is held by the wait below until
        // set_value, the task's last step.
        tasks_.push_back([&work, &done] {
            work();
            done.set_value();
        });
    }
    cv_.notify_one();
    finished.wait();
}

void DiagnosticLog::workerLoop()
{
    ::prctl(PR_SET_NAME, "DiagnosticLog", 0, 0, 0);
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            // Woken with nothing queued means stopping; a stop request with tasks left keeps the
            // loop going until they are done.
            if (tasks_.empty())
                return;
            // Taken out under the lock but run after its release, so callers can queue lines while
            // the disk is busy.
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        try {
            task();
        } catch (...) {
            // The writer never reports its own failures.
        }
    }
}

void DiagnosticLog::writeLine(qint64 epochMilliseconds, const QString &threadLabel, KlemvoLogger::Level level,
                              const QString &category, const QString &message)
{
    // The day comes from the line's own time, not the clock now, so a line stamped just before
    // midnight lands in the file of its day.
    openFile(epochMilliseconds);
    if (file_->fd < 0)
        return;
    // The size is checked before the line is added, so the last ordinary line may carry the file
    // past the limit. Warnings and above are written at any size.
    if (file_->currentBytes <= maxBytesPerDay || KlemvoLogger::isWarningOrAbove(level)) {
        writeBytes(formatLine(epochMilliseconds, threadLabel, level, category, message));
        return;
    }
    if (file_->overflowNoticeWritten)
        return;
    file_->overflowNoticeWritten = true;
    // Built by hand in the layout of formatLine; a change of format there must be repeated here.
    QByteArray notice = formatTimestamp(epochMilliseconds);
    notice += " [WARN ] [log] (";
    notice += threadLabel.toUtf8();
    notice += ") ";
    // The 40 matches maxBytesPerDay, 40 × 1024 × 1024 = 41,943,040; change both together.
    notice += QStringLiteral("今天的日志已超过 %1 MB，之后只记 WARN 及以上").arg(40).toUtf8();
    notice += '\n';
    writeBytes(notice);
}

void DiagnosticLog::openFile(qint64 epochMilliseconds)
{
    const QString day = QString::fromLatin1(formatDay(epochMilliseconds));
    // After a failed open the descriptor is still -1, so the next line tries again even on the
    // same day.
    if (day == file_->currentDay && file_->fd >= 0)
        return;
    closeFile();
    file_->currentDay = day;
    file_->overflowNoticeWritten = false;

    makePrivateDirectory(directory_);
    // O_APPEND sends each write to the current end, so the signal handler's direct writes to this
    // descriptor do not overwrite earlier lines. O_NOFOLLOW refuses a symbolic link in the file's
    // place.
    const QByteArray path = QFile::encodeName(dayFilePath(day));
    // O_NONBLOCK keeps a FIFO planted under the file's name from hanging the
    // writer; only a regular file is accepted below.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if ((info.st_mode & 077) != 0 && info.st_uid == ::geteuid())
        ::fchmod(fd, 0600);
    file_->fd = fd;
    // Starts from the size on disk, so after a restart on the same day the earlier bytes still
    // count toward the daily limit.
    file_->currentBytes = info.st_size;
    if (publishesCrashDescriptor_)
        crashDescriptor.store(fd);
}

void DiagnosticLog::closeFile()
{
    if (file_->fd < 0)
        return;
    // Unpublish first, so a crash handler never writes to a closed (or
    // reused) descriptor.
    if (publishesCrashDescriptor_)
        crashDescriptor.store(-1);
    ::close(file_->fd);
    file_->fd = -1;
}

void DiagnosticLog::writeBytes(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype remaining = bytes.size();
    while (remaining > 0) {
        const ssize_t n = ::write(file_->fd, data, static_cast<size_t>(remaining));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The line is lost; the next one reopens the file.
            closeFile();
            file_->currentDay.clear();
            return;
        }
        // write may take only part of the bytes; count what was taken and go on with the rest.
        file_->currentBytes += n;
        data += n;
        remaining -= n;
    }
}

void DiagnosticLog::syncFile()
{
    if (file_->fd >= 0)
        ::fsync(file_->fd);
}

void DiagnosticLog::prune(qint64 nowEpochMilliseconds)
{
    // Files strictly older than the cutoff day go. With now at noon on 2024-03-15 the cutoff is
    // 2024-03-01: the file of 02-29 is removed, that of 03-01 stays.
    const QString cutoff =
        QString::fromLatin1(formatDay(nowEpochMilliseconds - retentionSeconds * millisecondsPerSecond));
    for (const QString &path : logFiles()) {
        QString name = QFileInfo(path).fileName();
        name.chop(4); // ".log"
        const QString day = name.mid(7); // after "Klemvo-"
        if (QString::compare(day, cutoff, Qt::CaseSensitive) < 0)
            QFile::remove(path);
    }

    // Listed again because the age pass may have removed files. Sizes run parallel to the names,
    // so both lists must be taken from the front together.
    QStringList files = logFiles();
    QList<qint64> sizes;
    qint64 total = 0;
    for (const QString &path : files) {
        const QFileInfo info(path);
        const qint64 size = info.exists() ? info.size() : 0;
        sizes.append(size);
        total += size;
    }
    if (total <= maxFolderBytes)
        return;
    // Removes oldest first and spares the newest file even if it alone exceeds the limit. Files of
    // 60, 30 and 50 MiB total 140; dropping the first leaves 80, under 100, and the loop stops.
    while (files.size() > 1) {
        const QString oldest = files.takeFirst();
        total -= sizes.takeFirst();
        QFile::remove(oldest);
        if (total <= maxFolderBytes)
            break;
    }
}
