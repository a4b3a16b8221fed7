#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

// Runs the event loop until `done()` holds or the deadline passes; the
// deadline only catches a hang.
template <typename Predicate>
bool waitUntil(Predicate done, int milliseconds = 30000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
