/*
 * Starts the host program in different modes and judges it by its exit status and by what it
 * leaves in its data folder: day log files and session markers. runHost() returns only after the
 * host has ended, so the onReady callback is the place to look at a live session or send it a
 * signal. Each test has its own temporary folder, where successive runs see each other's logs and
 * markers. A marker outlives its process only after an unclean end, and the next start turns it
 * into one warning and removes it.
 */
#include "services/CrashCapture.h"
#include "services/DiagnosticSession.h"
#include "services/ProcessRunner.h"
#include "services/SystemInformation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <memory>

#include <signal.h>

// These tests run the diagnostic session in a separate host program,
// because crash capture and the watchdog are process-wide and a crash ends
// the process.
namespace {

struct HostRun {
    // When endedBySignal is set, exitCode holds the signal number, as the killed and crashing runs
    // below rely on.
    ProcessResult result;
    // Stays -1 if no process handle was ever delivered.
    qint64 pid = -1;
};

class DiagnosticSessionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch_.isValid()); }

    QString dataHome() const { return scratch_.path(); }
    QString logFolder() const { return dataHome() + QStringLiteral("/Klemvo/Logs"); }
    // The session markers in the log folder, full paths, sorted.
    QStringList markers() const
    {
        QStringList paths;
        const QDir folder(logFolder());
        // A folder that doesn't exist yet simply gives an empty list.
        for (const QString &name : folder.entryList(
                 {QString::fromLatin1(DiagnosticSession::markerPrefix) + QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
            paths << folder.filePath(name);
        return paths;
    }
    static QString markerName(qint64 pid)
    {
        // The closing dash belongs to the prefix: without it, pid 12 would also match a marker of
        // pid 123.
        return QString::fromLatin1(DiagnosticSession::markerPrefix) + QString::number(pid) + QLatin1Char('-');
    }
    static QString readText(const QString &path)
    {
        QFile file(path);
        // A file that can't be opened reads as empty text, so the caller's comparison fails
        // instead.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Runs the host; `onReady` gets its pid once it printed "ready".
    HostRun runHost(const QStringList &arguments, const std::function<void(qint64)> &onReady = {})
    {
        // Both callbacks hold a copy of this pointer, and the atomic value lets them run on
        // different threads.
        auto pid = std::make_shared<std::atomic<qint64>>(-1);
        HostRun run;
        run.result = ProcessRunner::runStreaming(
            QStringLiteral(KLEMVO_DIAGNOSTIC_TEST_HOST), QStringList{dataHome()} + arguments,
            [pid](std::shared_ptr<TranscodeControlHandle> handle) {
                if (auto process = std::dynamic_pointer_cast<ProcessControlHandle>(handle))
                    pid->store(process->pid());
            },
            [pid, onReady](const QString &line) {
                // The pid handed on is the one stored by the start callback, which therefore has
                // to run before the host's first line arrives.
                if (line.trimmed() == QLatin1String("ready") && onReady)
                    onReady(pid->load());
            });
        run.pid = pid->load();
        return run;
    }

    // Every line of every day file, oldest day first.
    QStringList logLines() const
    {
        // A file that ends in a newline contributes an empty last string, because split() keeps
        // it. Sorting by name is sorting by date, as the names carry the date with the year first.
        QStringList lines;
        const QDir folder(logFolder());
        for (const QString &name :
             folder.entryList({QStringLiteral("Klemvo-*.log")}, QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                lines += QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        }
        return lines;
    }

    static qsizetype countContaining(const QStringList &lines, const QString &text)
    {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const QString &line) { return line.contains(text); });
    }

    QTemporaryDir scratch_;
};

TEST_F(DiagnosticSessionTest, FirstStartWritesBannerAndCleanQuitRemovesMarker)
{
    const HostRun run = runHost({QStringLiteral("clean")});
    ASSERT_FALSE(run.result.endedBySignal);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.standardError.toStdString();

    QStringList lines = logLines();
    // Drops the empty strings left by the final newline, so that last() is the last real message.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    EXPECT_EQ(countContaining(lines, QStringLiteral("[WARN ] [session]")), 0);

    // The pid ties the banner to this very run. The check uses endsWith because a varying time
    // comes before this text.
    const QString bannerStart = QStringLiteral("[NOTE ] [session] (main) ==================== Klemvo 9.8.7（构建 --）启动 pid=")
        + QString::number(run.pid) + QStringLiteral(" ====================");
    const auto banner = std::find_if(lines.begin(), lines.end(),
                                     [&](const QString &line) { return line.endsWith(bannerStart); });
    ASSERT_NE(banner, lines.end());

    // The system information follows as continuation lines, in this order.
    QStringList info;
    // Further lines of one message are indented by four spaces. The first line without that indent
    // belongs to the next message and ends the block.
    for (auto it = banner + 1; it != lines.end() && it->startsWith(QLatin1String("    ")); ++it)
        info << it->mid(4);
    const QStringList labels{
        QStringLiteral("Linux："), QStringLiteral("机型："), QStringLiteral("CPU："),
        QStringLiteral("本进程架构："), QStringLiteral("物理内存："), QStringLiteral("低电量模式："),
        QStringLiteral("开机时长："), QStringLiteral("系统盘可用空间："), QStringLiteral("地区："),
        QStringLiteral("App 路径："), QStringLiteral("应用 ID："),
        QStringLiteral("构建配置：") + SystemInformation::buildType(), QStringLiteral("ffmpeg："), QStringLiteral("ffprobe："),
        QStringLiteral("日志目录：") + logFolder(), QStringLiteral("进程资源：线程 ")};
    // The sizes must agree before the loop indexes both lists. Only the beginnings are compared,
    // since most values depend on the machine.
    ASSERT_EQ(info.size(), labels.size()) << info.join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < labels.size(); ++i)
        EXPECT_TRUE(info[i].startsWith(labels[i])) << info[i].toStdString();

    // Nothing may be logged after the quit line, hence the check on the very last entry.
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("[NOTE ] [session] (main) 正常退出 pid=")
                                      + QString::number(run.pid)))
        << lines.last().toStdString();
    EXPECT_EQ(markers(), QStringList());

    // A clean run leaves nothing to warn about.
    ASSERT_EQ(runHost({QStringLiteral("clean")}).result.exitCode, 0);
    EXPECT_EQ(countContaining(logLines(), QStringLiteral("[WARN ] [session]")), 0);
}

