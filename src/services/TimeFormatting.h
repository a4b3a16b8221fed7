#pragma once

#include <QString>

#include <optional>

// Shared duration, clock and size texts. Pure functions, any thread.
QString formatDuration(double seconds);
QString resolutionLabel(qint64 width, qint64 height);
std::optional<double> parseClockText(const QString &text);
QString formatClockMilliseconds(double seconds);
QString formatSRTTimestamp(double seconds);
std::optional<double> parseSRTTimestamp(const QString &text);
