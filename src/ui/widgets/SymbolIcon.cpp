/*
 * Renders a named SVG resource at the pixel size asked for and recolours it through its alpha.
 * Each call reads and draws the file again; nothing is cached here.
 */
#include "ui/widgets/SymbolIcon.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace SymbolIcon {

namespace {

QString resourcePath(const QString &name)
{
    return QStringLiteral(":/symbols/") + name + QStringLiteral(".svg");
}

} // namespace

bool exists(const QString &name)
{
    return QFile::exists(resourcePath(name));
}

QPixmap pixmap(const QString &name, const QColor &color, qreal pointSize, qreal devicePixelRatio)
{
    QSvgRenderer renderer(resourcePath(name));
    if (!renderer.isValid())
        return {};
    // Rounded up to whole pixels: 16 points at a ratio of 1.5 give 24, and the side is at least 1.
    const int side = std::max(1, static_cast<int>(std::ceil(pointSize * devicePixelRatio)));
    QPixmap result(side, side);
    result.fill(Qt::transparent);
    {
        // The painter's block ends before the pixmap is changed further and returned.
        QPainter painter(&result);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, side, side));
        // The files are drawn in black; keep their shape, take the colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(result.rect(), color);
    }
    // Set after drawing, so the code above counts in device pixels; 24 of them at 1.5 then show as
    // 16 points.
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

QIcon icon(const QString &name, const QColor &color, qreal pointSize)
{
    QIcon result;
    // One pixmap each for ordinary and double-density screens. QIcon ignores empty pixmaps, so an
    // unknown name gives an empty icon.
    for (qreal ratio : {1.0, 2.0})
        result.addPixmap(pixmap(name, color, pointSize, ratio));
    return result;
}

} // namespace SymbolIcon
