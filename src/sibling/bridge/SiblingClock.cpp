/*
 * Gives all callers of system() one shared clock backed by the machine's real time.
 */
#include "sibling/bridge/SiblingClock.h"

#include <QDateTime>
#include <QThread>

namespace {

class SystemClock : public SiblingClock {
public:
    double now() const override { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }
    // Fractions of a millisecond are cut off; 0.4 seconds becomes 400 ms.
    void sleep(double seconds) override { QThread::msleep(static_cast<unsigned long>(seconds * 1000)); }
};

} // namespace

std::shared_ptr<SiblingClock> SiblingClock::system()
{
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}
