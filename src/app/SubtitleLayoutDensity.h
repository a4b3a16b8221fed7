#pragma once

#include "app/SubtitleLayoutMetrics.h"

#include <QString>

#include <array>

class SettingsStore;

// How tightly the subtitle editor is laid out; stored under
// "subtitle.layoutDensity" as "compact" or "roomy".
enum class SubtitleLayoutDensity { compact, roomy };

namespace subtitlelayoutdensity {

inline const QString settingsKey = QStringLiteral("subtitle.layoutDensity");
inline constexpr std::array<SubtitleLayoutDensity, 2> allDensities{SubtitleLayoutDensity::compact,
                                                                   SubtitleLayoutDensity::roomy};

QString rawValue(SubtitleLayoutDensity density);
// "紧凑" or "舒展", in the interface language.
QString title(SubtitleLayoutDensity density);
// The fixed record of the density; costs nothing to build.
SubtitleLayoutMetrics metrics(SubtitleLayoutDensity density);
// "compact" gives compact; any other text or nothing gives roomy.
SubtitleLayoutDensity loadSaved(const SettingsStore &defaults);

} // namespace subtitlelayoutdensity
