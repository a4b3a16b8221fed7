#pragma once

#include <QString>

#include <array>
#include <optional>

// The frame rates the frame-rate conversion offers, and one the user types.
enum class SubtitleFrameRatePreset { fps23976, fps24, fps25, fps2997, fps30, custom };

inline constexpr std::array<SubtitleFrameRatePreset, 6> allFrameRatePresets{
    SubtitleFrameRatePreset::fps23976, SubtitleFrameRatePreset::fps24, SubtitleFrameRatePreset::fps25,
    SubtitleFrameRatePreset::fps2997,  SubtitleFrameRatePreset::fps30, SubtitleFrameRatePreset::custom};

QString rawValue(SubtitleFrameRatePreset preset);
// Nothing for `custom`, whose rate the user types.
std::optional<double> frameRate(SubtitleFrameRatePreset preset);
// A typed rate: full-width stops ("。", "．") read as ".", spaces trimmed.
std::optional<double> parseCustomFrameRate(const QString &typed);
// source ÷ target, for rates from 1 to 240; nothing otherwise.
std::optional<double> frameRateConversionFactor(double source, double target);
