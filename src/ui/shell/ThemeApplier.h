#pragma once

class AppState;
class QApplication;
struct ThemePalette;

// Puts a theme palette in force for every widget: the Fusion style (so the
// palette is honoured on every desktop), the Qt palette and the application
// style sheet.
void applyThemePalette(QApplication &app, const ThemePalette &palette);

// Applies the palette the model installed at start-up, and again after
// every theme change.
void followTheme(QApplication &app, AppState &state);
