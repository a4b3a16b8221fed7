#pragma once

#include <QList>
#include <QString>

#include <optional>

class SettingsStore;

// The colour theme the user picks in the settings window. The raw values are
// what "appearance.themeKind" stores.
enum class ThemeKind { dark, softGray };

namespace themekind {

inline const QString settingsKey = QStringLiteral("appearance.themeKind");

QList<ThemeKind> allCases();
QString rawValue(ThemeKind kind);
// Exactly "dark" or "softGray"; anything else (other letter case too) is no theme.
std::optional<ThemeKind> fromRawValue(const QString &raw);
// "深色" / "柔和灰", localized.
QString title(ThemeKind kind);
// The stored choice: "dark" gives dark, anything else or nothing soft gray.
// Reads only.
ThemeKind loadSaved(const SettingsStore &defaults);

} // namespace themekind
