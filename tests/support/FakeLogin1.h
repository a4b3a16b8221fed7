#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

namespace testsupport {

// logind's Inhibit on a test's private bus: records each call and hands out
// the write end of a pipe, so a test can tell when every copy of that
// descriptor has been closed (the lock released).
class FakeLogin1 : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    struct Call {
        QString what;
        QString who;
        QString why;
        QString mode;
    };

    // Takes the name "org.freedesktop.login1" on `connection`.
    explicit FakeLogin1(QDBusConnection connection);
    ~FakeLogin1() override;

    bool isRegistered() const { return registered_; }
    QList<Call> calls() const;
    // True once no copy of the descriptor of call `index` is open any more.
    bool isReleased(int index) const;

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode);

private:
    QDBusConnection connection_;
    bool registered_ = false;
    mutable QMutex mutex_;
    QList<Call> calls_;
    QList<int> readEnds_;
};

} // namespace testsupport
