/*
 * Launches a helper program, whose path is compiled in, through ProcessRunner and checks the
 * results: collected output, streamed lines, exit codes, signals and the entries written to the
 * shared log. The helper's first argument selects what it does, and the arguments after it tune
 * that. Log checks flush and read the whole shared log, then pick one entry by a text that should
 * occur only there, mostly a pid or a marker. The pause and cancel tests run the blocking
 * streaming call on a second thread and steer the child through the handle passed to the launch
 * callback. Their wide time limits stop a hang from blocking the suite and are not performance
 * targets.
 */
#include "ServicesTestSandbox.h"

#include "services/ProcessRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The path comes from the build as a string literal macro, so the tests do not depend on PATH or
// on the working directory to find the helper.
const QString child = QStringLiteral(KLEMVO_TEST_CHILD);

// The whole log entry (first line plus its indented continuation lines)
// that contains `needle`, or an empty text.
QString lineContaining(const QByteArray &log, const QByteArray &needle)
{
    // Collects one entry at a time and tests it only when the next unindented line shows that it
    // is complete. With the log "A", "    b", "C", a search for "b" returns "A" and "    b"
    // together. The first match wins, so a needle must not occur in an earlier entry.
    QByteArray entry;
    for (const QByteArray &line : log.split('\n')) {
        // Four leading spaces mark a continuation. The line feed is put back when joining, so
        // callers can match text that spans lines, such as a heading and the stderr lines below
        // it.
        if (line.startsWith("    ")) {
            entry += '\n' + line;
            continue;
        }
        // Reached at the first line of the next entry, when `entry` still holds the finished
        // previous one.
        if (entry.contains(needle))
            return QString::fromUtf8(entry);
        entry = line;
    }
    // The last entry has no following line to close it, so it is tested here.
    return entry.contains(needle) ? QString::fromUtf8(entry) : QString();
}

// The process state letter of /proc/<pid>/stat ('T' when stopped).
char processState(int pid)
{
    // A process that is gone has no such file. The '?' returned then differs from every state
    // letter the tests wait for.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray text = stat.readAll();
    // The command name stands in parentheses and may itself contain spaces or parentheses, so only
    // the last ')' marks its end. In "42 (my (x) app) T 1" that is index 14, and the state letter
    // follows at index 16.
    const qsizetype paren = text.lastIndexOf(')');
    return paren >= 0 && paren + 2 < text.size() ? text.at(paren + 2) : '?';
}

qint64 monotonicMilliseconds()
{
    // The child's tick lines carry a time that is compared with this value, so the clock has to be
    // one that both processes share. A wall clock could also jump during the test.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Polls until `condition` holds; false after the deadline, which only
// catches a hang.
bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds deadline = 20s)
{
    // The steady clock keeps the deadline unaffected by changes to the system time.
    const auto end = std::chrono::steady_clock::now() + deadline;
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // deadline of zero.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// State shared between the test thread and the thread inside runStreaming. It is held by
// shared_ptr and captured by value in the callbacks, so it lives until the last of them is gone.
// The mutex guards `lines` and `firstLineSeen`. The handle is written without it, so the test
// thread must wait for `firstLine` before reading the handle.
struct StreamingRun {
    std::shared_ptr<ProcessControlHandle> handle;
    std::mutex mutex;
    QStringList lines;
    std::promise<void> firstLine;
    // A promise can be fulfilled only once, and a second set_value would throw inside the line
    // callback. This flag lets only the first line through.
    bool firstLineSeen = false;
};

} // namespace

TEST(ProcessRunner, CollectsEightMegabytesOnBothPipesAtOnce)
{
    // Far more than a pipe can buffer. A runner that read one pipe to its end before the other
    // would hang: the child would block on the full pipe while the parent waited for the other to
    // close.
    constexpr qint64 size = 8 * 1024 * 1024;
    const auto started = std::chrono::steady_clock::now();
    const ProcessResult result = ProcessRunner::run(child, {QStringLiteral("flood"), QString::number(size)});
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(result.endedBySignal);
    ASSERT_EQ(result.standardOutput.size(), size);
    ASSERT_EQ(result.standardError.size(), size);
    // Byte i of each stream is expected to be i % 251. Since 251 is prime, a lost or repeated
    // block shifts the pattern: 4096 missing bytes move it by 4096 % 251 = 80. Stepping by 4093
    // samples about 2050 positions instead of comparing all eight million, and the second sample
    // must be 4093 % 251 = 77.
    for (qint64 i = 0; i < size; i += 4093) {
        ASSERT_EQ(static_cast<unsigned char>(result.standardOutput.at(i)), i % 251) << i;
        ASSERT_EQ(static_cast<unsigned char>(result.standardError.at(i)), i % 251) << i;
    }
}

