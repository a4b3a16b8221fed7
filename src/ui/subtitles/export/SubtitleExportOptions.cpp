/*
 * Turns the raw choices made for an export into the values a burn-in takes. A typed bitrate goes
 * through one strict parser whose result is read in two ways: bitrateOption falls back to the
 * encoder's default when the text is unusable, while bitrateRefusal words the message for a number
 * outside the stream's limits. bitrateOption checks no upper or lower limit, so a caller has to
 * ask bitrateRefusal first. Nothing here keeps state between calls.
 */
#include "ui/subtitles/export/SubtitleExportOptions.h"

#include "services/Localization.h"

#include <algorithm>
#include <limits>

namespace SubtitleExportOptions {

namespace {

std::optional<qint64> wholeInteger(const QString &text)
{
    qsizetype position = 0;
    bool negative = false;
    if (position < text.size() && (text[position] == u'+' || text[position] == u'-')) {
        negative = text[position] == u'-';
        ++position;
    }
    // Empty text or a lone sign leaves no digit to read; that counts as no number, not as 0.
    if (position == text.size())
        return std::nullopt;
    // Accumulated towards the negative side, which holds one more value.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; position < text.size(); ++position) {
        const char16_t c = text[position].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Tested before the multiplication, since signed overflow is undefined. With value at
        // -922337203685477580, digit 8 gives that same bound and passes, ending exactly on the
        // lowest value; digit 9 gives -922337203685477579 and is refused.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The lowest value has no positive counterpart, so "9223372036854775808" is refused while
        // the same digits after a minus parse.
        if (value == lowest)
            return std::nullopt;
        value = -value;
    }
    return value;
}

} // namespace

SubtitleExportBitrateOption bitrateOption(SubtitlePanelState::BitrateMode mode, const QString &customText)
{
    switch (mode) {
    case SubtitlePanelState::BitrateMode::encoderDefault:
        return SubtitleExportBitrateOption::encoderDefault();
    case SubtitlePanelState::BitrateMode::original:
        return SubtitleExportBitrateOption::original();
    case SubtitlePanelState::BitrateMode::custom:
        break;
    }
    const std::optional<qint64> value = wholeInteger(customText);
    if (!value || *value <= 0)
        return SubtitleExportBitrateOption::encoderDefault();
    return SubtitleExportBitrateOption::custom(*value);
}

std::optional<QString> bitrateRefusal(bool video, SubtitlePanelState::BitrateMode mode, const QString &customText)
{
    if (mode != SubtitlePanelState::BitrateMode::custom)
        return std::nullopt;
    // An empty result means either unusable text or too many digits, which the next test tells
    // apart. A lone "+" is excluded by name there, because std::all_of is true for the empty rest
    // after the sign.
    const std::optional<qint64> value = wholeInteger(customText);
    // Digits only, yet no 64-bit value: far beyond any encoder.
    const bool tooLong = !value && !customText.isEmpty()
                         && std::all_of(customText.cbegin() + (customText.startsWith(u'+') ? 1 : 0), customText.cend(),
                                        [](QChar c) { return c >= u'0' && c <= u'9'; })
                         && customText != QStringLiteral("+");
    if (!tooLong && (!value || *value <= 0))
        return std::nullopt;
    using Option = SubtitleExportBitrateOption;
    const qint64 lowest = video ? Option::lowestVideoKbps : Option::lowestAudioKbps;
    const qint64 highest = video ? Option::highestVideoKbps : Option::highestAudioKbps;
    // tooLong comes first because value is empty in that case and must not be dereferenced.
    if (!tooLong && *value >= lowest && *value <= highest)
        return std::nullopt;
    const QStringList range{QString::number(lowest), QString::number(highest)};
    return video ? localizedFormat("视频码率要在 %1$@ 到 %2$@ kbps 之间", range)
                 : localizedFormat("音频码率要在 %1$@ 到 %2$@ kbps 之间", range);
}

std::optional<double> targetHeight(SubtitlePanelState::ExportResolution resolution)
{
    switch (resolution) {
    case SubtitlePanelState::ExportResolution::original:
        return std::nullopt;
    case SubtitlePanelState::ExportResolution::p1080:
        return 1080;
    case SubtitlePanelState::ExportResolution::p720:
        return 720;
    case SubtitlePanelState::ExportResolution::p480:
        return 480;
    }
    return std::nullopt;
}

} // namespace SubtitleExportOptions
