/*
 * Defers work through a zero-delay timer, with pending_ dropping repeat requests meanwhile.
 */
#include "ui/widgets/CoalescedCall.h"

#include <QTimer>

CoalescedCall::CoalescedCall(QObject *context, std::function<void()> work)
    : context_(context), work_(std::move(work))
{
}

void CoalescedCall::schedule()
{
    if (pending_ || !context_)
        return;
    pending_ = true;
    QTimer::singleShot(0, context_.data(), [this] {
        // Cleared first, so the work may schedule another run.
        pending_ = false;
        work_();
    });
}
