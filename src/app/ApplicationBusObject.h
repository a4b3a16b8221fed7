#pragma once

#include "app/AppState.h"

#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>

// The running application's own interface on the session bus: a later
// launch hands over the files of its command line (with the desktop file's
// compress or remux action) and asks to be brought to the front. Only
// callers of this user are heard.
class ApplicationBusObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.klemvo.Klemvo.Application")
public:
    using Deliver = std::function<void(const QList<QUrl> &, AppState::ExternalRequest)>;
    using BringToFront = std::function<void()>;

    ApplicationBusObject(Deliver deliver, BringToFront activate, QObject *parent = nullptr);

public Q_SLOTS:
    // `files`: absolute paths or "file:" URIs; `action`: "", "open",
    // "compress" or "remux". Answers at once; the files (possibly none) are
    // handed on right after, so an alert about them never holds up the
    // caller.
    Q_SCRIPTABLE void Open(const QStringList &files, const QString &action);
    Q_SCRIPTABLE void Activate();

private:
    Deliver deliver_;
    BringToFront activate_;
};

// True when the message's sender runs as this process's user; otherwise
// sends an access-denied error reply and returns false. For slots of
// QDBusContext objects, from inside the call.
bool acceptCallerOfThisUser(const QDBusConnection &connection, const QDBusMessage &message);
