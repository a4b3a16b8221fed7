#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// A frame rate as the exact fraction the file states ("30000/1001"), so an
// output written at it keeps 29.97 as 29.97 instead of a rounded number.
struct FrameRate {
    qint64 numerator = 30;
    qint64 denominator = 1;

    // "30000/1001" or "25": nothing for text that is not a positive fraction.
    static std::optional<FrameRate> parse(const QString &text);

    double framesPerSecond() const { return double(numerator) / double(denominator); }
    // "30000/1001": what ffmpeg's "-r" takes.
    QString text() const;

    bool operator==(const FrameRate &) const = default;
};
