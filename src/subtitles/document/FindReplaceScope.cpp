/*
 * Turns a search scope into its fixed Chinese label, which title() then uses as the key for the
 * wording in the interface language.
 */
#include "subtitles/document/FindReplaceScope.h"

#include "services/Localization.h"

QString rawValue(FindReplaceScope scope)
{
    switch (scope) {
    case FindReplaceScope::original:
        return QStringLiteral("原文");
    case FindReplaceScope::translated:
        return QStringLiteral("译文");
    case FindReplaceScope::both:
        return QStringLiteral("两者");
    }
    return {};
}

QString title(FindReplaceScope scope)
{
    return localized(rawValue(scope));
}
