#include "ui/batch/tabkit/FrameRefresh.h"

#include "ui/widgets/CoalescedCall.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QList>
#include <QScreen>

#include <algorithm>
#include <cmath>

// Calls back on every tick of the timer that drives Qt's animations (a
// progress bar easing to its new length, a busy indicator): work done on
// those ticks shares their paint instead of asking for one of its own.
class AnimationTicks final : public QAbstractAnimation {
public:
    AnimationTicks(QObject *parent, std::function<void()> tick) : QAbstractAnimation(parent), tick_(std::move(tick)) {}

    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int) override
    {
        if (state() == Running)
            tick_();
    }

private:
    std::function<void()> tick_;
};

// The one frame every section's refresh waits for: the refreshes asked for
// since the last frame run together, on a tick of the animation timer at
// least a frame after the last frame ended.
class FrameClock final : public QObject {
public:
    static FrameClock &shared()
    {
        static QPointer<FrameClock> clock;
        if (!clock)
            clock = new FrameClock(QCoreApplication::instance());
        return *clock;
    }

    void add(FrameRefresh *refresh)
    {
        waiting_.append(refresh);
        if (ticks_->state() == QAbstractAnimation::Running)
            return;
        if (dueNow())
            soon_.schedule();
        else
            ticks_->start();
    }

    void remove(FrameRefresh *refresh) { waiting_.removeAll(refresh); }

private:
    explicit FrameClock(QObject *parent)
        : QObject(parent)
        , soon_(this, [this] { runFrame(); })
        , ticks_(new AnimationTicks(this, [this] {
            if (dueNow())
                runFrame();
        }))
    {
    }

    bool dueNow() const
    {
        return !sinceLast_.isValid() || sinceLast_.elapsed() >= FrameRefresh::frameInterval().count();
    }

    void runFrame()
    {
        // Refreshes asked for while these run wait for the next frame.
        const QList<FrameRefresh *> due = std::exchange(waiting_, {});
        ticks_->stop();
        QList<QPointer<FrameRefresh>> alive;
        alive.reserve(due.size());
        for (FrameRefresh *refresh : due)
            alive.append(refresh);
        for (const QPointer<FrameRefresh> &refresh : std::as_const(alive))
            if (refresh)
                refresh->run();
        sinceLast_.restart();
        if (!waiting_.isEmpty())
            ticks_->start();
    }

    QList<FrameRefresh *> waiting_;
    CoalescedCall soon_;
    AnimationTicks *ticks_;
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
    pending_ = false;
    // Listening again before refreshing: a change the refresh itself makes
    // asks for the next frame.
    for (Follow &follow : follows_)
        arm(follow);
    refresh_();
}

void FrameRefresh::fired(qsizetype index)
{
    Follow &follow = follows_[index];
    if (!follow.armed)
        return;
    follow.armed = false;
    for (const QMetaObject::Connection &connection : follow.connections)
        disconnect(connection);
    follow.connections.clear();
    if (follow.mark)
        follow.mark();
    request();
}

void FrameRefresh::arm(Follow &follow)
{
    if (follow.armed || !follow.source)
        return;
    follow.armed = true;
    for (const auto &connector : follow.connectors)
        follow.connections.push_back(connector(follow.source.data()));
}
