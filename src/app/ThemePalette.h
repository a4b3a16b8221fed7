#pragma once

#include "app/ThemeKind.h"

#include <QColor>
#include <QPalette>
#include <QString>

// The 22 colour roles every view takes its colours from. Views read
// `ThemePalette::current()` while they build their content; the application
// model replaces it on start-up and on each theme change, and the window
// roots rebuild on `AppState::appearanceKey()`.
struct ThemePalette {
    QColor windowBackground;
    QColor stageBackground;
    QColor chrome;
    QColor sidebar;
    QColor sidebarCollapsed;
    QColor panel;
    QColor control;
    QColor controlActive;
    QColor field;
    QColor well;
    QColor border;
    QColor separator;
    QColor hairline;
    QColor accent;
    QColor accentBright;
    QColor success;
    QColor warning;
    QColor danger;
    QColor textPrimary;
    QColor textSecondary;
    QColor textTertiary;
    QColor textQuaternary;

    // Near-black, high contrast.
    static const ThemePalette &dark();
    // Lighter, lower contrast between text and background; the default.
    static const ThemePalette &softGray();
    static const ThemePalette &of(ThemeKind kind);

    // The palette in force: soft gray until the application model installs
    // the stored choice. Main thread only.
    static ThemePalette &current();

    bool operator==(const ThemePalette &) const = default;
};

namespace themepalette {

// The Qt palette that widgets without their own colours pick up.
QPalette toQPalette(const ThemePalette &palette);
// The application style sheet for what the Qt palette does not reach.
QString styleSheet(const ThemePalette &palette);

} // namespace themepalette
