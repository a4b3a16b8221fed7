/*
 * Converts the subtitle export modes to their raw strings and back through one table, so both
 * directions use the same spelling.
 */
#include "subtitles/text/SubtitleOutputMode.h"

#include "services/EnumTable.h"

namespace {

const auto table = enumTable<SubtitleOutputMode>({
    {SubtitleOutputMode::softSubtitle, "软字幕"},
    {SubtitleOutputMode::burn, "烧录"},
});

} // namespace

QString rawValue(SubtitleOutputMode mode)
{
    return table.rawValue(mode);
}

std::optional<SubtitleOutputMode> subtitleOutputModeFromRawValue(const QString &raw)
{
    return table.fromRawValue(raw);
}