TEST(ProcessRunner, StreamingSurvivesFloodOnStandardError)
{
    int lines = 0;
    // The empty third argument means that no launch callback is wanted. Standard output goes to
    // the line callback and is not kept in the result, while standard error is still collected in
    // full.
    const ProcessResult result = ProcessRunner::runStreaming(
        child, {QStringLiteral("flood"), QString::number(8 * 1024 * 1024)}, {},
        [&](const QString &) { ++lines; });
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.standardOutput.isEmpty());
    EXPECT_EQ(result.standardError.size(), 8 * 1024 * 1024);
}

TEST(ProcessRunner, PassesEachArgumentUnchangedWithoutAShell)
{
    // Each item would be changed by a shell or by careless joining: the space would split, the
    // empty argument would vanish, the quote would open a string, and the variable and the star
    // would expand. The last one checks that non-ASCII text arrives as UTF-8.
    const QStringList arguments{QStringLiteral("a b"), QString(), QStringLiteral("-x.mp4"), QStringLiteral("it's"),
                                QStringLiteral("$HOME;*"), QStringLiteral("字幕 ünï")};
    const ProcessResult result = ProcessRunner::run(child, QStringList{QStringLiteral("args")} + arguments);
    ASSERT_EQ(result.exitCode, 0);
    // The child ends each argument with a NUL byte, which no argument can contain. An empty
    // argument therefore still shows up as an empty item between two NULs. The final NUL leaves
    // one extra empty piece, which takeLast removes before the comparison.
    QList<QByteArray> received = result.standardOutput.split('\0');
    ASSERT_EQ(received.takeLast(), QByteArray());
    QStringList decoded;
    for (const QByteArray &item : received)
        decoded.append(QString::fromUtf8(item));
    EXPECT_EQ(decoded, arguments);
}

TEST(ProcessRunner, ChildReadsEndOfFileFromStandardInput)
{
    // The child reports what it read, and 0 means immediate end of file. A child that shared the
    // test's own standard input could wait for typing or swallow input meant for someone else.
    const ProcessResult result = ProcessRunner::run(child, {QStringLiteral("stdin")});
    EXPECT_EQ(result.standardOutput, QByteArray("stdin 0\n"));
}

TEST(ProcessRunner, ChildInheritsNoDescriptorsBeyondTheStandardThree)
{
    // Opened without O_CLOEXEC on purpose, as a careless library might.
    const int leaky = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 0);
    // The descriptor has to stay open across this call. Closed earlier, it could not be inherited
    // and the test would prove nothing.
    const ProcessResult result = ProcessRunner::run(child, {QStringLiteral("fds")});
    ::close(leaky);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardOutput, QByteArray());
}

