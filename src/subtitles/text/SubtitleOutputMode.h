#pragma once

#include <QString>

#include <array>
#include <optional>

// How the subtitle panel exports a video: a soft track or burned in.
enum class SubtitleOutputMode { softSubtitle, burn };

inline constexpr std::array<SubtitleOutputMode, 2> allSubtitleOutputModes{
    SubtitleOutputMode::softSubtitle, SubtitleOutputMode::burn};

QString rawValue(SubtitleOutputMode mode);
std::optional<SubtitleOutputMode> subtitleOutputModeFromRawValue(const QString &rawValue);
