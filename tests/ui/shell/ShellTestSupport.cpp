/*
 * Gives each test process its own scratch home and offers helpers for waiting, launching programs
 * and making or probing media. The sandbox is set up by a static initialiser, so the environment
 * variables are in place before main creates the application object, and programs started later
 * inherit them. A global test environment deletes the folder after the last test. The process
 * helpers work with time limits and report failure through empty results.
 */
#include "ShellTestSupport.h"

#include "TestSupport.h"
#include "services/ProcessRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shelltest {
namespace {

QString makeSandbox()
{
    // The process id and 64 random bits, written as 16 hex digits, keep test processes that run
    // side by side apart.
    const QString root = QDir::tempPath() + QStringLiteral("/klemvo-shell-test-%1-%2")
                                                .arg(::getpid())
                                                .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    auto set = [&](const char *name, const QString &sub) {
        ::setenv(name, QFile::encodeName(root + QLatin1Char('/') + sub).constData(), 1);
    };
    set("HOME", QStringLiteral("home"));
    set("XDG_DATA_HOME", QStringLiteral("data"));
    set("XDG_CONFIG_HOME", QStringLiteral("config"));
    set("XDG_CACHE_HOME", QStringLiteral("cache"));
    set("XDG_RUNTIME_DIR", QStringLiteral("runtime"));
    set("TMPDIR", QStringLiteral("tmp"));
    // Made here, before main: the application object already asks for them.
    ::mkdir(QFile::encodeName(root).constData(), 0700);
    // The runtime folder must be open to its owner only, so mode 0700 is used throughout. "work"
    // has no variable of its own; scratchFolder makes its folders there.
    for (const char *sub : {"home", "data", "config", "cache", "runtime", "tmp", "work"})
        ::mkdir(QFile::encodeName(root + QLatin1Char('/') + QLatin1String(sub)).constData(), 0700);
    // No accidental use of the real session bus.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/klemvo-test-no-bus", 1);
    // The offscreen screen as a user's laptop has it (1600×1000, window
    // frames on) instead of its own 800×600, smaller than the main window.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // A platform chosen from outside, such as xcb, is left alone. If the file below cannot be
    // written, the variable also stays as it was.
    if (platform.isEmpty() || platform == "offscreen") {
        const QString config = root + QStringLiteral("/screen.json");
        QFile file(config);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(R"({"windowFrameMargins": true, "screens": [{"name": "Laptop", "x": 0, "y": 0,)"
                       R"( "width": 1600, "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            file.close();
            ::setenv("QT_QPA_PLATFORM", QFile::encodeName(QStringLiteral("offscreen:configfile=") + config).constData(), 1);
        }
    }
    return root;
}

// Must stand above the environment object: initialisers in one source file run from top to bottom,
// and the clean-up uses this path.
const QString sandbox = makeSandbox();

class SandboxEnvironment : public ::testing::Environment {
public:
    void TearDown() override { QDir(sandbox).removeRecursively(); }
};

// The variable exists only so that its initialiser registers the environment before main.
// GoogleTest owns the object and deletes it.
[[maybe_unused]] ::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new SandboxEnvironment);

// Reads the first line a child prints, within the time.
QString firstLine(QProcess &process, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QByteArray buffer;
    // Waits in slices of 100 ms, so that a child that has exited is noticed early. The limit can
    // be overrun by about one slice.
    while (timer.elapsed() < timeoutMs) {
        if (!process.waitForReadyRead(100)) {
            // A failed wait means either that the slice passed or that the child ended; only the
            // second is final.
            if (process.state() == QProcess::NotRunning)
                break;
            continue;
        }
        // A line may arrive in pieces, so the output is collected until a newline is there.
        buffer += process.readAllStandardOutput();
        const qsizetype end = buffer.indexOf('\n');
        if (end >= 0)
            return QString::fromUtf8(buffer.left(end)).trimmed();
    }
    return {};
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // Asks politely first and kills after three seconds, so the caller is held up for about six
    // seconds at most.
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

QString sandboxRoot()
{
    return sandbox;
}

QString scratchFolder(const QString &name)
{
    const QString path = sandbox + QStringLiteral("/work/") + name;
    // A second call with the same name wipes what the first one put there.
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

QString dataHome()
{
    return sandbox + QStringLiteral("/data");
}

QString cacheHome()
{
    return sandbox + QStringLiteral("/cache");
}

QString klemvoProgram()
{
    return QStringLiteral(KLEMVO_PROGRAM);
}

QString desktopFile()
{
    return QStringLiteral(KLEMVO_DESKTOP_FILE);
}

bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the time, so one that already holds succeeds without
    // processing any events. Deferred deletions are not delivered here; a condition that needs
    // them has to send them itself.
    while (!condition()) {
        if (timer.elapsed() > timeout.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Keeps the loop from using a full core when no events are waiting.
        QThread::msleep(5);
    }
    return true;
}

VirtualDisplay::VirtualDisplay()
{
    server_.setProgram(QStringLiteral("Xvfb"));
    // With -displayfd 1 the server picks a free display number itself and writes it to its
    // standard output, so parallel tests do not compete for a fixed number.
    server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("1600x1200x24")});
    server_.start();
    if (!server_.waitForStarted(20000))
        return;
    // A server that prints "99" gives the display ":99". If nothing comes in time, the name stays
    // empty and isRunning() answers false.
    const QString number = firstLine(server_, 15000);
    if (!number.isEmpty())
        display_ = QLatin1Char(':') + number;
}

