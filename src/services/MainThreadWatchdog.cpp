/*
 * Detects a stuck main thread by queueing a ping on its event loop and timing the answer. run, on
 * its own thread, wakes every tick, sends a ping if none is pending, and otherwise reports once
 * the wait is long enough; answerPing clears the pending mark on the main thread and logs a long
 * wait. Both sides meet in Shared, which queued pings keep alive through a shared_ptr. The
 * destructor signals the stop and joins the thread.
 */
#include "services/MainThreadWatchdog.h"

#include "services/SystemInformation.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <time.h>

namespace {

double uptimeSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace

// Shared between the watchdog thread and the pings waiting on the main
// thread, so a ping answered after a test watchdog is gone touches nothing
// freed.
struct MainThreadWatchdog::Shared {
    Timings timings;
    // Called from the watchdog thread and, in answerPing, from the main thread, so it must cope
    // with both.
    LogSink log;
    // Called on the watchdog thread, also while the main thread is stuck, so it must not wait for
    // the main thread.
    std::function<QString()> snapshot;

    // Guards pingOutstanding and pingSentAt, which both threads use.
    std::mutex stateMutex;
    bool pingOutstanding = false;
    double pingSentAt = 0;

    std::atomic<bool> started{false};
    // Guards stopping, the condition stopChanged waits for.
    std::mutex stopMutex;
    std::condition_variable stopChanged;
    bool stopping = false;
    std::thread thread;

    // On the main thread.
    void answerPing()
    {
        const double now = uptimeSeconds();
        double waited = 0;
        {
            std::lock_guard lock(stateMutex);
            pingOutstanding = false;
            waited = now - pingSentAt;
        }
        // Logged after the lock is released, so a slow sink does not hold up the watchdog. A ping
        // sent at 100.0 and answered at 107.3 waited 7.3 s, over the default 5, and is logged.
        if (waited >= timings.recoveryThreshold)
            log(KlemvoLogger::Level::warn, QStringLiteral("主线程恢复响应，这次共卡了 ")
                    + QString::asprintf("%.1f", waited) + QStringLiteral(" 秒"));
    }
};

MainThreadWatchdog &MainThreadWatchdog::shared()
{
    // Never destroyed: the thread runs until the process ends.
    static MainThreadWatchdog *const instance = new MainThreadWatchdog(
        Timings{},
        [](KlemvoLogger::Level level, const QString &message) {
            KlemvoLogger::watchdog().log(level, message);
        },
        [] { return SystemInformation::resourceSnapshot(); });
    return *instance;
}

MainThreadWatchdog::MainThreadWatchdog(Timings timings, LogSink log,
                                       std::function<QString()> snapshot)
    : shared_(std::make_shared<Shared>())
{
    // These fields are set before the thread exists and not changed later, so they are read
    // without a lock.
    shared_->timings = timings;
    shared_->log = std::move(log);
    shared_->snapshot = std::move(snapshot);
}

MainThreadWatchdog::~MainThreadWatchdog()
{
    {
        // Set under the mutex, so the change cannot fall between the thread's check of stopping
        // and its going to sleep, which would lose the wake-up.
        std::lock_guard lock(shared_->stopMutex);
        shared_->stopping = true;
    }
    shared_->stopChanged.notify_all();
    // Not joinable when start was never called.
    if (shared_->thread.joinable())
        shared_->thread.join();
}

void MainThreadWatchdog::start()
{
    if (shared_->started.exchange(true))
        return;
    shared_->thread = std::thread([this] { run(); });
}

void MainThreadWatchdog::run()
{
    // Linux allows 15 characters here, which this name fills exactly.
    pthread_setname_np(pthread_self(), "Klemvo.watchdog");
    const std::shared_ptr<Shared> s = shared_;
    const Timings &t = s->timings;

    double lastSnapshot = uptimeSeconds();
    bool firstReport = true;
    double lastReport = 0;

    for (;;) {
        {
            std::unique_lock lock(s->stopMutex);
            // True means a stop was requested; a plain timeout returns false and the tick goes on.
            if (s->stopChanged.wait_for(lock, std::chrono::duration<double>(t.tick),
                                        [&] { return s->stopping; }))
                return;
        }
        const double now = uptimeSeconds();

        bool outstanding = false;
        double sentAt = 0;
        {
            std::lock_guard lock(s->stateMutex);
            outstanding = s->pingOutstanding;
            sentAt = s->pingSentAt;
        }

        if (!outstanding) {
            // Without an application object no ping is sent, so no hang can be reported either.
            if (QCoreApplication *app = QCoreApplication::instance()) {
                {
                    // Marked before posting: the answer could otherwise run first, and setting the
                    // mark afterwards would leave a ping pending that nobody answers.
                    std::lock_guard lock(s->stateMutex);
                    s->pingOutstanding = true;
                    s->pingSentAt = now;
                }
                QMetaObject::invokeMethod(app, [s] { s->answerPing(); }, Qt::QueuedConnection);
            }
            firstReport = true;
            lastReport = 0;
        } else {
            const double hung = now - sentAt;
            // With the default timings, a ping sent at 100 is first reported at the tick near 105,
            // then again near 115 and 125.
            if (hung >= t.hangThreshold) {
                if (firstReport) {
                    s->log(KlemvoLogger::Level::error,
                           QStringLiteral("主线程已 ") + QString::number(qint64(hung))
                               + QStringLiteral(" 秒无响应（界面卡住）。此刻：") + s->snapshot()
                               + QStringLiteral("。若 App 在后台被系统节能挂起也可能出现这一条，"
                                                "请结合前后日志判断"));
                    lastReport = now;
                } else if (now - lastReport >= t.repeatInterval) {
                    s->log(KlemvoLogger::Level::error,
                           QStringLiteral("主线程仍然无响应，已 ") + QString::number(qint64(hung))
                               + QStringLiteral(" 秒。此刻：") + s->snapshot());
                    lastReport = now;
                }
                firstReport = false;
            }
        }

        // Runs whether or not a ping is pending, so snapshots continue during a hang.
        if (now - lastSnapshot >= t.snapshotInterval) {
            s->log(KlemvoLogger::Level::info, QStringLiteral("资源快照：") + s->snapshot());
            lastSnapshot = now;
        }
    }
}
