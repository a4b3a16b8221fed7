#include "app/SubtitleLayoutDensity.h"

#include "services/SettingsStore.h"

namespace subtitlelayoutdensity {

QString rawValue(SubtitleLayoutDensity density)
{
    return density == SubtitleLayoutDensity::compact ? QStringLiteral("compact") : QStringLiteral("roomy");
}

SubtitleLayoutDensity loadSaved(const SettingsStore &defaults)
{
    const std::optional<QString> stored = defaults.stringValue(settingsKey);
    return stored && *stored == QLatin1String("compact") ? SubtitleLayoutDensity::compact
                                                         : SubtitleLayoutDensity::roomy;
}

} // namespace subtitlelayoutdensity
