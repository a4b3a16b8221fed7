#include "services/DiagnosticSession.h"

#include "services/CrashCapture.h"
#include "services/DiagnosticLog.h"
#include "services/FrameworkErrorLog.h"
#include "services/MainThreadWatchdog.h"
#include "services/SystemInformation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <optional>

#include <fcntl.h>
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
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    ::close(fd);
    return bytes;
}

// Written beside the marker and renamed over it, so a crash mid-write never
// leaves half a marker.
void writeMarkerAtomically(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".tmp-" + QByteArray::number(qint64(::getpid()));
    ::unlink(temporary.constData());
    const int fd = ::open(temporary.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    if (!written || ::rename(temporary.constData(), target.constData()) != 0)
        ::unlink(temporary.constData());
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

QString markerPath()
{
    return QDir(DiagnosticLog::shared().directory()).filePath(QString::fromLatin1(markerFileName));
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
    if (const auto previous = readMarker(marker)) {
        log.append(KlemvoLogger::Level::warn, sessionCategory,
                   QStringLiteral("上一次运行没有正常退出（崩溃 / 强制退出 / 卡死后被结束 / 断电都会这样）。"
                                  "如果是崩溃，上一次运行的日志末尾应该能看到 FATAL 那一行。"
                                  "上一次运行的信息：\n")
                       + QString::fromUtf8(*previous).trimmed());
    }

    const QString version = applicationVersion();
    const QString build = applicationBuild();
    const qint64 pid = QCoreApplication::applicationPid();
    const QString startTime =
        QString::fromLatin1(DiagnosticLog::formatTimestamp(QDateTime::currentMSecsSinceEpoch()));

    createLogFolder(log.directory());
    writeMarkerAtomically(marker, (markerText(pid, version, build, startTime) + QLatin1Char('\n')).toUtf8());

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
    QFile::remove(markerPath());
}

} // namespace DiagnosticSession