TEST_F(DiagnosticSessionTest, KilledRunIsReportedExactlyOnceAtNextStart)
{
    QString markerWhileRunning;
    QStringList markersWhileRunning;
    // The marker has to be read here, while the host is alive. SIGKILL can't be caught, so the
    // host gets no chance to tidy up afterwards.
    const HostRun killed = runHost({QStringLiteral("wait")}, [&](qint64 pid) {
        markersWhileRunning = markers();
        markerWhileRunning = readText(markersWhileRunning.value(0));
        ::kill(pid_t(pid), SIGKILL);
    });
    ASSERT_TRUE(killed.result.endedBySignal);
    ASSERT_EQ(killed.result.exitCode, SIGKILL);
    // Matches, for example, "pid=4321 版本=9.8.7（构建 --） 启动于 2026-03-01 09:15:02.123" and one
    // newline, with the pid of the killed run filled in.
    const QRegularExpression markerShape(
        QStringLiteral("^pid=%1 版本=9\\.8\\.7（构建 --） 启动于 \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\n$")
            .arg(killed.pid));
    EXPECT_TRUE(markerShape.match(markerWhileRunning).hasMatch()) << markerWhileRunning.toStdString();
    ASSERT_EQ(markersWhileRunning.size(), 1);
    EXPECT_TRUE(QFileInfo(markersWhileRunning.first()).fileName().startsWith(markerName(killed.pid)));
    EXPECT_EQ(markers(), markersWhileRunning);

    // The first start has to report the killed run and remove its marker; the second shows that
    // the report isn't repeated.
    ASSERT_EQ(runHost({QStringLiteral("clean")}).result.exitCode, 0);
    ASSERT_EQ(runHost({QStringLiteral("clean")}).result.exitCode, 0);

    const QStringList lines = logLines();
    qsizetype warnings = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains(QLatin1String("[WARN ] [session]")))
            continue;
        ++warnings;
        EXPECT_TRUE(lines[i].contains(QStringLiteral("上一次运行没有正常退出"))) << lines[i].toStdString();
        // Guards the access to the following line, which must be the old marker's text, indented
        // as a continuation of the warning.
        ASSERT_LT(i + 1, lines.size());
        EXPECT_EQ(lines[i + 1], QStringLiteral("    ") + markerWhileRunning.trimmed());
    }
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(markers(), QStringList());
}

