/*
 * Gives each display mode a fixed Chinese text that serves both as its raw value and as the key
 * for its localised title.
 */
#include "subtitles/BilingualDisplayMode.h"

#include "services/Localization.h"

// Rewording a text changes what the reverse lookup accepts and which key title() looks up.
QString rawValue(BilingualDisplayMode mode)
{
    switch (mode) {
    case BilingualDisplayMode::bilingual:
        return QStringLiteral("双语（原上译下）");
    case BilingualDisplayMode::bilingualTranslatedFirst:
        return QStringLiteral("双语（译上原下）");
    case BilingualDisplayMode::originalOnly:
        return QStringLiteral("仅原文");
    case BilingualDisplayMode::translatedOnly:
        return QStringLiteral("仅译文");
    }
    return {};
}

// Needs an exact match with the raw text; a localised title that differs from it gives nothing.
std::optional<BilingualDisplayMode> bilingualDisplayModeFromRawValue(const QString &raw)
{
    for (BilingualDisplayMode mode : allBilingualDisplayModes) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

QString title(BilingualDisplayMode mode)
{
    return localized(rawValue(mode));
}

bool isBilingual(BilingualDisplayMode mode)
{
    return mode == BilingualDisplayMode::bilingual
        || mode == BilingualDisplayMode::bilingualTranslatedFirst;
}
