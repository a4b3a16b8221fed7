/*
 * Passes incoming file lists to the hand-off at once when an application model is attached, and
 * otherwise queues them until attach() drains the queue.
 */
#include "app/ExternalFileEntryPoint.h"

#include <QCoreApplication>
#include <QThread>

ExternalFileEntryPoint &ExternalFileEntryPoint::shared()
{
    static ExternalFileEntryPoint *instance = new ExternalFileEntryPoint(QCoreApplication::instance());
    return *instance;
}

ExternalFileEntryPoint::ExternalFileEntryPoint(QObject *parent)
    : QObject(parent)
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
}

void ExternalFileEntryPoint::attach(AppState *app)
{
    appState_ = app;
    if (pending_.isEmpty() || !app)
        return;
    // The queue is emptied before the loop, so a nested attach() during handling finds nothing to
    // hand over a second time.
    const QList<Pending> waiting = std::exchange(pending_, {});
    for (const Pending &entry : waiting)
        handoff_.handle(*app, entry.urls, entry.request);
}

void ExternalFileEntryPoint::deliver(const QList<QUrl> &urls, AppState::ExternalRequest request)
{
    if (urls.isEmpty())
        return;
    if (appState_) {
        handoff_.handle(*appState_, urls, request);
        return;
    }
    pending_.append({urls, request});
}
