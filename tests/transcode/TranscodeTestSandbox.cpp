/*
 * Gives a test process a private folder tree and the helpers the transcode tests share. The
 * folder's name is chosen and the environment variables are pointed at it while static objects are
 * initialised, before main runs. The folders themselves are made later, when googletest sets up
 * its global environments, and removed after the last test. The path helpers only join names onto
 * that one root. The remaining helpers wait for engine futures, read media files through ffprobe
 * and make small clips.
 */
#include "TranscodeTestSandbox.h"

#include "TestSupport.h"
#include "services/ProcessRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace transcodetest {
namespace {

// Called once, to initialise the constant below. Changing the environment is a side effect that
// must happen this early, so that code asking for these folders later gets the sandbox.
QString sandboxName()
{
    // QDir::tempPath() reads TMPDIR, so it has to be asked before TMPDIR is replaced below. The
    // process id and 64 random bits, padded to 16 hex digits, keep parallel test processes apart.
    const QString root = QDir::tempPath() + QStringLiteral("/klemvo-transcode-test-%1-%2")
                                                .arg(::getpid())
                                                .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    // setenv copies its value, so the temporary byte array may go away after the call. The last
    // argument replaces a value that is already set.
    auto set = [&](const char *name, const QString &sub) {
        ::setenv(name, QFile::encodeName(root + QLatin1Char('/') + sub).constData(), 1);
    };
    // HOME as well: the Trash is chosen by whether a file sits on the home
    // folder's device.
    ::setenv("KLEMVO_TEST_SANDBOX", "1", 1); // the shared test main leaves these folders alone
    set("HOME", QStringLiteral("home"));
    set("XDG_DATA_HOME", QStringLiteral("data"));
    set("XDG_CONFIG_HOME", QStringLiteral("config"));
    set("XDG_CACHE_HOME", QStringLiteral("cache"));
    set("TMPDIR", QStringLiteral("tmp"));
    return root;
}

class SandboxEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // mkdir fails if the path already exists, so success means that this process made the
        // folder. Mode 0700 closes it to other users.
        ASSERT_EQ(::mkdir(QFile::encodeName(sandboxRoot()).constData(), 0700), 0);
        // No variable points at "work"; it is the parent of the scratch folders.
        for (const char *sub : {"home", "data", "config", "cache", "tmp", "work"})
            ASSERT_TRUE(QDir(sandboxRoot()).mkpath(QString::fromLatin1(sub)));
    }
    void TearDown() override { QDir(sandboxRoot()).removeRecursively(); }
};

// Must stay above the environment object: within one source file, static objects are initialised
// from top to bottom.
const QString sandbox = sandboxName();
// googletest takes ownership of the environment and deletes it. The variable exists only so that
// the registration runs during static initialisation.
[[maybe_unused]] ::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new SandboxEnvironment);

} // namespace

// Not for use in another source file's static initialisers, which may run before the string is
// constructed.
QString sandboxRoot()
{
    return sandbox;
}

QString trashFilesFolder()
{
    return sandbox + QStringLiteral("/data/Trash/files");
}

QString temporaryFolder()
{
    return sandbox + QStringLiteral("/tmp");
}

// Removing the folder first means that a repeated name starts empty again, and that files from its
// earlier use are lost.
QString makeScratchFolder(const QString &name)
{
    const QString path = sandbox + QStringLiteral("/work/") + name;
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

// Polls instead of blocking, because work that posts to this thread could not finish without its
// event loop. On a timeout the test is marked as failed, yet the wait goes on, so that there is a
// result to return.
TranscodeResult waitFor(QFuture<TranscodeResult> future, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!future.isFinished() && timer.elapsed() < timeoutMs) {
        // Returns at once when no events are pending; the short sleep after it keeps the loop from
        // spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    if (!future.isFinished()) {
        ADD_FAILURE() << "engine operation did not finish in time";
        future.waitForFinished();
    }
    return future.result();
}

// Gives an empty string where ffprobe is not found, so a caller's comparison fails instead of
// crashing.
QString probe(const QString &path, const QStringList &arguments)
{
    const auto ffprobe = ProcessRunner::ffprobePath();
    if (!ffprobe)
        return {};
    QStringList all{QStringLiteral("-v"), QStringLiteral("error")};
    all += arguments;
    // The "file:" prefix keeps a colon in the path from being read as a protocol name.
    all << QStringLiteral("file:") + path;
    const ProcessResult result = ProcessRunner::run(*ffprobe, all);
    return QString::fromUtf8(result.standardOutput).trimmed();
}

QString streamEntry(const QString &path, const QString &selector, const QString &entry)
{
    // The output options leave the bare value, one line per matching stream. A selector such as
    // "a" can match several, so only the first line is kept.
    return probe(path, {QStringLiteral("-select_streams"), selector, QStringLiteral("-show_entries"),
                        QStringLiteral("stream=") + entry, QStringLiteral("-of"),
                        QStringLiteral("default=noprint_wrappers=1:nokey=1")})
        .section(QLatin1Char('\n'), 0, 0)
        .trimmed();
}

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // QDirIterator promises no order; sorting lets tests compare the list with a fixed one.
    files.sort();
    return files;
}

void makeH264Clip(const QString &path, double seconds, const QString &size)
{
    const QString duration = QString::number(seconds);
    testsupport::makeMediaFixture(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=size=%1:rate=25:duration=%2").arg(size, duration), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=%1").arg(duration),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
         QStringLiteral("-shortest"), QStringLiteral("file:") + path});
}

void FFmpegScratchTest::SetUp()
{
    // Skipping returns from here and the test body does not run, so the folder stays unset.
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    // Only the test's name is used, not its suite's, so two tests with the same name in one
    // process take turns with one folder, emptied each time.
    folder = makeScratchFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
}

void makeHEVCMatroska(const QString &path)
{
    // x265 has its own logger, so its level is given through -x265-params.
    testsupport::makeMediaFixture(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=size=320x240:rate=25:duration=2"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=2"), QStringLiteral("-c:v"),
         QStringLiteral("libx265"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-x265-params"), QStringLiteral("log-level=error"), QStringLiteral("-c:a"),
         QStringLiteral("aac"), QStringLiteral("-shortest"), QStringLiteral("file:") + path});
}

} // namespace transcodetest
