/*
 * Starts a dbus-daemon from a temporary configuration and learns its address from the first line
 * it prints. Any failure on the way returns early with an empty address, which isRunning() reports
 * as false. The destructor closes the connections made by connect() before it stops the daemon.
 */
#include "PrivateBus.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace testsupport {

PrivateBus::PrivateBus()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty() || !config_.open())
        return;
    config_.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                  "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                  "<auth>EXTERNAL</auth><policy context=\"default\">"
                  "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                  "<allow own=\"*\"/></policy></busconfig>\n");
    // The daemon opens the file by name, so bytes still in this object's buffer would be missing
    // from what it reads.
    config_.flush();
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.start(program, {QStringLiteral("--config-file=") + config_.fileName(), QStringLiteral("--nofork"),
                            QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(20000))
        return;
    const QDeadlineTimer deadline(20000);
    // Output may arrive in pieces, so this waits for a whole line within 20 seconds overall; a
    // daemon that exits early ends the wait too.
    while (!daemon_.canReadLine() && !deadline.hasExpired() && daemon_.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    if (daemon_.canReadLine())
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    for (const QString &name : std::as_const(connections_))
        QDBusConnection::disconnectFromBus(name);
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        if (!daemon_.waitForFinished(3000)) {
            daemon_.kill();
            daemon_.waitForFinished(3000);
        }
    }
}

QDBusConnection PrivateBus::connect(const QString &name)
{
    // Qt hands back the existing connection when a name is reused; the random suffix keeps two
    // calls with the same name apart.
    const QString unique = name + QLatin1Char('-') + QString::number(QRandomGenerator::global()->generate());
    connections_.append(unique);
    return QDBusConnection::connectToBus(address_, unique);
}

} // namespace testsupport
