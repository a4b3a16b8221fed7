#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The small monochrome symbols of the interface, bundled as SVG files under
// ":/symbols/<name>.svg" and drawn in one colour of the theme.
namespace SymbolIcon {

// True when the symbol is bundled.
bool exists(const QString &name);
// The symbol in `color`, `pointSize` points square, sharp on the screen's
// pixel ratio; an empty pixmap when the symbol is not bundled.
QPixmap pixmap(const QString &name, const QColor &color, qreal pointSize, qreal devicePixelRatio = 1.0);
QIcon icon(const QString &name, const QColor &color, qreal pointSize);

} // namespace SymbolIcon
