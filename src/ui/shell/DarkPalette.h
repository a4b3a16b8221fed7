#pragma once

class QApplication;

// The dark colour scheme the main window opens in, until the theme palette
// of the application model takes over.
void applyDarkPalette(QApplication &app);
