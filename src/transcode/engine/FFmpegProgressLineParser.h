#pragma once

#include <QString>

#include <optional>

// Reads the key=value lines that `ffmpeg -progress pipe:1` writes and hands
// out one snapshot per block (a block ends with its "progress" line). One
// parser per run, fed from one thread; it keeps no lock.
class FFmpegProgressLineParser {
public:
    struct Snapshot {
        double seconds = 0;
        std::optional<double> speedFactor;
        bool operator==(const Snapshot &) const = default;
    };

    std::optional<Snapshot> parseProgressLine(const QString &line);

    // The whole text must be a number in the C locale, as strtod reads it.
    static std::optional<double> parseNumber(const QString &text);
    // ffmpeg pads its key=value output with spaces and tabs only.
    static QString trimSpacesAndTabs(const QString &text);

private:
    std::optional<double> outTimeSeconds_;
    std::optional<double> speedFactor_;
};
