#pragma once

#include <QString>

#include <optional>

// Shared duration, clock and size texts. Pure functions, any thread.
QString formatDuration(double seconds);
// A length of time in words, to a tenth of a second: "8 秒", "11.7 秒",
// "1 分 5.3 秒", "1 小时 2 分 3 秒". For lengths that are compared with
// each other, where a clock text would read as a point in time. "—" when
// it is no length.
QString formatLength(double seconds);
QString resolutionLabel(qint64 width, qint64 height);
std::optional<double> parseClockText(const QString &text);
QString formatClockMilliseconds(double seconds);
QString formatSRTTimestamp(double seconds);
std::optional<double> parseSRTTimestamp(const QString &text);