TEST(ProcessRunner, ChildStartsWithDefaultSignalsAndTheCallerKeepsItsOwn)
{
    // A blocked or ignored signal survives exec: ffmpeg would ignore a
    // cancel or never see a pause. The caller's own mask must be as it was
    // once the child is on its way.
    const QString grep = QStandardPaths::findExecutable(QStringLiteral("grep"));
    // grep reads its own /proc/self/status, so the kernel itself reports the signal state with
    // which the launched program runs.
    ASSERT_FALSE(grep.isEmpty());
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction previous {};
    // Signal dispositions belong to the whole process, not to a thread, so the old one is saved
    // here and put back after the run.
    ASSERT_EQ(::sigaction(SIGUSR2, &ignore, &previous), 0);
    // The first real-time signal belongs to the C library, which will not
    // change it; a launcher that ignored every signal leaves it ignored.
    // Kernel action layout: handler first, the rest zero for SIG_IGN.
    unsigned long kernelIgnore[4] = {reinterpret_cast<unsigned long>(SIG_IGN), 0, 0, 0};
    unsigned long kernelPrevious[4] = {};
    const int libraryOwned = 32;
    // The raw system call is used because the C library's sigaction refuses this signal number.
    // The last argument is the size of the kernel's signal set in bytes: NSIG is 65, and the
    // integer division 65 / 8 gives the required 8.
    ASSERT_EQ(::syscall(SYS_rt_sigaction, libraryOwned, kernelIgnore, kernelPrevious, NSIG / 8), 0);
    ProcessResult result;
    bool callerMaskKept = false;
    // A thread of its own, so the mask changed here leaves the others alone.
    std::thread([&] {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGUSR1);
        sigaddset(&blocked, SIGTERM);
        ::pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
        // Read after the two signals were blocked, so the later comparison covers a mask that is
        // not empty. A runner that simply cleared the mask would be noticed.
        sigset_t before;
        ::pthread_sigmask(SIG_SETMASK, nullptr, &before);
        result = ProcessRunner::run(grep, {QStringLiteral("-E"), QStringLiteral("^(SigBlk|SigIgn):"),
                                           QStringLiteral("/proc/self/status")});
        sigset_t after;
        ::pthread_sigmask(SIG_SETMASK, nullptr, &after);
        // The sets are compared signal by signal, since sigset_t has no comparison operator and
        // may hold padding.
        callerMaskKept = true;
        for (int signal = 1; signal < SIGRTMIN; ++signal)
            callerMaskKept = callerMaskKept && sigismember(&before, signal) == sigismember(&after, signal);
    }).join();
    ::sigaction(SIGUSR2, &previous, nullptr);
    ::syscall(SYS_rt_sigaction, libraryOwned, kernelPrevious, nullptr, NSIG / 8);
    // The handlers are restored before this first assertion on the result, because a failed ASSERT
    // leaves the test at once and would leave the signals ignored for later tests.
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    // The field is a 64-bit mask in hexadecimal, with signal n at bit n - 1. On x86 the caller's
    // blocked SIGUSR1 (10) and SIGTERM (15), if inherited, would show as 4200 at the end.
    EXPECT_TRUE(result.standardOutput.contains("SigBlk:\t0000000000000000")) << result.standardOutput.toStdString();
    // Inherited ignores would show here in the same way: on x86, SIGUSR2 (12) sets 800 and signal
    // 32 sets 80000000.
    EXPECT_TRUE(result.standardOutput.contains("SigIgn:\t0000000000000000")) << result.standardOutput.toStdString();
    EXPECT_TRUE(callerMaskKept);
}

TEST(ProcessRunner, NonZeroExitIsReturnedAndLoggedAsError)
{
    // The pid makes the marker differ between test processes. The child gets it as a surplus
    // argument, so that it appears in the logged command.
    const QString marker = QStringLiteral("exit-marker-%1").arg(QCoreApplication::applicationPid());
    const ProcessResult result =
        ProcessRunner::run(child, {QStringLiteral("exit"), QStringLiteral("1"), QStringLiteral("3"), marker});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(result.endedBySignal);
    // The child's arguments ask for exit code 1 and three numbered error lines.
    EXPECT_EQ(result.standardError, QByteArray("error line 1\nerror line 2\nerror line 3\n"));

    const QString entry = lineContaining(servicestest::sharedLogText(), "退出码 1");
    ASSERT_FALSE(entry.isEmpty());
    EXPECT_TRUE(entry.contains(QStringLiteral("[ERROR] [process]"))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("结束 pid="))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral(" services_test_child 退出码 1，耗时 "))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("\n    命令：") + child + QStringLiteral(" exit 1 3 ") + marker))
        << entry.toStdString();
    // Every line of the tail is indented by four spaces, which is what lets lineContaining treat
    // the tail as part of the same entry.
    EXPECT_TRUE(entry.contains(QStringLiteral("\n    stderr 末尾：\n    error line 1\n    error line 2\n    error line 3")))
        << entry.toStdString();
}

TEST(ProcessRunner, EndBySignalReportsTheSignalNumber)
{
    const ProcessResult result = ProcessRunner::run(child, {QStringLiteral("signal"), QString::number(SIGKILL)});
    // `exitCode` holds the signal number when `endedBySignal` is set, so a 9 means SIGKILL only
    // together with that flag. A caller must look at both.
    EXPECT_EQ(result.exitCode, 9);
    EXPECT_TRUE(result.endedBySignal);
    const QString entry = lineContaining(servicestest::sharedLogText(), "被信号 9 结束");
    EXPECT_TRUE(entry.contains(QStringLiteral("[ERROR] [process]"))) << entry.toStdString();
}

