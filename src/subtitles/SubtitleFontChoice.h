#pragma once

#include <QString>

#include <array>
#include <optional>

// The font of burned-in subtitles. The raw value, stored in documents and
// batch settings, is the Chinese title.
enum class SubtitleFontChoice { bundled, pingFang, heitiSC, songtiSC, kaitiSC };

inline constexpr std::array<SubtitleFontChoice, 5> allSubtitleFontChoices{
    SubtitleFontChoice::bundled, SubtitleFontChoice::pingFang, SubtitleFontChoice::heitiSC,
    SubtitleFontChoice::songtiSC, SubtitleFontChoice::kaitiSC};

QString rawValue(SubtitleFontChoice choice);
std::optional<SubtitleFontChoice> subtitleFontChoiceFromRawValue(const QString &rawValue);
QString title(SubtitleFontChoice choice);
QString detail(SubtitleFontChoice choice);
