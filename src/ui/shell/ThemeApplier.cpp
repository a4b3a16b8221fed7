/*
 * Applies a theme's style, palette and style sheet to the whole application, at the start and
 * again whenever the model reports a theme change.
 */
#include "ui/shell/ThemeApplier.h"

#include "app/AppState.h"
#include "app/ThemePalette.h"

#include <QApplication>
#include <QStyleFactory>

void applyThemePalette(QApplication &app, const ThemePalette &palette)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setPalette(themepalette::toQPalette(palette));
    app.setStyleSheet(themepalette::styleSheet(palette));
}

void followTheme(QApplication &app, AppState &state)
{
    // Needed once directly, since the signal covers only later changes.
    applyThemePalette(app, ThemePalette::current());
    QObject::connect(&state, &AppState::themeChanged, &app,
                     [&app] { applyThemePalette(app, ThemePalette::current()); });
}
