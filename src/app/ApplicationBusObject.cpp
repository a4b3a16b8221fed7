/*
 * Answers the calls other processes make over the session bus and passes them on to the two
 * callbacks given at construction. A bus call is first checked for its user, then answered by
 * hand, and only afterwards does a queued call run the callback on the object's thread. Direct
 * calls from within the process skip the check and the replies.
 */
#include "app/ApplicationBusObject.h"

#include "app/KlemvoBus.h"
#include "services/KlemvoLogger.h"

#include <QDBusConnectionInterface>
#include <QMetaObject>

#include <unistd.h>

bool acceptCallerOfThisUser(const QDBusConnection &connection, const QDBusMessage &message)
{
    QDBusConnectionInterface *bus = connection.interface();
    // The uid is asked of the bus for the sender's connection name, so nothing in the call's own
    // arguments decides it.
    const QDBusReply<uint> uid = bus ? bus->serviceUid(message.service()) : QDBusReply<uint>();
    if (uid.isValid() && uid.value() == ::getuid())
        return true;
    KlemvoLogger::externalEntry().log(KlemvoLogger::Level::warn,
                                      QStringLiteral("refused a bus call from ") + message.service()
                                          + QStringLiteral(" (another user or unknown)"));
    // The refusal is itself the reply to the call, so the caller of this function returns without
    // sending another.
    connection.send(message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("Klemvo only answers its own user")));
    return false;
}

ApplicationBusObject::ApplicationBusObject(Deliver deliver, BringToFront activate, QObject *parent)
    : QObject(parent)
    , deliver_(std::move(deliver))
    , activate_(std::move(activate))
{
}

void ApplicationBusObject::Open(const QStringList &files, const QString &action)
{
    if (calledFromDBus()) {
        // Turns off Qt's automatic reply. It has to come before the first return, or a refused
        // caller would be answered twice.
        setDelayedReply(true);
        if (!acceptCallerOfThisUser(connection(), message()))
            return;
    }
    const auto request = KlemvoBus::requestFromName(action);
    if (!request) {
        // connection() and message() are only meaningful during a bus call; a direct call with an
        // unknown action just returns.
        if (calledFromDBus()) {
            connection().send(message().createErrorReply(QDBusError::InvalidArgs,
                                                         QStringLiteral("unknown action: ") + action));
        }
        return;
    }
    QList<QUrl> urls;
    for (const QString &file : files)
        urls.append(KlemvoBus::urlFromOutside(file));
    KlemvoLogger::externalEntry().log(KlemvoLogger::Level::note,
                                      QStringLiteral("handed over by a later launch count=")
                                          + QString::number(urls.size()) + QStringLiteral(" request=")
                                          + (action.isEmpty() ? QStringLiteral("open") : action));
    if (calledFromDBus())
        connection().send(message().createReply());

    // Queued on this object, so the callback runs from the event loop after the slot has returned,
    // and is dropped if the object is destroyed first. The urls and the request are captured by
    // value because the arguments are gone by then.
    QMetaObject::invokeMethod(
        this,
        [this, urls, request = *request] {
            if (deliver_)
                deliver_(urls, request);
        },
        Qt::QueuedConnection);
}

void ApplicationBusObject::Activate()
{
    if (calledFromDBus()) {
        setDelayedReply(true);
        if (!acceptCallerOfThisUser(connection(), message()))
            return;
        connection().send(message().createReply());
    }
    QMetaObject::invokeMethod(this, [this] { if (activate_) activate_(); }, Qt::QueuedConnection);
}