VirtualDisplay::~VirtualDisplay()
{
    stop(server_);
}

QProcessEnvironment programEnvironment(const PrivateBus &bus, const VirtualDisplay *display)
{
    // Already carries the sandbox's folders, because they were set in this process before main.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    if (display) {
        environment.insert(QStringLiteral("DISPLAY"), display->display());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    } else {
        // Replaces the value with the screen file that this process may use itself; the child gets
        // the plain offscreen platform.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    // Otherwise the child could still find the desktop's Wayland session.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

void makeClip(const QString &path, double seconds, const QString &size, bool noisy,
              const QStringList &extraOutputArguments)
{
    const QString duration = QString::number(seconds);
    QString video = QStringLiteral("testsrc2=size=%1:rate=25:duration=%2").arg(size, duration);
    // Chained to the source inside the same filter graph; the noise changes from frame to frame,
    // which leaves the encoder little to reuse.
    if (noisy)
        video += QStringLiteral(",noise=alls=60:allf=t");
    QStringList arguments{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), video,
                          QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("sine=frequency=440:duration=%1").arg(duration)};
    // Placed after both inputs, so ffmpeg reads them as output options. The defaults below are
    // added only if exactly "-c:v" or "-c:a" is missing; another spelling of the option does not
    // count.
    arguments += extraOutputArguments;
    if (!extraOutputArguments.contains(QStringLiteral("-c:v")))
        arguments << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
                  << QStringLiteral("ultrafast") << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    if (!extraOutputArguments.contains(QStringLiteral("-c:a")))
        arguments << QStringLiteral("-c:a") << QStringLiteral("aac");
    // The file: prefix keeps a colon in the path from being read as a protocol name.
    arguments << QStringLiteral("-shortest") << QStringLiteral("file:") + path;
    testsupport::makeMediaFixture(arguments);
}

QString probeEntry(const QString &path, const QString &selector, const QString &entry)
{
    const auto ffprobe = ProcessRunner::ffprobePath();
    if (!ffprobe)
        return {};
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("error")};
    // "format" asks about the container; anything else is passed on as a stream selector such as
    // "v:0".
    if (selector == QLatin1String("format")) {
        arguments << QStringLiteral("-show_entries") << QStringLiteral("format=") + entry;
    } else {
        arguments << QStringLiteral("-select_streams") << selector << QStringLiteral("-show_entries")
                  << QStringLiteral("stream=") + entry;
    }
    // Prints bare values without section wrappers or keys, one to a line.
    arguments << QStringLiteral("-of") << QStringLiteral("default=noprint_wrappers=1:nokey=1")
              << QStringLiteral("file:") + path;
    const ProcessResult result = ProcessRunner::run(*ffprobe, arguments);
    if (result.exitCode != 0)
        return {};
    // If the selector matches several streams, the first one's value is returned.
    return QString::fromUtf8(result.standardOutput).section(QLatin1Char('\n'), 0, 0).trimmed();
}

QStringList streamTypes(const QString &path)
{
    const auto ffprobe = ProcessRunner::ffprobePath();
    if (!ffprobe)
        return {};
    const ProcessResult result = ProcessRunner::run(
        *ffprobe, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                   QStringLiteral("stream=codec_type"), QStringLiteral("-of"),
                   QStringLiteral("default=noprint_wrappers=1:nokey=1"), QStringLiteral("file:") + path});
    if (result.exitCode != 0)
        return {};
    return QString::fromUtf8(result.standardOutput).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace shelltest