TEST(ProcessRunner, SuccessfulCollectedRunLogsTheFinishTextAlone)
{
    const QString marker = QStringLiteral("ok-marker-%1").arg(QCoreApplication::applicationPid());
    const ProcessResult result =
        ProcessRunner::run(child, {QStringLiteral("chunks"), QStringLiteral("err:noise\\n"), marker + "\\n"});
    ASSERT_EQ(result.exitCode, 0);
    const QByteArray log = servicestest::sharedLogText();
    // Two entries are linked here. The marker finds the launch entry through its command text, the
    // pid is cut out of that entry up to the next space, and the pid then finds the finish entry.
    const QString launch = lineContaining(log, marker.toUtf8());
    ASSERT_TRUE(launch.contains(QStringLiteral("[INFO ] [process]"))) << launch.toStdString();
    const QString pid = launch.section(QStringLiteral("启动 pid="), 1).section(QLatin1Char(' '), 0, 0);
    // The space after the pid keeps a search for 12 from matching 123.
    const QString finish = lineContaining(log, (QStringLiteral("结束 pid=") + pid + QLatin1Char(' ')).toUtf8());
    EXPECT_TRUE(finish.contains(QStringLiteral("[INFO ] [process]"))) << finish.toStdString();
    EXPECT_TRUE(finish.contains(QStringLiteral("退出码 0"))) << finish.toStdString();
    // "noise" and its line feed make 6 bytes of stderr, and the marker is plain ASCII, so its
    // length plus one line feed is the stdout byte count. endsWith also proves that no stderr tail
    // follows for a successful collected run.
    EXPECT_TRUE(finish.endsWith(QStringLiteral("stdout %1 字节，stderr 6 字节").arg(marker.size() + 1)))
        << finish.toStdString();
}

TEST(ProcessRunner, StreamingSplitsLinesAtLineFeedsOnly)
{
    struct Case {
        const char *name;
        QStringList chunks;
        QStringList expected;
    };
    // The child decodes the escapes and writes the chunks one after the other, so a line or a
    // character can be split between reads. The first case yields only "a" and "b\r": the carriage
    // return stays, the empty line is dropped, and "c" is not delivered because no line feed ends
    // it. In the last case the three bytes of one character arrive in two chunks, so a line can be
    // decoded only once it is complete.
    const QList<Case> cases{
        {"cr, empty line and unterminated tail", {QStringLiteral("a\\nb\\r\\n\\nc")},
         {QStringLiteral("a"), QStringLiteral("b\r")}},
        {"line split across reads", {QStringLiteral("hel"), QStringLiteral("lo\\nwor"), QStringLiteral("ld\\n")},
         {QStringLiteral("hello"), QStringLiteral("world")}},
        {"invalid utf-8 is skipped", {QStringLiteral("\\xff\\xfe\\n"), QStringLiteral("ok\\n")},
         {QStringLiteral("ok")}},
        {"cr alone does not end a line", {QStringLiteral("50%\\r60%\\r"), QStringLiteral("done\\n")},
         {QStringLiteral("50%\r60%\rdone")}},
        {"multibyte character split across reads", {QStringLiteral("\\xe5\\xad"), QStringLiteral("\\x97\\n")},
         {QStringLiteral("字")}},
    };
    for (const Case &c : cases) {
        QStringList lines;
        bool launched = false;
        const ProcessResult result = ProcessRunner::runStreaming(
            child, QStringList{QStringLiteral("chunks")} + c.chunks,
            [&](std::shared_ptr<TranscodeControlHandle>) {
                // The handle must be delivered before the first line, so that a line callback can
                // already rely on having it.
                EXPECT_TRUE(lines.isEmpty());
                launched = true;
            },
            [&](const QString &line) { lines.append(line); });
        EXPECT_TRUE(launched) << c.name;
        EXPECT_EQ(lines, c.expected) << c.name;
        EXPECT_EQ(result.exitCode, 0) << c.name;
        EXPECT_TRUE(result.standardOutput.isEmpty()) << c.name;
    }
}