TEST_F(DiagnosticSessionTest, TwoInstancesKeepTheirOwnMarkers)
{
    // Two desktop sessions of one user: the second starts and quits while
    // the first runs. Neither warns of the other, and the second's clean quit
    // leaves the first's marker alone.
    QString firstMarker;
    QStringList duringSecond;
    QStringList afterSecond;
    HostRun second;
    // The second host runs inside the first one's callback, so the first is alive from before the
    // second's start until after its end. The three snapshots show the markers before, during and
    // after that overlap.
    const HostRun first = runHost({QStringLiteral("wait")}, [&](qint64 pid) {
        firstMarker = markers().value(0);
        second = runHost({QStringLiteral("wait")}, [&](qint64 secondPid) {
            duringSecond = markers();
            ::kill(pid_t(secondPid), SIGTERM);
        });
        afterSecond = markers();
        ::kill(pid_t(pid), SIGKILL);
    });
    ASSERT_FALSE(second.result.endedBySignal) << "the host quits cleanly on SIGTERM";
    EXPECT_EQ(second.result.exitCode, 0) << second.result.standardError.toStdString();
    ASSERT_TRUE(QFileInfo(firstMarker).fileName().startsWith(markerName(first.pid))) << firstMarker.toStdString();
    ASSERT_EQ(duringSecond.size(), 2);
    EXPECT_TRUE(duringSecond.contains(firstMarker));
    EXPECT_EQ(afterSecond, QStringList{firstMarker});
    // The second start found the first's marker and yet gave no warning, so a marker alone isn't
    // enough: its process must have ended.
    EXPECT_EQ(countContaining(logLines(), QStringLiteral("[WARN ] [session]")), 0);

    // The first was killed: the next start reports it, once.
    const QString firstText = readText(firstMarker).trimmed();
    ASSERT_EQ(runHost({QStringLiteral("clean")}).result.exitCode, 0);
    const QStringList lines = logLines();
    // The log covers all three runs, so this one warning is also the total. The second host,
    // having quit cleanly, adds none.
    EXPECT_EQ(countContaining(lines, QStringLiteral("[WARN ] [session]")), 1);
    EXPECT_TRUE(lines.contains(QStringLiteral("    ") + firstText)) << firstText.toStdString();
    EXPECT_EQ(markers(), QStringList());
}

struct CrashCase {
    const char *name;
    QStringList arguments;
    int killWith; // 0: the host crashes by itself
    int expectedSignal;
};

