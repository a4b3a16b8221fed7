#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

// One Klemvo per user session. The first launch takes the bus name and
// answers there; a later launch finds it taken and hands its files to the
// running one instead of opening a second window.
namespace SingleInstance {

enum class Claim {
    primary,   // this process owns the name; its objects are registered
    secondary, // another process owns it
    noBus,     // no session bus: run on our own, reachable by nobody
};

// Registers `objects` (path → object exported with its scriptable slots)
// and then asks for the name without queueing. When the name is taken the
// objects are unregistered again.
Claim claim(QDBusConnection connection, const QList<QPair<QString, QObject *>> &objects);

// Hands files (absolute paths or URIs) and an action ("" for open) to the
// running instance; with no files, only asks it to come to the front.
// Waits for its answer; false with `error` set when it did not come.
bool forward(QDBusConnection connection, const QStringList &files, const QString &action, QString *error);

} // namespace SingleInstance
