#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

// Shared helpers for tests that use real parts.
namespace testsupport {

// Runs ffmpeg with `arguments` (after "-hide_banner -loglevel error -y")
// and fails the current test when it does not exit 0.
void makeMediaFixture(const QStringList &arguments);

// True when ffmpeg and ffprobe can be found (ProcessRunner's lookup).
bool haveFFmpeg();

// Reads a whole file; empty when it cannot be read.
QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

// Whether `condition` (checked from this thread, without running an event
// loop) became true before `limit` passed. The limit only catches a hang:
// pick it generously. For work that reports through the event loop use
// QTest::qWaitFor instead.
bool waitUntil(const std::function<bool()> &condition,
               std::chrono::milliseconds limit = std::chrono::seconds(60));

} // namespace testsupport
