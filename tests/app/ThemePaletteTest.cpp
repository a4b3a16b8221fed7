/*
 * Checks the two colour themes against a table of expected values, then how a palette becomes a
 * QPalette and a style sheet, and how a theme kind is named, parsed and loaded from settings. The
 * colour test walks the table through pointers to members, so one row covers the same role in both
 * themes. The settings cases share one temporary file and clear the key before each round.
 */
#include "app/ThemeKind.h"
#include "app/ThemePalette.h"
#include "services/SettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Role {
    const char *name;
    // A pointer to member rather than a value, so the loop can apply it to the dark palette and to
    // the soft gray one.
    QColor ThemePalette::*field;
    unsigned dark;
    unsigned softGray;
};

// RRGGBB per role; the dark hairline is plain black.
const Role roles[] = {
    {"windowBackground", &ThemePalette::windowBackground, 0x1C1C1E, 0x3A3A3C},
    {"stageBackground", &ThemePalette::stageBackground, 0x141416, 0x2E2E30},
    {"chrome", &ThemePalette::chrome, 0x232325, 0x424244},
    {"sidebar", &ThemePalette::sidebar, 0x1E1E20, 0x3E3E40},
    {"sidebarCollapsed", &ThemePalette::sidebarCollapsed, 0x1A1A1C, 0x38383A},
    {"panel", &ThemePalette::panel, 0x27272B, 0x4A4A4C},
    {"control", &ThemePalette::control, 0x2E2E31, 0x545456},
    {"controlActive", &ThemePalette::controlActive, 0x4A4A4D, 0x6E6E70},
    {"field", &ThemePalette::field, 0x232326, 0x444446},
    {"well", &ThemePalette::well, 0x18181B, 0x333335},
    {"border", &ThemePalette::border, 0x45454A, 0x5E5E62},
    {"separator", &ThemePalette::separator, 0x333336, 0x505054},
    {"hairline", &ThemePalette::hairline, 0x000000, 0x2A2A2C},
    {"accent", &ThemePalette::accent, 0x0A84FF, 0x0A84FF},
    {"accentBright", &ThemePalette::accentBright, 0x4AA3FF, 0x4AA3FF},
    {"success", &ThemePalette::success, 0x32D74B, 0x32D74B},
    {"warning", &ThemePalette::warning, 0xFEBC2E, 0xFEBC2E},
    {"danger", &ThemePalette::danger, 0xFF453A, 0xFF453A},
    {"textPrimary", &ThemePalette::textPrimary, 0xF5F5F7, 0xF2F2F4},
    {"textSecondary", &ThemePalette::textSecondary, 0xC7C7CC, 0xD4D4D8},
    {"textTertiary", &ThemePalette::textTertiary, 0x98989D, 0xAEAEB2},
    {"textQuaternary", &ThemePalette::textQuaternary, 0x6E6E73, 0x8A8A8E},
};

// Splits 0xRRGGBB into its bytes: 0x0A84FF gives red 10, green 132, blue 255. fromRgb leaves alpha
// at 255, so the expected colour is opaque.
QColor rgb(unsigned hex)
{
    return QColor::fromRgb((hex >> 16) & 0xff, (hex >> 8) & 0xff, hex & 0xff);
}

} // namespace

TEST(ThemePalette, EveryRoleHasItsExactOpaqueColourInBothThemes)
{
    static_assert(sizeof(roles) / sizeof(roles[0]) == 22);
    // Holds only while the palette consists of nothing but QColor members. A new role breaks this
    // line first; raising the count here and above then demands its table row.
    static_assert(sizeof(ThemePalette) == 22 * sizeof(QColor), "a role without a test row");
    for (const Role &role : roles) {
        SCOPED_TRACE(role.name);
        const QColor dark = ThemePalette::dark().*role.field;
        const QColor soft = ThemePalette::softGray().*role.field;
        // rgba() packs both sides into 8 bits per channel, so the comparison does not depend on
        // how each QColor stores its value.
        EXPECT_EQ(dark.rgba(), rgb(role.dark).rgba());
        EXPECT_EQ(soft.rgba(), rgb(role.softGray).rgba());
        EXPECT_EQ(dark.alpha(), 255);
        EXPECT_EQ(soft.alpha(), 255);
    }
    EXPECT_EQ(ThemePalette::of(ThemeKind::dark), ThemePalette::dark());
    EXPECT_EQ(ThemePalette::of(ThemeKind::softGray), ThemePalette::softGray());
}