TEST(ProcessRunner, StreamingRunLogsZeroStdoutBytesAndTheStderrTail)
{
    std::shared_ptr<ProcessControlHandle> handle;
    // Without a line callback the child's "x" line goes nowhere, yet its stdout must still be read
    // to the end so that the child can finish.
    const ProcessResult result = ProcessRunner::runStreaming(
        child, {QStringLiteral("chunks"), QStringLiteral("x\\n"), QStringLiteral("err:warn 1\\nwarn 2\\n")},
        [&](std::shared_ptr<TranscodeControlHandle> h) { handle = std::dynamic_pointer_cast<ProcessControlHandle>(h); },
        {});
    // The callback receives the general handle type, and the cast to the type that has pid() gives
    // null if the object is of another type. This stops the test before the handle is used.
    ASSERT_TRUE(handle);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardError, QByteArray("warn 1\nwarn 2\n"));
    const QString finish = lineContaining(servicestest::sharedLogText(),
                                          QStringLiteral("结束 pid=%1 ").arg(handle->pid()).toUtf8());
    EXPECT_TRUE(finish.contains(QStringLiteral("[INFO ] [process]"))) << finish.toStdString();
    // Two lines of 7 bytes each make the 14. The stdout count is 0 although the child wrote a
    // line, since streamed output is not collected. Unlike a collected run, a streamed one logs
    // its stderr tail even after exit code 0.
    EXPECT_TRUE(finish.contains(QStringLiteral("stdout 0 字节，stderr 14 字节\n    stderr 末尾：\n    warn 1\n    warn 2")))
        << finish.toStdString();
}

TEST(ProcessRunner, LaunchFailureThrowsLogsAndNeverCallsOnLaunch)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // A new file gets no execute permission, so the launch fails although the content is a valid
    // script. Together with the missing file this covers two different reasons for a failed
    // launch.
    const QString notExecutable = scratch.filePath(QStringLiteral("plain.txt"));
    {
        QFile file(notExecutable);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\necho hi\n");
    }
    const QStringList executables{scratch.filePath(QStringLiteral("missing-tool")), notExecutable};
    for (const QString &executable : executables) {
        bool launched = false;
        EXPECT_THROW(ProcessRunner::runStreaming(
                         executable, {QStringLiteral("-i"), QStringLiteral("a b.mp4")},
                         [&](std::shared_ptr<TranscodeControlHandle>) { launched = true; }, {}),
                     ProcessLaunchError)
            << executable.toStdString();
        EXPECT_FALSE(launched);
        EXPECT_THROW(ProcessRunner::run(executable, {}), ProcessLaunchError);

        // The arguments in the needle select the entry of the streaming attempt, since the plain
        // run above used the same executable without arguments. They also show that the logged
        // command is quoted.
        const QString entry = lineContaining(servicestest::sharedLogText(),
                                             (QStringLiteral("命令：") + executable + QStringLiteral(" -i 'a b.mp4'")).toUtf8());
        ASSERT_FALSE(entry.isEmpty()) << executable.toStdString();
        EXPECT_TRUE(entry.contains(QStringLiteral("[ERROR] [process]"))) << entry.toStdString();
        EXPECT_TRUE(entry.contains(QStringLiteral("无法启动子进程："))) << entry.toStdString();
    }
    // EXPECT_THROW discards the exception, so the launch is repeated here to check that its
    // message names the executable.
    try {
        ProcessRunner::run(executables.first(), {});
    } catch (const ProcessLaunchError &error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(executables.first())) << error.what();
    }
}

