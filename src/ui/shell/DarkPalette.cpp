/*
 * Switches the application to the Fusion style and installs one set of fixed dark colours, which
 * widgets pick up unless they carry a palette or style sheet of their own.
 */
#include "ui/shell/DarkPalette.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

void applyDarkPalette(QApplication &app)
{
    // Fusion paints from the palette, where a native style may ignore parts of it. The application
    // takes ownership of the style object.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p;
    const QColor window(0x1e, 0x1f, 0x22);
    const QColor base(0x16, 0x17, 0x19);
    const QColor text(0xe8, 0xe8, 0xea);
    const QColor accent(0x3d, 0x8b, 0xff);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x2a, 0x2b, 0x2f));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(0x8a, 0x8b, 0x90));
    // The calls without a group set a role for the disabled group too, so these greys must come
    // after them.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6a, 0x6b, 0x70));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x6a, 0x6b, 0x70));
    app.setPalette(p);
}
