#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>
#include <memory>

// Keeps the computer from idle sleep while long work runs, through logind's
// Inhibit on the system bus: logind hands back a descriptor, and the lock
// holds for as long as that descriptor stays open. Without a bus or without
// logind nothing happens and nothing is reported. Main thread only.
class SleepInhibitor {
public:
    // One held lock; destroying it (or end()) closes the descriptor.
    class Hold {
    public:
        ~Hold();
        void end();

    private:
        friend class SleepInhibitor;
        struct State;
        explicit Hold(std::shared_ptr<State> state);
        std::shared_ptr<State> state_;
    };

    using BusProvider = std::function<QDBusConnection()>;

    // The system bus unless another connection is given.
    explicit SleepInhibitor(BusProvider bus = {});
    static SleepInhibitor &shared();

    // Asks logind for an idle-sleep block with `reason`; the answer arrives
    // later and is kept by the returned hold until it ends.
    std::unique_ptr<Hold> begin(const QString &reason);

private:
    BusProvider bus_;
};
