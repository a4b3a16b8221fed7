/*
 * Holds one callback and one single-shot QTimer, so at most one wait is pending; the callback
 * leaves fire_ before it runs.
 */
#include "ui/widgets/RepeatTimer.h"

#include <QTimer>

namespace {

class QtRepeatTimer final : public RepeatTimer {
public:
    QtRepeatTimer()
    {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // The callback may start the next wait; take it out first.
            std::function<void()> fire = std::move(fire_);
            fire_ = nullptr;
            if (fire)
                fire();
        });
    }
    void start(std::chrono::milliseconds delay, std::function<void()> fire) override
    {
        fire_ = std::move(fire);
        // Starting a QTimer that is already running restarts it, so the earlier timeout never
        // arrives and the new callback gets its full delay.
        timer_.start(delay);
    }
    void stop() override
    {
        timer_.stop();
        fire_ = nullptr;
    }

private:
    QTimer timer_;
    std::function<void()> fire_;
};

} // namespace

std::unique_ptr<RepeatTimer> RepeatTimer::standard()
{
    return std::make_unique<QtRepeatTimer>();
}
