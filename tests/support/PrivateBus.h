#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

namespace testsupport {

// A session bus of the test's own, alive as long as the object, so nothing
// reaches the desktop's bus. It has no service folders: nothing on it is
// started on demand, so a test sees exactly the services it registers.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    bool isRunning() const { return !address_.isEmpty(); }
    const QString &address() const { return address_; }
    // A connection of this process to the bus, under a unique name.
    QDBusConnection connect(const QString &name);

private:
    QTemporaryFile config_;
    QProcess daemon_;
    QString address_;
    QStringList connections_;
};

} // namespace testsupport
