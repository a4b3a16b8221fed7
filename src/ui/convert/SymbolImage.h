#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace convertui {

// The few system symbols the convert views draw ("xmark", "pause.fill",
// "play.fill", "folder", "trash", "arrow.clockwise", "tray"), as our own
// vector drawings in one colour. An unknown name gives an empty pixmap.
QPixmap symbolPixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio = 1.0);
QIcon symbolIcon(const QString &name, const QColor &color, int size);

} // namespace convertui