TEST(ProcessRunner, PauseStopsAndResumeContinuesTheChild)
{
    auto run = std::make_shared<StreamingRun>();
    // runStreaming blocks until the child ends, so it needs a thread of its own. A future from
    // std::async waits in its destructor, so leaving this test early still waits for the child to
    // finish.
    auto future = std::async(std::launch::async, [run] {
        return ProcessRunner::runStreaming(
            child, {QStringLiteral("ticks"), QStringLiteral("30000")},
            [run](std::shared_ptr<TranscodeControlHandle> h) {
                run->handle = std::dynamic_pointer_cast<ProcessControlHandle>(h);
            },
            [run](const QString &line) {
                std::lock_guard lock(run->mutex);
                run->lines.append(line);
                if (!run->firstLineSeen) {
                    run->firstLineSeen = true;
                    run->firstLine.set_value();
                }
            });
    });
    // The first line shows that the child is running and past its start, and that the launch
    // callback has already stored the handle.
    ASSERT_EQ(run->firstLine.get_future().wait_for(20s), std::future_status::ready);
    ASSERT_TRUE(run->handle);
    const int pid = run->handle->pid();
    EXPECT_TRUE(run->handle->isRunning());

    run->handle->pause();
    // The stop signal takes effect some time after pause() returns, so the state is polled instead
    // of being read once.
    ASSERT_TRUE(waitFor([&] { return processState(pid) == 'T'; })) << "the child never stopped";
    // Taken after the child was seen stopped, so each line it had written by then must carry a
    // time no later than this.
    const qint64 stoppedBy = monotonicMilliseconds();
    // Stopped: nothing is written any more. Lines still in the pipe may
    // arrive later, but none was written after the stop.
    std::this_thread::sleep_for(300ms);
    {
        std::lock_guard lock(run->mutex);
        // Section 2, counted from zero, is the third field of a line, the time at which the child
        // wrote it. Judging by the time of writing rather than arrival allows for lines still on
        // their way through the pipe.
        for (const QString &line : run->lines)
            EXPECT_LE(line.section(QLatin1Char(' '), 2, 2).toLongLong(), stoppedBy) << line.toStdString();
    }
    // Counted just before the resume and after the pause above, which gave the remaining lines
    // time to drain, so growth beyond this number points to new output.
    const qsizetype countBeforeResume = [&] {
        std::lock_guard lock(run->mutex);
        return run->lines.size();
    }();
    run->handle->resume();
    EXPECT_TRUE(waitFor([&] { return processState(pid) != 'T'; }));
    EXPECT_TRUE(waitFor([&] {
        std::lock_guard lock(run->mutex);
        return run->lines.size() > countBeforeResume;
    })) << "the resumed child writes again";

    run->handle->cancel();
    // get() returns only when runStreaming has ended, so the handle must report the child as
    // finished from here on.
    const ProcessResult result = future.get();
    EXPECT_TRUE(result.endedBySignal);
    EXPECT_FALSE(run->handle->isRunning());
    // After the end every operation is a no-op.
    run->handle->pause();
    run->handle->resume();
    run->handle->cancel();
}

TEST(ProcessRunner, CancelEndsAPausedChild)
{
    struct Case {
        const char *name;
        QStringList arguments;
        int expectedSignal;
    };
    // SIGTERM stays pending while a process is stopped, so ending by SIGTERM shows that cancel
    // also lets the child continue. The second child ignores SIGTERM and can be ended only by the
    // SIGKILL that follows after the grace period.
    const QList<Case> cases{
        {"paused child", {QStringLiteral("ticks"), QStringLiteral("30000")}, SIGTERM},
        {"paused child that ignores SIGTERM",
         {QStringLiteral("ticks"), QStringLiteral("30000"), QStringLiteral("ignore-term")}, SIGKILL},
    };
    for (const Case &c : cases) {
        auto run = std::make_shared<StreamingRun>();
        // The arguments are copied into the task, so it does not depend on the loop's case object.
        auto future = std::async(std::launch::async, [run, arguments = c.arguments] {
            return ProcessRunner::runStreaming(
                child, arguments,
                [run](std::shared_ptr<TranscodeControlHandle> h) {
                    run->handle = std::dynamic_pointer_cast<ProcessControlHandle>(h);
                },
                [run](const QString &) {
                    std::lock_guard lock(run->mutex);
                    if (!run->firstLineSeen) {
                        run->firstLineSeen = true;
                        run->firstLine.set_value();
                    }
                });
        });
        ASSERT_EQ(run->firstLine.get_future().wait_for(20s), std::future_status::ready) << c.name;
        run->handle->pause();
        // The cancel must meet a child that is really stopped. Without this wait it could arrive
        // first and test an ordinary running child.
        ASSERT_TRUE(waitFor([&] { return processState(run->handle->pid()) == 'T'; })) << c.name;

        // The grace before SIGKILL is under a second; the bound only catches a hang.
        const int pid = run->handle->pid();
        run->handle->cancel();
        ASSERT_EQ(future.wait_for(20s), std::future_status::ready) << c.name;
        const ProcessResult result = future.get();
        EXPECT_TRUE(result.endedBySignal) << c.name;
        EXPECT_EQ(result.exitCode, c.expectedSignal) << c.name;
        // A cancel someone asked for is no failure: an info line, no error.
        const QString finish =
            lineContaining(servicestest::sharedLogText(), (QStringLiteral("结束 pid=%1 ").arg(pid)).toUtf8());
        EXPECT_TRUE(finish.contains(QStringLiteral("[INFO ] [process]"))) << c.name << finish.toStdString();
        EXPECT_TRUE(finish.contains(QStringLiteral("（已按请求取消）"))) << c.name << finish.toStdString();
    }
}

