#pragma once

#include <QString>

#include <optional>

// One line of the subtitle statistics table: a video and what its subtitles
// hold. Absent numbers are unknown (for example subtitles not made yet).
struct SubtitleStatsRow {
    QString fileName;
    std::optional<double> durationSeconds;
    std::optional<int> cueCount;
    std::optional<int> characters;
    // What a translation would send, which providers bill by.
    std::optional<int> translationCharacters;
    QString note;

    friend bool operator==(const SubtitleStatsRow &, const SubtitleStatsRow &) = default;
};
