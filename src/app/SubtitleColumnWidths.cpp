#include "app/SubtitleColumnWidths.h"

#include "services/SettingsStore.h"

#include <algorithm>

namespace {

double loadClamped(const SettingsStore &defaults, const QString &key, double fallback, double low, double high)
{
    const std::optional<double> stored = defaults.doubleValue(key);
    if (!stored)
        return fallback;
    return std::clamp(*stored, low, high);
}

} // namespace

SubtitleColumnWidths SubtitleColumnWidths::load(const SettingsStore &defaults)
{
    SubtitleColumnWidths widths;
    widths.time = loadClamped(defaults, timeKey, defaultTime, 72, 260);
    widths.charCount = loadClamped(defaults, charCountKey, defaultCharCount, 60, 180);
    widths.charsPerSecond = loadClamped(defaults, charsPerSecondKey, defaultCharsPerSecond, 60, 180);
    widths.action = loadClamped(defaults, actionKey, defaultAction, 120, 216);
    widths.showsMetaColumns = true;
    return widths;
}

void SubtitleColumnWidths::save(SettingsStore &defaults) const
{
    defaults.setDouble(timeKey, time);
    defaults.setDouble(charCountKey, charCount);
    defaults.setDouble(charsPerSecondKey, charsPerSecond);
    defaults.setDouble(actionKey, action);
}
