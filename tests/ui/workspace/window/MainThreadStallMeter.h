#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

// How long the main thread went without handling events: a timer that ticks
// every few milliseconds on it and records the longest gap between two
// ticks. A window that answers keeps the gaps short however long the work it
// started takes; a call that holds the thread shows as one long gap.
class MainThreadStallMeter : public QObject {
public:
    explicit MainThreadStallMeter(QObject *parent = nullptr)
        : QObject(parent)
    {
        ticks_.setTimerType(Qt::PreciseTimer);
        ticks_.setInterval(5);
        connect(&ticks_, &QTimer::timeout, this, [this] { tick(); });
    }

    void start()
    {
        longest_ = 0;
        clock_.start();
        last_ = 0;
        ticks_.start();
    }
    // The gap up to now counts too: the thread may be held still.
    void stop()
    {
        tick();
        ticks_.stop();
    }
    qint64 longestStallMilliseconds() const { return longest_; }

private:
    void tick()
    {
        const qint64 now = clock_.elapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }

    QTimer ticks_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};
