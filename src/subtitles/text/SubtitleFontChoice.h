#pragma once

#include <QString>

#include <array>
#include <optional>

// The font of burned-in subtitles. The raw value is stored in documents and
// batch settings; the title names the Debian font that draws it.
enum class SubtitleFontChoice { bundled, pingFang, heitiSC, songtiSC, kaitiSC };

inline constexpr std::array<SubtitleFontChoice, 5> allSubtitleFontChoices{
    SubtitleFontChoice::bundled, SubtitleFontChoice::pingFang, SubtitleFontChoice::heitiSC,
    SubtitleFontChoice::songtiSC, SubtitleFontChoice::kaitiSC};

QString rawValue(SubtitleFontChoice choice);
std::optional<SubtitleFontChoice> subtitleFontChoiceFromRawValue(const QString &rawValue);
QString title(SubtitleFontChoice choice);
QString detail(SubtitleFontChoice choice);
