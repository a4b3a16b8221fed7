#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

#include "PrivateBus.h"

// Every test process of this area runs with HOME, the XDG folders and
// TMPDIR inside one scratch folder (set before main), and with no session
// bus unless a test starts its own: nothing here touches the real home.
namespace shelltest {

QString sandboxRoot();
// A fresh, empty folder under the sandbox.
QString scratchFolder(const QString &name);
// The sandbox's XDG data, config and cache folders.
QString dataHome();
QString cacheHome();

// The freshly built program and its build-tree desktop file.
QString klemvoProgram();
QString desktopFile();

// Polls `condition` while processing events; false on timeout.
bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout = std::chrono::seconds(20));

using testsupport::PrivateBus;

// An Xvfb server of our own.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    bool isRunning() const { return !display_.isEmpty(); }
    const QString &display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

// The environment for a launched `klemvo`: the sandbox's folders, the bus
// and, when given, the display (else the offscreen platform).
QProcessEnvironment programEnvironment(const PrivateBus &bus, const VirtualDisplay *display);

// A clip made with ffmpeg's test sources; `noisy` makes it hard to
// compress, so an encoder meets the bitrate it is given.
void makeClip(const QString &path, double seconds, const QString &size = QStringLiteral("320x240"),
              bool noisy = false, const QStringList &extraOutputArguments = {});

// ffprobe's one value for a stream entry ("codec_name", ...) or a format
// entry ("format_name", "duration") of a file; empty when unreadable.
QString probeEntry(const QString &path, const QString &selector, const QString &entry);
// The codec types of every stream, in file order ("video", "audio", ...).
QStringList streamTypes(const QString &path);

} // namespace shelltest
