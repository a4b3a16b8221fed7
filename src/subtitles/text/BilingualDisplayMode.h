#pragma once

#include <QString>

#include <array>
#include <optional>

// Which texts a subtitle output shows. The raw value is the Chinese label.
enum class BilingualDisplayMode { bilingual, bilingualTranslatedFirst, originalOnly, translatedOnly };

inline constexpr std::array<BilingualDisplayMode, 4> allBilingualDisplayModes{
    BilingualDisplayMode::bilingual, BilingualDisplayMode::bilingualTranslatedFirst,
    BilingualDisplayMode::originalOnly, BilingualDisplayMode::translatedOnly};

QString rawValue(BilingualDisplayMode mode);
std::optional<BilingualDisplayMode> bilingualDisplayModeFromRawValue(const QString &rawValue);
QString title(BilingualDisplayMode mode);
bool isBilingual(BilingualDisplayMode mode);
