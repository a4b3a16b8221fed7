#pragma once

#include "services/KlemvoLogger.h"
#include "services/TranscodeControlHandle.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// What a finished child left behind. `exitCode` is the exit status, or the
// number of the signal that ended the child (then `endedBySignal` is true).
struct ProcessResult {
    int exitCode = 0;
    bool endedBySignal = false;
    QByteArray standardOutput;
    QByteArray standardError;
};

// Thrown when the child cannot be started at all; what() is the full reason.
class ProcessLaunchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Pause, resume and cancel for one running child. Cancel ends the child
// even when it is stopped: terminate, continue it so it can act on the
// termination, and kill it after a short grace period.
class ProcessControlHandle : public TranscodeControlHandle {
public:
    explicit ProcessControlHandle(int pid);
    ~ProcessControlHandle() override;
    void pause() override;
    void resume() override;
    void cancel() override;
    // Ends the child at once (SIGKILL), stopped or not.
    void kill();

    int pid() const { return pid_; }
    // Called by the runner once the child has been reaped.
    void markFinished();
    bool isRunning() const;
    // Whether cancel() was asked before the child ended.
    bool wasCancelled() const;

private:
    struct State;
    int pid_;
    std::shared_ptr<State> state_;
};

// Runs ffmpeg/ffprobe (or any executable) directly, without a shell: each
// argument is one argv entry. Both functions block the calling thread until
// the child and its pipe readers are done, so call them from a worker
// thread (QtConcurrent::run or a job thread), never the main thread.
namespace ProcessRunner {

// `<application dir>/bin/<name>` when that file exists, else the first
// `name` on PATH; nothing when neither exists.
std::optional<QString> toolPath(const QString &name);
std::optional<QString> ffmpegPath();
std::optional<QString> ffprobePath();

// A failed run is logged at `failureLevel`: lower it for runs expected to
// fail on many machines (probes of optional hardware).
ProcessResult run(const QString &executable, const QStringList &arguments,
                  KlemvoLogger::Level failureLevel = KlemvoLogger::Level::error);
// `timeLimit`: the child is killed (SIGKILL, reported as signal 9) when it
// runs longer, so a probe of a file that never ends cannot hang its caller.
ProcessResult run(const QString &executable, const QStringList &arguments,
                  std::optional<std::chrono::milliseconds> timeLimit,
                  KlemvoLogger::Level failureLevel = KlemvoLogger::Level::error);

ProcessResult runStreaming(const QString &executable, const QStringList &arguments,
                           const std::function<void(std::shared_ptr<TranscodeControlHandle>)> &onLaunch,
                           const std::function<void(const QString &)> &onOutputLine);

// Quitting: cancels every child still running (as its handle's cancel
// does), then waits until the runners have reaped them all, at most
// `timeLimit`; false when some are left.
void cancelAll();
bool waitForAll(std::chrono::milliseconds timeLimit);
int runningCount();

// How long a probe (ffprobe, a thumbnail) may take before it is given up.
inline constexpr std::chrono::milliseconds probeTimeLimit{30000};

// For log lines only; never executed.
QString commandLineText(const QString &executable, const QStringList &arguments);
QString stderrTail(const QByteArray &standardError, int maxLines);

} // namespace ProcessRunner
