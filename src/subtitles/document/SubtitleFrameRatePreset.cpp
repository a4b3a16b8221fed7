/*
 * Gives each frame-rate preset its raw name and rate from one table, reads a rate typed by hand,
 * and turns two rates into a conversion factor. The custom preset has no rate of its own; limits
 * are checked only when the factor is made.
 */
#include "subtitles/document/SubtitleFrameRatePreset.h"

#include "subtitles/text/TextUnits.h"

#include <cmath>

namespace {

struct FrameRatePresetRow {
    SubtitleFrameRatePreset preset;
    const char *rawValue;
    std::optional<double> rate; // none: typed by the user
};

const FrameRatePresetRow *frameRatePresetRow(SubtitleFrameRatePreset preset)
{
    // Fractions keep the NTSC rates exact: 24000/1001 is about 23.976024, not 23.976.
    static const FrameRatePresetRow rows[] = {
        {SubtitleFrameRatePreset::fps23976, "fps23976", 24000.0 / 1001.0},
        {SubtitleFrameRatePreset::fps24, "fps24", 24.0},
        {SubtitleFrameRatePreset::fps25, "fps25", 25.0},
        {SubtitleFrameRatePreset::fps2997, "fps2997", 30000.0 / 1001.0},
        {SubtitleFrameRatePreset::fps30, "fps30", 30.0},
        {SubtitleFrameRatePreset::custom, "custom", std::nullopt},
    };
    for (const FrameRatePresetRow &row : rows) {
        if (row.preset == preset)
            return &row;
    }
    // Reached only by a preset without a row, which then gets an empty name and no rate.
    return nullptr;
}

} // namespace

QString rawValue(SubtitleFrameRatePreset preset)
{
    const FrameRatePresetRow *row = frameRatePresetRow(preset);
    return row ? QString::fromLatin1(row->rawValue) : QString();
}

std::optional<double> frameRate(SubtitleFrameRatePreset preset)
{
    const FrameRatePresetRow *row = frameRatePresetRow(preset);
    return row ? row->rate : std::nullopt;
}

std::optional<double> parseCustomFrameRate(const QString &typed)
{
    QString text = typed;
    text.replace(u'。', u'.').replace(u'．', u'.');
    text = TextUnits::trimmedOfSpaces(text).toString();
    bool ok = false;
    // Reads "23。976" as 23.976 but refuses "23,976". Zero and negative numbers pass here and are
    // turned away by frameRateConversionFactor.
    const double rate = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return rate;
}

std::optional<double> frameRateConversionFactor(double source, double target)
{
    auto usable = [](double rate) { return std::isfinite(rate) && rate >= 1 && rate <= 240; };
    if (!usable(source) || !usable(target))
        return std::nullopt;
    // From 25 to 24 this gives about 1.0417: the same frames last longer at the lower rate.
    const double factor = source / target;
    if (!std::isfinite(factor) || !(factor > 0))
        return std::nullopt;
    return factor;
}
