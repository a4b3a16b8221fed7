/*
 * Checks the title, opening size and minimum size of the main window, and that the dark palette
 * pairs a dark window colour with light text.
 */
#include "ui/shell/DarkPalette.h"
#include "ui/shell/MainWindow.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

TEST(MainWindow, OpensWithTitleAndSizes)
{
    MainWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Klemvo"));
    EXPECT_EQ(window.size(), QSize(1280, 820));
    EXPECT_EQ(window.minimumSize(), QSize(1000, 680));

    // 800 by 600 is below the minimum both ways, so both sides must be held up.
    window.resize(800, 600);
    EXPECT_GE(window.width(), 1000);
    EXPECT_GE(window.height(), 680);
}

TEST(MainWindow, DarkPaletteIsDark)
{
    applyDarkPalette(*qApp);
    const QColor window = qApp->palette().color(QPalette::Window);
    const QColor text = qApp->palette().color(QPalette::WindowText);
    EXPECT_LT(window.lightness(), 64);
    EXPECT_GT(text.lightness(), 192);
}
