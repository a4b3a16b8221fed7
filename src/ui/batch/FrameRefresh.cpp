/*
 * Gathers refresh requests from many owners into one shared pass per screen frame. A request marks
 * its refresh pending and queues it with the clock, which schedules the pass right away if a frame
 * has gone by since the last one, or else after the remaining time. A flush takes its refresh out
 * of the queue and runs it immediately.
 */
#include "ui/batch/FrameRefresh.h"

#include "ui/widgets/CoalescedCall.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

// The one frame every section's refresh waits for: the refreshes asked for
// since the last frame run together, and the next frame starts a frame
// after they end.
class FrameClock final : public QObject {
public:
    static FrameClock &shared()
    {
        // The application object owns the clock and deletes it, so the pointer must notice that
        // and let a later call build a new one.
        static QPointer<FrameClock> clock;
        if (!clock)
            clock = new FrameClock(QCoreApplication::instance());
        return *clock;
    }

    void add(FrameRefresh *refresh)
    {
        waiting_.append(refresh);
        if (nextFrame_.isActive())
            return;
        const qint64 interval = FrameRefresh::frameInterval().count();
        // Before the first pass a whole interval counts as elapsed, so nothing waits. With 16 ms
        // frames, a request 5 ms after a pass waits 11 ms.
        const qint64 since = sinceLast_.isValid() ? sinceLast_.elapsed() : interval;
        if (since >= interval)
            soon_.schedule();
        else
            nextFrame_.start(int(interval - since));
    }

    void remove(FrameRefresh *refresh) { waiting_.removeAll(refresh); }

private:
    explicit FrameClock(QObject *parent) : QObject(parent), soon_(this, [this] { runFrame(); })
    {
        nextFrame_.setSingleShot(true);
        nextFrame_.setTimerType(Qt::PreciseTimer);
        connect(&nextFrame_, &QTimer::timeout, this, [this] { soon_.schedule(); });
    }

    void runFrame()
    {
        // Refreshes asked for while these run wait for the next frame.
        const QList<FrameRefresh *> due = std::exchange(waiting_, {});
        nextFrame_.stop();
        // One refresh may delete another of the same batch, which has already left waiting_; the
        // guarded pointer then reads null and is skipped.
        QList<QPointer<FrameRefresh>> alive;
        alive.reserve(due.size());
        for (FrameRefresh *refresh : due)
            alive.append(refresh);
        for (const QPointer<FrameRefresh> &refresh : std::as_const(alive))
            if (refresh)
                refresh->run();
        sinceLast_.restart();
        if (!waiting_.isEmpty())
            nextFrame_.start(int(FrameRefresh::frameInterval().count()));
    }

    QList<FrameRefresh *> waiting_;
    CoalescedCall soon_;
    QTimer nextFrame_;
    QElapsedTimer sinceLast_;
};

FrameRefresh::FrameRefresh(QObject *owner, std::function<void()> refresh) : QObject(owner), refresh_(std::move(refresh))
{
}

FrameRefresh::~FrameRefresh()
{
    if (pending_)
        FrameClock::shared().remove(this);
}

std::chrono::milliseconds FrameRefresh::frameInterval()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal rate = screen ? screen->refreshRate() : 0;
    // A screen that reports nothing sensible is taken as an ordinary one.
    const qreal hertz = rate >= 20 && rate <= 500 ? rate : 60;
    // Rounded down, but at least 1: 60 Hz gives 16 ms, 144 Hz gives 6.
    return std::chrono::milliseconds(std::max<qint64>(1, qint64(std::floor(1000 / hertz))));
}

void FrameRefresh::request()
{
    if (pending_)
        return;
    pending_ = true;
    FrameClock::shared().add(this);
}

void FrameRefresh::flush()
{
    if (!pending_)
        return;
    FrameClock::shared().remove(this);
    run();
}

void FrameRefresh::run()
{
    if (!pending_)
        return;
    // Cleared before the call, so that the refresh may request itself again.
    pending_ = false;
    refresh_();
}
