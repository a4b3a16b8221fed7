/*
 * Answers raw value, title and parsing for the display modes from one shared table, and groups the
 * two modes that show both texts.
 */
#include "subtitles/text/BilingualDisplayMode.h"

#include "services/Localization.h"
#include "services/EnumTable.h"

namespace {

// These labels are also the raw values, so rewording one changes which strings
// bilingualDisplayModeFromRawValue recognises.
const auto table = enumTable<BilingualDisplayMode>({
    {BilingualDisplayMode::bilingual, "双语（原上译下）"},
    {BilingualDisplayMode::bilingualTranslatedFirst, "双语（译上原下）"},
    {BilingualDisplayMode::originalOnly, "仅原文"},
    {BilingualDisplayMode::translatedOnly, "仅译文"},
});

} // namespace

QString rawValue(BilingualDisplayMode mode)
{
    return table.rawValue(mode);
}

std::optional<BilingualDisplayMode> bilingualDisplayModeFromRawValue(const QString &raw)
{
    return table.fromRawValue(raw);
}

QString title(BilingualDisplayMode mode)
{
    return table.title(mode);
}

bool isBilingual(BilingualDisplayMode mode)
{
    return mode == BilingualDisplayMode::bilingual
        || mode == BilingualDisplayMode::bilingualTranslatedFirst;
}
