#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// Where a lossless trim can begin: the last video keyframe at or before a
// requested start, read with ffprobe from a short window of packets.
// Never fails: every failure gives 0. Blocking; run it off the main thread
// or use the Async form.
double probeKeyframeRange(const QUrl &url, double start);
QFuture<double> probeKeyframeRangeAsync(const QUrl &url, double start);

namespace KeyframeProbe {

// ffprobe's packet list; every field is optional.
struct Output {
    struct Packet {
        std::optional<QString> pts_time;
        std::optional<QString> flags;
    };
    std::optional<QList<Packet>> packets;
};

// "lower%upper": 30 s before to 0.5 s after `start`, lower at least 0.
QString readIntervalText(double start);
// The eleven ffprobe arguments for the window (absolute path last).
QStringList arguments(double start, const QString &absolutePath);

// Ascending keyframe times from ffprobe's output; empty when it does not decode.
QList<double> keyframeTimes(const QByteArray &json);
// Last time ≤ start + 0.001, or 0.
double lastKeyframe(double start, const QList<double> &times);

} // namespace KeyframeProbe
