/*
 * Overwrites the process's environment with throwaway folders and a private session bus, then
 * starts a gnome-keyring daemon there if asked. The variables must be set before the daemon
 * starts, because it is given a copy of the environment. The constructor reports a failed step
 * only by returning with ready_ still false, so ready() has to be checked before use.
 */
#include "KeyringSandbox.h"

#include "TestSupport.h"

#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace testsupport {

KeyringSandbox::KeyringSandbox(bool withKeyring)
{
    if (!bus_.isRunning() || !home_.isValid() || !runtime_.isValid())
        return;
    QFile::setPermissions(runtime_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home_.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus_.address().toUtf8());
    if (!withKeyring) {
        ready_ = true;
        return;
    }
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (program.isEmpty())
        return;
    daemon_.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    daemon_.start(program, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                            QStringLiteral("--components=secrets")});
    if (!daemon_.waitForStarted(10000))
        return;
    // The password must reach the daemon now: no event loop runs here to
    // flush the process's buffer.
    daemon_.write("test-password");
    daemon_.waitForBytesWritten(10000);
    // With --unlock the daemon reads the password from standard input up to end of file, which
    // this close provides.
    daemon_.closeWriteChannel();
    QDBusConnection connection = bus_.connect(QStringLiteral("keyring-watch"));
    // A started process may not be serving yet, so readiness waits for its name on the bus.
    ready_ = waitUntil([&] {
        return connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
    });
}

KeyringSandbox::~KeyringSandbox()
{
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000))
            daemon_.kill();
        daemon_.waitForFinished(5000);
    }
}

} // namespace testsupport
