#pragma once

#include <QString>

class SettingsStore;

// How tightly the subtitle cue list is laid out; stored under
// "subtitle.layoutDensity" as "compact" or "roomy".
enum class SubtitleLayoutDensity { compact, roomy };

namespace subtitlelayoutdensity {

inline const QString settingsKey = QStringLiteral("subtitle.layoutDensity");

QString rawValue(SubtitleLayoutDensity density);
// "compact" gives compact; any other text or nothing gives roomy.
SubtitleLayoutDensity loadSaved(const SettingsStore &defaults);

} // namespace subtitlelayoutdensity
