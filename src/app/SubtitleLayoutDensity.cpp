#include "app/SubtitleLayoutDensity.h"

#include "services/UserDefaults.h"

namespace subtitlelayoutdensity {

QString rawValue(SubtitleLayoutDensity density)
{
    return density == SubtitleLayoutDensity::compact ? QStringLiteral("compact") : QStringLiteral("roomy");
}

SubtitleLayoutDensity loadSaved(const UserDefaults &defaults)
{
    const std::optional<QString> stored = defaults.stringValue(settingsKey);
    return stored && *stored == QLatin1String("compact") ? SubtitleLayoutDensity::compact
                                                         : SubtitleLayoutDensity::roomy;
}

} // namespace subtitlelayoutdensity
