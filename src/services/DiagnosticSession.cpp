#include "services/DiagnosticSession.h"

#include "services/CrashCapture.h"
#include "services/DiagnosticLog.h"
#include "services/FrameworkErrorLog.h"
#include "services/MainThreadWatchdog.h"
#include "services/PlainFileRead.h"
#include "services/SystemInformation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DiagnosticSession {
namespace {

const QString sessionCategory = QStringLiteral("session");

QString nonEmptyOr(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("--") : text.trimmed();
}

// The log folder is private; the marker is read and written without
// following a link planted in its place.
std::optional<QByteArray> readMarker(const QString &path)
{
    return readPlainFile(path);
}

// The open, locked descriptor of this run's marker; -1 when there is none.
int heldMarker = -1;

// Written beside the marker, locked, then renamed into place: a marker is
// never seen half written, nor unlocked while its owner lives. The
// descriptor stays open (and the lock held) until endSession() or the
// process's end, whichever comes first.
int writeLockedMarker(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".tmp";
    ::unlink(temporary.constData());
    const int fd = ::open(temporary.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    if (!locked || !written || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        ::close(fd);
        return -1;
    }
    return fd;
}

bool isMarkerName(const QString &name)
{
    // "running-session.txt" is what versions with one shared marker wrote.
    return (name.startsWith(QLatin1String(markerPrefix)) && name.endsWith(QLatin1String(".txt")))
        || name == QLatin1String("running-session.txt");
}

// Takes the marker when its owner is gone: the lock is free, and the file
// is still the one at the path (another starting instance may have taken
// it a moment ago). Returns its text then, and removes it.
std::optional<QByteArray> takeAbandonedMarker(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat opened {};
    struct stat named {};
    std::optional<QByteArray> text;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)
        && ::lstat(encoded.constData(), &named) == 0 && named.st_ino == opened.st_ino
        && named.st_dev == opened.st_dev) {
        text = readMarker(path);
        ::unlink(encoded.constData());
    }
    ::close(fd);
    return text;
}

// Private like the folder the log writer makes: missing parents too.
void createLogFolder(const QString &directory)
{
    const QByteArray encoded = QFile::encodeName(directory);
    for (qsizetype i = 1; i < encoded.size(); ++i) {
        if (encoded.at(i) == '/')
            ::mkdir(encoded.left(i).constData(), 0700);
    }
    ::mkdir(encoded.constData(), 0700);
}

} // namespace

quint64 processStartTicks()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may hold spaces; fields count from after it.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // Field 22 of the whole line ("starttime") is the 20th after the name.
    return fields.size() > 19 ? fields.at(19).toULongLong() : 0;
}

QString markerFileName(qint64 pid, quint64 startTicks)
{
    return QString::fromLatin1(markerPrefix) + QString::number(pid) + QLatin1Char('-') + QString::number(startTicks)
        + QStringLiteral(".txt");
}

QString markerPath()
{
    static const quint64 startTicks = processStartTicks();
    return QDir(DiagnosticLog::shared().directory())
        .filePath(markerFileName(QCoreApplication::applicationPid(), startTicks));
}

QString markerText(qint64 pid, const QString &version, const QString &build,
                   const QString &startTime)
{
    return QStringLiteral("pid=") + QString::number(pid) + QStringLiteral(" 版本=") + version
        + QStringLiteral("（构建 ") + build + QStringLiteral("） 启动于 ") + startTime;
}

QString applicationVersion()
{
    return nonEmptyOr(QCoreApplication::applicationVersion());
}

QString applicationBuild()
{
#ifdef KLEMVO_BUILD
    return nonEmptyOr(QStringLiteral(KLEMVO_BUILD));
#else
    return QStringLiteral("--");
#endif
}

void startSession()
{
    // Qt's own error reports go to the report's platform section from now on.
    FrameworkErrorLog::installMessageHandler();

    DiagnosticLog &log = DiagnosticLog::shared();
    log.pruneOldLogs();

    const QString marker = markerPath();
    const QDir folder(log.directory());
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (!isMarkerName(name) || folder.filePath(name) == marker)
            continue;
        if (const auto previous = takeAbandonedMarker(folder.filePath(name))) {
            log.append(KlemvoLogger::Level::warn, sessionCategory,
                       QStringLiteral("上一次运行没有正常退出（崩溃 / 强制退出 / 卡死后被结束 / 断电都会这样）。"
                                      "如果是崩溃，上一次运行的日志末尾应该能看到 FATAL 那一行。"
                                      "上一次运行的信息：\n")
                           + QString::fromUtf8(*previous).trimmed());
        }
    }

    const QString version = applicationVersion();
    const QString build = applicationBuild();
    const qint64 pid = QCoreApplication::applicationPid();
    const QString startTime =
        QString::fromLatin1(DiagnosticLog::formatTimestamp(QDateTime::currentMSecsSinceEpoch()));

    createLogFolder(log.directory());
    if (heldMarker < 0)
        heldMarker = writeLockedMarker(marker, (markerText(pid, version, build, startTime) + QLatin1Char('\n')).toUtf8());

    log.append(KlemvoLogger::Level::note, sessionCategory,
               QStringLiteral("==================== Klemvo ") + version + QStringLiteral("（构建 ")
                   + build + QStringLiteral("）启动 pid=") + QString::number(pid)
                   + QStringLiteral(" ====================\n")
                   + SystemInformation::systemInfoLines(log.directory()));

    CrashCapture::installCrashHandlers();
    MainThreadWatchdog::shared().start();
}

void endSession()
{
    DiagnosticLog::shared().appendSynchronously(
        KlemvoLogger::Level::note, sessionCategory,
        QStringLiteral("正常退出 pid=") + QString::number(QCoreApplication::applicationPid()));
    if (heldMarker >= 0) {
        ::unlink(QFile::encodeName(markerPath()).constData());
        ::close(heldMarker);
        heldMarker = -1;
    }
}

} // namespace DiagnosticSession
