/*
 * Maps each theme to its stored text and its localized title, and reads the saved choice back; the
 * text table serves both directions.
 */
#include "app/ThemeKind.h"

#include "services/Localization.h"
#include "services/SettingsStore.h"
#include "services/EnumTable.h"

namespace themekind {

// Written out by hand, like the table below: a new theme needs an entry in both.
QList<ThemeKind> allCases()
{
    return {ThemeKind::dark, ThemeKind::softGray};
}

namespace {

const auto table = enumTable<ThemeKind>({
    {ThemeKind::dark, "dark"},
    {ThemeKind::softGray, "softGray"},
});

} // namespace

QString rawValue(ThemeKind kind)
{
    return table.rawValue(kind);
}

std::optional<ThemeKind> fromRawValue(const QString &raw)
{
    return table.fromRawValue(raw);
}

QString title(ThemeKind kind)
{
    return kind == ThemeKind::dark ? localized("深色") : localized("柔和灰");
}

ThemeKind loadSaved(const SettingsStore &defaults)
{
    const std::optional<QString> stored = defaults.stringValue(settingsKey);
    return stored && *stored == rawValue(ThemeKind::dark) ? ThemeKind::dark : ThemeKind::softGray;
}

} // namespace themekind