TEST(ThemePalette, QtPaletteAndStyleSheetCarryTheRoles)
{
    const ThemePalette &dark = ThemePalette::dark();
    const QPalette qt = themepalette::toQPalette(dark);
    EXPECT_EQ(qt.color(QPalette::Window), dark.windowBackground);
    EXPECT_EQ(qt.color(QPalette::WindowText), dark.textPrimary);
    EXPECT_EQ(qt.color(QPalette::Base), dark.field);
    EXPECT_EQ(qt.color(QPalette::Button), dark.control);
    EXPECT_EQ(qt.color(QPalette::Highlight), dark.accent);
    EXPECT_EQ(qt.color(QPalette::PlaceholderText), dark.textTertiary);
    // The disabled group has to be named, because color() with a role alone reads the current
    // group, which is Active by default.
    EXPECT_EQ(qt.color(QPalette::Disabled, QPalette::Text), dark.textQuaternary);

    const QString css = themepalette::styleSheet(ThemePalette::softGray());
    EXPECT_TRUE(css.contains(QStringLiteral("#4a4a4c"))) << css.toStdString(); // panel
    EXPECT_TRUE(css.contains(QStringLiteral("#0a84ff")));                       // accent
    // Catches a QString::arg placeholder such as %1 left unfilled. It also means the sheet cannot
    // use percentages.
    EXPECT_FALSE(css.contains(QLatin1Char('%')));
}

TEST(ThemeKind, RawValuesAreExactAndLoadingFallsBackToSoftGray)
{
    EXPECT_EQ(themekind::rawValue(ThemeKind::dark), QStringLiteral("dark"));
    EXPECT_EQ(themekind::rawValue(ThemeKind::softGray), QStringLiteral("softGray"));
    EXPECT_EQ(themekind::fromRawValue(QStringLiteral("dark")), ThemeKind::dark);
    // Parsing is case-sensitive and reports a miss; falling back to soft gray is left to
    // loadSaved, checked below.
    EXPECT_EQ(themekind::fromRawValue(QStringLiteral("Dark")), std::nullopt);
    EXPECT_EQ(themekind::title(ThemeKind::dark), QStringLiteral("深色"));
    EXPECT_EQ(themekind::title(ThemeKind::softGray), QStringLiteral("柔和灰"));
    EXPECT_EQ(themekind::allCases(), (QList<ThemeKind>{ThemeKind::dark, ThemeKind::softGray}));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    struct Case {
        // Empty means the key is absent, which is a different case from a stored value of the
        // wrong type, such as true.
        std::optional<nlohmann::json> stored;
        ThemeKind expected;
    };
    const Case cases[] = {
        {std::nullopt, ThemeKind::softGray},
        {nlohmann::json("dark"), ThemeKind::dark},
        {nlohmann::json("Dark"), ThemeKind::softGray},
        {nlohmann::json("softGray"), ThemeKind::softGray},
        {nlohmann::json("purple"), ThemeKind::softGray},
        {nlohmann::json(true), ThemeKind::softGray},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored->dump() : std::string("absent"));
        SettingsStore defaults(path);
        // The rounds share one path, so a value from an earlier round could otherwise leak into
        // this one.
        defaults.remove(themekind::settingsKey);
        if (c.stored)
            defaults.setValue(themekind::settingsKey, *c.stored);
        EXPECT_EQ(themekind::loadSaved(defaults), c.expected);
    }
}
