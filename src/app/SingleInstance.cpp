/*
 * Decides whether this process serves the bus name, and if not, passes its request to the process
 * that does. claim() comes first; forward() is meant for a secondary result, since it calls the
 * service by that name and needs an owner to answer.
 */
#include "app/SingleInstance.h"

#include "app/KlemvoBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace SingleInstance {

namespace {

constexpr int forwardTimeoutMs = 15000;

void unregister(QDBusConnection &connection, const QList<QPair<QString, QObject *>> &objects)
{
    for (const auto &entry : objects)
        connection.unregisterObject(entry.first);
}

} // namespace

Claim claim(QDBusConnection connection, const QList<QPair<QString, QObject *>> &objects)
{
    if (!connection.isConnected() || !connection.interface())
        return Claim::noBus;
    for (const auto &entry : objects) {
        if (!connection.registerObject(entry.first, entry.second, QDBusConnection::ExportScriptableSlots)) {
            unregister(connection, objects);
            return Claim::secondary;
        }
    }
    // The objects are already in place here, so a call that arrives the moment the name is ours
    // finds them. Without queueing, a taken name is refused at once instead of being granted
    // later.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = connection.interface()->registerService(
        KlemvoBus::serviceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered)
        return Claim::primary;
    unregister(connection, objects);
    // An invalid reply means the call itself failed. If the name has no owner, or this query fails
    // too and yields false, there is nobody to forward to.
    if (!reply.isValid() && !connection.interface()->isServiceRegistered(KlemvoBus::serviceName).value())
        return Claim::noBus;
    return Claim::secondary;
}

bool forward(QDBusConnection connection, const QStringList &files, const QString &action, QString *error)
{
    QDBusMessage call;
    // An action without files still goes out as Open.
    if (files.isEmpty() && action.isEmpty()) {
        call = QDBusMessage::createMethodCall(KlemvoBus::serviceName, KlemvoBus::applicationPath,
                                              KlemvoBus::applicationInterface, QStringLiteral("Activate"));
    } else {
        call = QDBusMessage::createMethodCall(KlemvoBus::serviceName, KlemvoBus::applicationPath,
                                              KlemvoBus::applicationInterface, QStringLiteral("Open"));
        call << files << action;
    }
    // Blocks the calling thread for up to 15 seconds; a timeout comes back as an error message.
    const QDBusMessage reply = connection.call(call, QDBus::Block, forwardTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    if (error)
        *error = reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
    return false;
}

} // namespace SingleInstance
