#pragma once

#include "PrivateBus.h"

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A fresh home and runtime folder and a private session bus, all put in this
// process's environment, and, when asked, an unlocked gnome-keyring serving
// secrets on that bus. libsecret keeps the first bus it meets, so make it
// before the first keyring call, and only one per process.
class KeyringSandbox {
public:
    explicit KeyringSandbox(bool withKeyring);
    ~KeyringSandbox();
    KeyringSandbox(const KeyringSandbox &) = delete;
    KeyringSandbox &operator=(const KeyringSandbox &) = delete;

    bool ready() const { return ready_; }
    QString home() const { return home_.path(); }
    QDBusConnection connect(const QString &name) { return bus_.connect(name); }

private:
    QTemporaryDir home_;
    QTemporaryDir runtime_;
    PrivateBus bus_;
    QProcess daemon_;
    bool ready_ = false;
};

} // namespace testsupport
