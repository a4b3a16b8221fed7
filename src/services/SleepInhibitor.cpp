/*
 * Asks logind over D-Bus to block sleep and idling, and ties that lock to a Hold. begin() returns
 * the Hold at once; the reply arrives later and stores its descriptor in the State that the Hold
 * and the callback share. end() drops the descriptor and marks the State, so a reply that comes
 * after it is not kept.
 */
#include "services/SleepInhibitor.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

#include <optional>

struct SleepInhibitor::Hold::State {
    // Set by end() and read by the reply callback, which may run after the Hold is gone.
    bool ended = false;
    std::optional<QDBusUnixFileDescriptor> descriptor;
};

SleepInhibitor::Hold::Hold(std::shared_ptr<State> state) : state_(std::move(state)) {}

SleepInhibitor::Hold::~Hold() { end(); }

void SleepInhibitor::Hold::end()
{
    state_->ended = true;
    state_->descriptor.reset();
}

SleepInhibitor::SleepInhibitor(BusProvider bus) : bus_(std::move(bus))
{
    if (!bus_)
        bus_ = [] { return QDBusConnection::systemBus(); };
}

SleepInhibitor &SleepInhibitor::shared()
{
    // Allocated once and never deleted, so no destructor runs for it at exit.
    static SleepInhibitor *const inhibitor = new SleepInhibitor();
    return *inhibitor;
}

std::unique_ptr<SleepInhibitor::Hold> SleepInhibitor::begin(const QString &reason)
{
    auto state = std::make_shared<Hold::State>();
    std::unique_ptr<Hold> hold(new Hold(state));
    QDBusConnection bus = bus_();
    // The hold returned here has no descriptor, so end() has nothing to close.
    if (!bus.isConnected())
        return hold;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:idle") << QStringLiteral("Klemvo") << reason << QStringLiteral("block");
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 10000));
    // The captured copy of state keeps it alive when the Hold is destroyed before the answer.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [state, watcher] {
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
        // Work that already ended lets the descriptor close right here.
        if (!reply.isError() && !state->ended && reply.value().isValid())
            state->descriptor = reply.value();
        watcher->deleteLater();
    });
    return hold;
}