TEST(ProcessRunner, ToolLookupPrefersTheApplicationBinFolderThenPath)
{
    const QString binFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/bin");
    const QString name = QStringLiteral("klemvo-test-tool-%1").arg(QCoreApplication::applicationPid());
    // The name contains the pid, so it should not exist anywhere yet. This first lookup covers the
    // case where neither place has the tool.
    EXPECT_EQ(ProcessRunner::toolPath(name), std::nullopt);

    ASSERT_TRUE(QDir().mkpath(binFolder));
    const QString bundled = binFolder + QLatin1Char('/') + name;
    {
        // Present but not executable: still the bundled tool.
        QFile file(bundled);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(ProcessRunner::toolPath(name), bundled);
    // The file is removed so that later lookups do not find it. rmdir deletes only an empty
    // folder, so a bin folder with other content survives.
    QFile::remove(bundled);
    QDir().rmdir(binFolder);

    // The fallback to PATH. The result must be a full path, so that launching it does not need a
    // second search.
    const auto shell = ProcessRunner::toolPath(QStringLiteral("sh"));
    ASSERT_TRUE(shell.has_value());
    EXPECT_TRUE(QFileInfo(*shell).isAbsolute());
    EXPECT_TRUE(QFileInfo(*shell).isExecutable());
}

TEST(ProcessRunner, CommandLineTextQuotesOnlyWhatNeedsIt)
{
    struct Case {
        QStringList arguments;
        QString expected;
    };
    // Quoted text stands in single quotes, where a shell takes everything literally. A single
    // quote inside must close the text, add an escaped quote and open it again, so it's becomes
    // 'it'\''s'. An empty argument needs '' to stay visible. Dashes, colons, dots and CJK letters
    // need no quotes, and without arguments no trailing space is left.
    const QList<Case> cases{
        {{QStringLiteral("-i"), QStringLiteral("a b.mp4"), QString()}, QStringLiteral("/x/ffmpeg -i 'a b.mp4' ''")},
        {{QStringLiteral("it's")}, QStringLiteral("/x/ffmpeg 'it'\\''s'")},
        {{QStringLiteral("say \"hi\"")}, QStringLiteral("/x/ffmpeg 'say \"hi\"'")},
        {{QStringLiteral("a\\b")}, QStringLiteral("/x/ffmpeg 'a\\b'")},
        {{QStringLiteral("two\nlines")}, QStringLiteral("/x/ffmpeg 'two\nlines'")},
        {{QStringLiteral("-progress"), QStringLiteral("pipe:1"), QStringLiteral("字幕.srt")},
         QStringLiteral("/x/ffmpeg -progress pipe:1 字幕.srt")},
        {{}, QStringLiteral("/x/ffmpeg")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProcessRunner::commandLineText(QStringLiteral("/x/ffmpeg"), c.arguments), c.expected);
}

TEST(ProcessRunner, StderrTailKeepsTheLastLinesAndCountsTheRest)
{
    QByteArray hundred;
    for (int i = 1; i <= 100; ++i)
        hundred += "line " + QByteArray::number(i) + "\n";
    QString expectedHundred = QStringLiteral("……（前面省略 21 行）\n");
    for (int i = 22; i <= 100; ++i)
        expectedHundred += QStringLiteral("line %1").arg(i) + (i < 100 ? QStringLiteral("\n") : QString());

    struct Case {
        QByteArray input;
        int limit;
        QString expected;
    };
    // Without a final line feed, "a", "b", "c" and a limit of 2 leave out 3 - 2 = 1 line. The
    // notice itself does not count towards the limit. Outer white space is trimmed, and an invalid
    // byte becomes U+FFFD, whereas a streamed line with such bytes is dropped.
    const QList<Case> cases{
        {QByteArray("a\nb\nc\nd\ne\n"), 20, QStringLiteral("a\nb\nc\nd\ne")},
        {hundred, 80, expectedHundred},
        {QByteArray("  padded  \n\n"), 20, QStringLiteral("padded")},
        {QByteArray("ok\n\xff\n"), 20, QStringLiteral("ok\n\uFFFD")},
        {QByteArray(), 20, QString()},
        {QByteArray("a\nb\nc"), 2, QStringLiteral("……（前面省略 1 行）\nb\nc")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProcessRunner::stderrTail(c.input, c.limit), c.expected) << c.input.toStdString();
}
