#include "services/CrashCapture.h"

#include "services/DiagnosticLog.h"

#include <QByteArray>
#include <QStringList>

#include <array>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <typeinfo>

#include <cxxabi.h>
#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

namespace CrashCapture {
namespace {

constexpr int signalSlots = 32;
constexpr int maxFrames = 128;
// Longest banner is well under this; a longer one would be cut, not overrun.
constexpr size_t maxBannerBytes = 512;

struct FatalSignal {
    int number;
    const char *label;
};

constexpr FatalSignal fatalSignals[] = {
    {SIGABRT, "SIGABRT（abort，常见原因：断言失败、未捕获的 C++ 异常、程序主动调用 abort）"},
    {SIGSEGV, "SIGSEGV（非法内存访问）"},
    {SIGBUS, "SIGBUS（总线错误 / 内存映射文件被拿走）"},
    {SIGILL, "SIGILL（非法指令）"},
    {SIGTRAP, "SIGTRAP（运行时陷阱：__builtin_trap、编译器插入的越界检查、调试断点之类）"},
    {SIGFPE, "SIGFPE（算术异常）"},
};

// Everything the signal handler touches is prepared before the first
// handler is installed and never changed afterwards: the handler may run on
// any thread at any moment, so it can neither allocate nor lock.
char bannerBytes[signalSlots][maxBannerBytes];
size_t bannerLengths[signalSlots];
struct sigaction previousActions[signalSlots];
void *crashFrames[maxFrames];

std::once_flag installOnce;
std::terminate_handler previousTerminateHandler = nullptr;

void writeAll(int fd, const char *bytes, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written <= 0)
            return;
        bytes += written;
        length -= size_t(written);
    }
}

// Async-signal-safe calls only: write, backtrace (primed at install so it
// does not load the unwinder here), backtrace_symbols_fd, fsync, sigaction
// and raise.
void handleFatalSignal(int signalNumber, siginfo_t *info, void *)
{
    const int fd = DiagnosticLog::crashDescriptor.load(std::memory_order_relaxed);
    const bool known = signalNumber >= 0 && signalNumber < signalSlots;
    if (fd >= 0 && known) {
        writeAll(fd, bannerBytes[signalNumber], bannerLengths[signalNumber]);
        const int frames = ::backtrace(crashFrames, maxFrames);
        ::backtrace_symbols_fd(crashFrames, frames, fd);
        ::fsync(fd);
    }
    if (known)
        ::sigaction(signalNumber, &previousActions[signalNumber], nullptr);
    // A signal sent by kill, raise, tgkill or sigqueue (from outside or from
    // this process) carries si_code <= 0 and would not come back on return,
    // so send it again for the restored action to handle once this handler
    // returns. A real fault repeats by itself when the instruction reruns.
    if (info && info->si_code <= 0)
        ::raise(signalNumber);
}

QString demangled(const char *name)
{
    if (!name)
        return QStringLiteral("?");
    int status = 0;
    char *readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString text = QString::fromUtf8(status == 0 && readable ? readable : name);
    std::free(readable);
    return text;
}

QString callStackText()
{
    void *frames[maxFrames];
    const int count = ::backtrace(frames, maxFrames);
    char **symbols = ::backtrace_symbols(frames, count);
    if (!symbols)
        return QStringLiteral("（无）");
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QString::fromUtf8(symbols[i]);
    std::free(symbols);
    return lines.join(QLatin1Char('\n'));
}

// Runs when an exception leaves main or a thread's function. The stack has
// not been unwound yet, so the backtrace still shows where it was thrown.
[[noreturn]] void handleUncaughtException()
{
    const std::exception_ptr current = std::current_exception();
    if (!current) {
        // std::terminate for some other reason: nothing of ours to report.
        if (previousTerminateHandler)
            previousTerminateHandler();
        std::abort();
    }

    QString name = demangled(abi::__cxa_current_exception_type()
                                 ? abi::__cxa_current_exception_type()->name()
                                 : nullptr);
    QString reason = QStringLiteral("（无）");
    try {
        std::rethrow_exception(current);
    } catch (const std::exception &error) {
        name = demangled(typeid(error).name());
        if (error.what() && *error.what())
            reason = QString::fromUtf8(error.what());
    } catch (...) {
    }

    const QString text = QStringLiteral("发生了未捕获的 C++ 异常，程序即将结束：") + name
        + QStringLiteral("\n原因：") + reason + QStringLiteral("\nuserInfo：（无）")
        + QStringLiteral("\n调用栈：\n") + callStackText();
    DiagnosticLog::shared().appendSynchronously(KlemvoLogger::Level::fault, QStringLiteral("crash"),
                                                text);
    std::abort();
}

QByteArray bannerFor(const char *label)
{
    return QByteArray("\n!!!!! FATAL 收到致命信号 ") + label
        + QByteArray("，进程即将崩溃。下面是崩溃线程的调用栈：\n");
}

void install()
{
    std::memset(bannerBytes, 0, sizeof bannerBytes);
    std::memset(bannerLengths, 0, sizeof bannerLengths);
    std::memset(previousActions, 0, sizeof previousActions);
    // The first backtrace() loads libgcc's unwinder, which allocates; do it
    // now so the handler never has to.
    ::backtrace(crashFrames, 1);

    for (const FatalSignal &row : fatalSignals) {
        const QByteArray banner = bannerFor(row.label);
        const size_t length = std::min(size_t(banner.size()), maxBannerBytes);
        std::memcpy(bannerBytes[row.number], banner.constData(), length);
        bannerLengths[row.number] = length;

        struct sigaction action {};
        action.sa_sigaction = handleFatalSignal;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        ::sigaction(row.number, &action, &previousActions[row.number]);
    }

    previousTerminateHandler = std::set_terminate(handleUncaughtException);
}

} // namespace

void installCrashHandlers()
{
    std::call_once(installOnce, install);
}

QString fatalSignalLabel(int signalNumber)
{
    for (const FatalSignal &row : fatalSignals) {
        if (row.number == signalNumber)
            return QString::fromUtf8(row.label);
    }
    return {};
}

} // namespace CrashCapture
