#pragma once

#include <QPointer>
#include <QObject>

#include <functional>

// Runs `work` once control is back in the event loop, however often it was
// asked for before then. Views rebuild through it because model signals may
// arrive inside a click on one of the very widgets a rebuild deletes.
class CoalescedCall {
public:
    CoalescedCall(QObject *context, std::function<void()> work);

    void schedule();

private:
    QPointer<QObject> context_;
    std::function<void()> work_;
    bool pending_ = false;
};
