/*
 * Loads, saves and fits the cue table's column widths. For drawing, the stored widths pass through
 * withRoomFor(), which sets the number box and the time floor, and then through fitted(), which
 * respects that floor. Both return copies, so the stored widths survive a narrow table.
 */
#include "app/SubtitleColumnWidths.h"

#include "services/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace {

// A stored time width of 300 comes back as 260.
double loadClamped(const SettingsStore &defaults, const QString &key, double fallback, double low, double high)
{
    const std::optional<double> stored = defaults.doubleValue(key);
    if (!stored)
        return fallback;
    return std::clamp(*stored, low, high);
}

// The least width of the flexible text column.
constexpr double minimumTextWidth = 180;

// Takes the whole overflow off one column, never below its floor.
void shrink(SubtitleColumnWidths &widths, double SubtitleColumnWidths::*column, double floor, double available)
{
    // Measured afresh on each call, so each column gives up only what the ones before it could
    // not.
    const double overflow = widths.requiredWidth() - available;
    if (overflow > 0)
        widths.*column = std::max(widths.*column - overflow, floor);
}

} // namespace

SubtitleColumnWidths SubtitleColumnWidths::load(const SettingsStore &defaults)
{
    SubtitleColumnWidths widths;
    widths.time = loadClamped(defaults, timeKey, defaultTime, minTime, maxTime);
    widths.charCount = loadClamped(defaults, charCountKey, defaultCharCount, minMeta, maxMeta);
    widths.charsPerSecond = loadClamped(defaults, charsPerSecondKey, defaultCharsPerSecond, minMeta, maxMeta);
    widths.action = loadClamped(defaults, actionKey, defaultAction, minAction, maxAction);
    widths.showsMetaColumns = true;
    return widths;
}

// Writes whatever this copy holds, so saving one made by fitted() or withRoomFor() would replace
// the stored widths with drawing widths.
void SubtitleColumnWidths::save(SettingsStore &defaults) const
{
    defaults.setDouble(timeKey, time);
    defaults.setDouble(charCountKey, charCount);
    defaults.setDouble(charsPerSecondKey, charsPerSecond);
    defaults.setDouble(actionKey, action);
}

SubtitleColumnWidths SubtitleColumnWidths::withRoomFor(double numberWidth, double timesWidth) const
{
    SubtitleColumnWidths roomy = *this;
    // Rounded up to whole points: a number 40.2 wide gets a box of 41.
    roomy.number = std::max(defaultNumber, std::ceil(numberWidth));
    roomy.timeFloor = std::max(minTime, std::ceil(timesWidth));
    roomy.time = std::max(time, roomy.timeFloor);
    return roomy;
}

double SubtitleColumnWidths::requiredWidth() const
{
    // The action box is 10 narrower than its column.
    const double cells = time + number + (showsMetaColumns ? charCount + charsPerSecond : 0) + action - 10;
    // Six cells have five gaps; without the meta pair, four cells have three. The defaults need
    // 458 + 105 + 180 = 743.
    const double gaps = (showsMetaColumns ? 5 : 3) * cellSeparation;
    return cells + gaps + minimumTextWidth;
}

SubtitleColumnWidths SubtitleColumnWidths::fitted(double available) const
{
    if (available <= 0)
        return *this;

    SubtitleColumnWidths shrunk = *this;
    if (showsMetaColumns) {
        // With the defaults at 700, the meta columns drop to 60 each, the action column gives up
        // the remaining 19 and becomes 141, and time stays 132.
        shrink(shrunk, &SubtitleColumnWidths::charsPerSecond, minMeta, available);
        shrink(shrunk, &SubtitleColumnWidths::charCount, minMeta, available);
    }
    shrink(shrunk, &SubtitleColumnWidths::action, minAction, available);
    shrink(shrunk, &SubtitleColumnWidths::time, timeFloor, available);
    if (shrunk.requiredWidth() <= available)
        return shrunk;

    // The hidden columns keep their widths: they come back unchanged when
    // the table widens again.
    SubtitleColumnWidths hidden = *this;
    // Starts again from the unshrunk widths, since hiding the pair frees room. At 600 the defaults
    // cannot go below 619 with the pair, but need only 557 without it, so action and time keep
    // their full widths.
    hidden.showsMetaColumns = false;
    shrink(hidden, &SubtitleColumnWidths::action, minAction, available);
    shrink(hidden, &SubtitleColumnWidths::time, timeFloor, available);
    return hidden;
}