TEST_F(DiagnosticSessionTest, FatalSignalsAreLoggedWithBacktraceAndStillEndTheProcess)
{
    // The first two signals come from this test, the others from the host's own actions. An
    // uncaught exception ends in std::terminate and abort(), hence SIGABRT.
    const CrashCase cases[] = {
        {"kill -SEGV from outside", {QStringLiteral("wait")}, SIGSEGV, SIGSEGV},
        {"kill -BUS from outside", {QStringLiteral("wait")}, SIGBUS, SIGBUS},
        {"null pointer write", {QStringLiteral("fault")}, 0, SIGSEGV},
        {"uncaught exception", {QStringLiteral("throw")}, 0, SIGABRT},
    };
    for (const CrashCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's logs and marker. Otherwise its banner could be found again,
        // and its leftover marker would cause a warning in this run.
        QDir(logFolder()).removeRecursively();

        // Signal 0 delivers nothing, so the same callback also suits the modes that crash by
        // themselves.
        const HostRun run = runHost(c.arguments, [&](qint64 pid) { ::kill(pid_t(pid), c.killWith); });
        // Logging the crash must not swallow it: the process still has to end by the original
        // signal.
        EXPECT_TRUE(run.result.endedBySignal);
        EXPECT_EQ(run.result.exitCode, c.expectedSignal);

        const QStringList lines = logLines();
        const QString banner = QStringLiteral("!!!!! FATAL 收到致命信号 ")
            + CrashCapture::fatalSignalLabel(c.expectedSignal)
            + QStringLiteral("，进程即将崩溃。下面是崩溃线程的调用栈：");
        // Searching the list compares whole lines, so the banner must stand alone, without the
        // time and level that ordinary entries carry.
        const qsizetype at = lines.indexOf(banner);
        ASSERT_GE(at, 0) << lines.join(QLatin1Char('\n')).toStdString();
        // backtrace_symbols_fd: one "object(symbol+offset) [address]" per frame.
        ASSERT_LT(at + 1, lines.size());
        EXPECT_TRUE(lines[at + 1].contains(QLatin1String("[0x"))) << lines[at + 1].toStdString();

        if (c.expectedSignal == SIGABRT) {
            const auto report = std::find_if(lines.begin(), lines.end(), [](const QString &line) {
                return line.contains(QLatin1String("[FAULT] [crash] (main) "));
            });
            ASSERT_NE(report, lines.end());
            EXPECT_TRUE(report->contains(QLatin1String("std::runtime_error"))) << report->toStdString();
            // Joins everything from the report line on, so the details are looked for only after
            // it. They are indented by four spaces like other continuation lines.
            const QString rest = QStringList(lines.mid(report - lines.begin())).join(QLatin1Char('\n'));
            EXPECT_TRUE(rest.contains(QStringLiteral("    原因：the test host threw on purpose")));
            EXPECT_TRUE(rest.contains(QStringLiteral("    userInfo：（无）")));
            EXPECT_TRUE(rest.contains(QStringLiteral("    调用栈：")));
            // The exception is reported before the abort it leads to.
            EXPECT_LT(report - lines.begin(), at);
        }
        EXPECT_EQ(markers().size(), 1) << "a crashed run leaves its marker";
    }
}

TEST_F(DiagnosticSessionTest, MainThreadBlockedSevenSecondsLogsHangAndRecovery)
{
    // The number is the blocking time in milliseconds. Seven seconds are enough for one hang
    // message but end before a repeat would be due.
    const HostRun run = runHost({QStringLiteral("block"), QStringLiteral("7000")});
    ASSERT_FALSE(run.result.endedBySignal);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.standardError.toStdString();

    const QStringList lines = logLines();
    QStringList hangs;
    QStringList recoveries;
    for (const QString &line : lines) {
        // The hang is logged from a background thread, as the blocked main thread can't do it. The
        // recovery comes from the main thread once it runs again.
        if (line.contains(QLatin1String("[ERROR] [watchdog] (bg) ")))
            hangs << line;
        if (line.contains(QLatin1String("[WARN ] [watchdog] (main) ")))
            recoveries << line;
    }
    ASSERT_EQ(hangs.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    // Values are matched by shape only, since they vary by machine. The pattern has no end anchor
    // because the message goes on after its last words.
    const QRegularExpression hang(QStringLiteral("主线程已 (\\d+) 秒无响应（界面卡住）。此刻：线程 \\d+ 个，"
                                                 "打开的文件/管道 \\d+ 个，内存占用 .+，温度状态 .+。若 App"));
    EXPECT_TRUE(hang.match(hangs.first()).hasMatch()) << hangs.first().toStdString();

    ASSERT_EQ(recoveries.size(), 1);
    const QRegularExpression recovery(QStringLiteral("主线程恢复响应，这次共卡了 (\\d+\\.\\d) 秒$"));
    const auto match = recovery.match(recoveries.first());
    ASSERT_TRUE(match.hasMatch()) << recoveries.first().toStdString();
    // The reported duration has one decimal. A nominal hang of 7 seconds may read 7.0 or somewhat
    // more, so a range is checked instead of an exact figure.
    const double waited = match.captured(1).toDouble();
    EXPECT_GE(waited, 5.0);
    // Below the repeat at 15 s; a loaded machine only stretches the hang.
    EXPECT_LT(waited, 15.0);
}

} // namespace
