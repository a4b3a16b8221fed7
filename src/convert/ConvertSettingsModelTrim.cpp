/*
 * Checks the typed trim times and finds the keyframe a copy without re-encoding has to start on.
 * restartKeyframeTask clears the old keyframe and starts a timer; runKeyframeLookup then asks for
 * the new one, and its answer lands in snappedStart_ through setSnapped. Until that happens
 * effectiveTrimRange gives nothing and trimStatus shows the waiting row. A generation counter ties
 * each answer to the start time it was asked for.
 */
#include "convert/ConvertSettingsModel.h"

#include "services/Localization.h"
#include "services/TimeFormatting.h"
#include "convert/ConvertSettingsModelSections.h"

#include <algorithm>

using namespace convertsettings;

namespace {

QString oneDecimal(double value)
{
    return QString::asprintf("%.1f", value);
}

} // namespace

// The trim section: the typed times, their checks, and the keyframe the
// copied output really starts on.
std::optional<double> ConvertSettingsModel::parsedTrimStart() const
{
    return parseClockText(trimStartText_);
}

std::optional<double> ConvertSettingsModel::parsedTrimEnd() const
{
    return parseClockText(trimEndText_);
}

// The checks build on each other: both times must parse before they are compared. No message means
// the times hold, or that trimming is off.
std::optional<QString> ConvertSettingsModel::trimValidationMessage() const
{
    if (!trimEnabled_)
        return std::nullopt;
    const std::optional<double> start = parsedTrimStart();
    if (!start)
        return localized("起点时间看不懂，试试 1:30 或 0:01:30.500");
    const std::optional<double> end = parsedTrimEnd();
    if (!end)
        return localized("终点时间看不懂，试试 1:30 或 0:01:30.500");
    if (*end <= *start)
        return localized("终点必须晚于起点");
    // Half a second of slack allows for a typed end rounded above the real length: a 60 s clip
    // takes 60.5 but not 61.
    if (*end > durationOf(item_) + 0.5)
        return localized("终点超过了视频长度");
    return std::nullopt;
}

std::optional<ConvertTimeRange> ConvertSettingsModel::effectiveTrimRange() const
{
    // A range exists only once the keyframe is known, so a caller cannot get one that starts at
    // the typed time by mistake.
    if (!trimEnabled_ || isBatch() || trimValidationMessage() || !snappedStart_)
        return std::nullopt;
    const std::optional<double> start = parsedTrimStart();
    const std::optional<double> end = parsedTrimEnd();
    if (!start || !end)
        return std::nullopt;
    // The order is start, end, requestedStart: the cut begins on the keyframe, while the typed
    // start is kept for trimStatus to measure the shift.
    return ConvertTimeRange{*snappedStart_, *end, *start};
}

std::optional<ConvertStatus> ConvertSettingsModel::trimStatus() const
{
    if (const std::optional<QString> message = trimValidationMessage())
        return ConvertStatus{triangle, &ThemePalette::warning, *message, std::nullopt};
    if (isProbingKeyframe_ || !snappedStart_)
        return ConvertStatus{QStringLiteral("clock"), &ThemePalette::textSecondary, localized("正在找最近的关键帧…"),
                             std::nullopt};
    // The message and the keyframe are settled by now, so a missing range means trimming is off or
    // a batch is selected.
    const std::optional<ConvertTimeRange> range = effectiveTrimRange();
    if (!range)
        return std::nullopt;
    // For a start of 10, an end of 14 and a keyframe at 8, shift is 2, chosen is 4 and actual is
    // 6.
    const double shift = range->requestedStart - range->start;
    const double chosen = range->end - range->requestedStart;
    const double actual = std::max(range->end - range->start, 0.0);
    // Under a millisecond counts as an exact hit, since the values are floating-point seconds.
    if (shift < 0.001)
        return ConvertStatus{checkmark, &ThemePalette::success,
                             localizedFormat("起点正好落在关键帧上 · 成品约 %1$@", {formatDuration(actual)}),
                             std::nullopt};
    // Both limits must be passed. A shift of 2 s on a chosen 4 s exceeds the quarter (1 s) and
    // gets the strong warning; on a chosen 10 s it stays under 2.5 s and gets the mild row below.
    if (chosen > 0 && shift >= 0.5 && shift > chosen * 0.25)
        return ConvertStatus{
            triangle, &ThemePalette::danger,
            localizedFormat("你选的是 %1$@，但实际会得到 %2$@ —— 开头多 %3$@ 秒",
                            {formatLength(chosen), formatLength(actual), oneDecimal(shift)}),
            localizedFormat("这个文件在所选起点之前最近的关键帧是 %1$@，而不重新编码就只能从关键帧开始，所以起点被拉到了那里。"
                            "想要一帧不差，请用「剪辑」Tab（那条会重新编码）。",
                            {formatClockMilliseconds(range->start)})};
    return ConvertStatus{info, &ThemePalette::warning,
                         localizedFormat("实际起点 %1$@（比所选早 %2$@ 秒）· 成品约 %3$@",
                                         {formatClockMilliseconds(range->start), oneDecimal(shift),
                                          formatDuration(actual)}),
                         localized("不重新编码就只能从关键帧开始，所以会多出前面这一点。想要一帧不差请用「剪辑」Tab（那条是重新编码）。")};
}

// Holds what the lookup depends on: the item, the switch and the start text. The end time is left
// out because it does not move the keyframe.
QString ConvertSettingsModel::keyframeTaskKey() const
{
    return item_.id.toString(QUuid::WithoutBraces) + QLatin1Char('|')
           + (trimEnabled_ ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char('|') + trimStartText_;
}

void ConvertSettingsModel::setSnapped(const std::optional<double> &snapped, bool probing)
{
    // Both assignments run before the test. Written inside the ||, the second would be skipped
    // whenever the first reported a change.
    const bool a = assign(snappedStart_, snapped);
    const bool b = assign(isProbingKeyframe_, probing);
    if (a || b)
        Q_EMIT changed();
}

void ConvertSettingsModel::restartKeyframeTask()
{
    keyframeKey_ = keyframeTaskKey();
    // Raised even when no new lookup follows, so that an answer still under way is dropped after
    // trimming is switched off.
    ++keyframeGeneration_;
    keyframeTimer_.stop();
    if (trimEnabled_ && !isBatch() && parsedTrimStart()) {
        // The old keyframe goes at once; kept, it would pair with the new start text in
        // effectiveTrimRange.
        setSnapped(std::nullopt, true);
        keyframeTimer_.start();
    } else {
        setSnapped(std::nullopt, false);
    }
}

void ConvertSettingsModel::runKeyframeLookup()
{
    const std::optional<double> start = parsedTrimStart();
    // The state is checked again because it may have changed since the timer was started.
    if (!start || !trimEnabled_ || isBatch()) {
        setSnapped(std::nullopt, false);
        return;
    }
    // The beginning of the file needs no lookup.
    if (*start <= 0) {
        setSnapped(0.0, false);
        return;
    }
    // Copied by value into the continuation, where it is compared with the member as it stands
    // when the answer arrives.
    const quint64 generation = keyframeGeneration_;
    Q_EMIT keyframeLookupStarted();
    keyframeLookup_(item_.url, *start).then(this, [this, generation](double keyframe) {
        // Only the newest lookup may write: an older one belongs to a start that is gone.
        if (generation == keyframeGeneration_)
            setSnapped(keyframe, false);
    });
}
