#pragma once

#include <QString>

#include <optional>

// Numbers written inside ffprobe's text fields.

// Optional sign and decimal digits, nothing else, within 64 bits.
std::optional<qint64> parseIntegerText(const QString &text);

// The whole text is one C-locale strtod number; leading white space or
// anything left over does not parse.
std::optional<double> parseDecimalText(const QString &text);
