#include "app/ThemeKind.h"

#include "services/Localization.h"
#include "services/UserDefaults.h"

namespace themekind {

QList<ThemeKind> allCases()
{
    return {ThemeKind::dark, ThemeKind::softGray};
}

QString rawValue(ThemeKind kind)
{
    switch (kind) {
    case ThemeKind::dark:
        return QStringLiteral("dark");
    case ThemeKind::softGray:
        break;
    }
    return QStringLiteral("softGray");
}

std::optional<ThemeKind> fromRawValue(const QString &raw)
{
    for (ThemeKind kind : allCases()) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

QString title(ThemeKind kind)
{
    switch (kind) {
    case ThemeKind::dark:
        return localized("深色");
    case ThemeKind::softGray:
        break;
    }
    return localized("柔和灰");
}

ThemeKind loadSaved(const UserDefaults &defaults)
{
    const std::optional<QString> stored = defaults.stringValue(settingsKey);
    return stored && *stored == rawValue(ThemeKind::dark) ? ThemeKind::dark : ThemeKind::softGray;
}

} // namespace themekind
