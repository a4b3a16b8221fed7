/*
 * Turns a symbol name and a colour into a pixmap or icon by completing an SVG template and
 * rasterising it. The table holds just the inner shapes; symbolPixmap wraps them in an svg
 * element, puts in the colour and renders at device pixel size. symbolIcon goes through it twice,
 * for normal and double density. The templates are kept between calls but the rendered images are
 * not.
 */
#include "ui/convert/SymbolImage.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace convertui {
namespace {

// 24 × 24 drawings; COLOR is replaced by the colour asked for.
const QHash<QString, QString> &drawings()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    static const QHash<QString, QString> table{
        {QStringLiteral("xmark"),
         QStringLiteral("<path d='M6.5 6.5 L17.5 17.5 M17.5 6.5 L6.5 17.5' stroke='COLOR' stroke-width='2.6' "
                        "stroke-linecap='round' fill='none'/>")},
        {QStringLiteral("pause.fill"),
         QStringLiteral("<rect x='6' y='4.5' width='4.2' height='15' rx='1.3' fill='COLOR'/>"
                        "<rect x='13.8' y='4.5' width='4.2' height='15' rx='1.3' fill='COLOR'/>")},
        {QStringLiteral("play.fill"),
         QStringLiteral("<path d='M7 5.2 Q7 3.7 8.3 4.5 L19 11.1 Q20.3 12 19 12.9 L8.3 19.5 Q7 20.3 7 18.8 Z' "
                        "fill='COLOR'/>")},
        {QStringLiteral("folder"),
         QStringLiteral("<path d='M3 6.6 Q3 5 4.6 5 H9.4 L11.4 7 H19.4 Q21 7 21 8.6 V17.4 Q21 19 19.4 19 H4.6 "
                        "Q3 19 3 17.4 Z' fill='COLOR'/>")},
        {QStringLiteral("trash"),
         QStringLiteral("<path d='M9.5 3.8 H14.5 M4.5 6.3 H19.5' stroke='COLOR' stroke-width='2' "
                        "stroke-linecap='round' fill='none'/>"
                        "<path d='M6.3 8.3 H17.7 L16.8 19 Q16.6 20.6 15 20.6 H9 Q7.4 20.6 7.2 19 Z' fill='COLOR'/>")},
        {QStringLiteral("arrow.clockwise"),
         QStringLiteral("<path d='M18.6 13.2 A6.8 6.8 0 1 1 15.9 6.4' stroke='COLOR' stroke-width='2.4' "
                        "stroke-linecap='round' fill='none'/>"
                        "<path d='M13.6 2.8 L20.2 4.6 L16.2 9.9 Z' fill='COLOR'/>")},
        {QStringLiteral("tray"),
         QStringLiteral("<path d='M3.2 13 L5.8 5.8 Q6.3 4.5 7.7 4.5 H16.3 Q17.7 4.5 18.2 5.8 L20.8 13 V17.8 "
                        "Q20.8 19.8 18.8 19.8 H5.2 Q3.2 19.8 3.2 17.8 Z M3.2 13 H8.6 Q9.2 15.8 12 15.8 "
                        "Q14.8 15.8 15.4 13 H20.8' stroke='COLOR' stroke-width='1.7' stroke-linejoin='round' "
                        "fill='none'/>")},
    };
    return table;
}

} // namespace

QPixmap symbolPixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    // An unknown name looks up as an empty string and leaves by the same exit as a size of zero or
    // less.
    const QString drawing = drawings().value(name);
    if (drawing.isEmpty() || size <= 0)
        return {};
    QString svg = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>") + drawing
        + QStringLiteral("</svg>");
    // HexRgb drops the alpha channel, so the shapes are written opaque and the painter's opacity
    // below brings the transparency back.
    svg.replace(QStringLiteral("COLOR"), color.name(QColor::HexRgb));
    QSvgRenderer renderer(svg.toUtf8());
    const int pixels = qRound(size * devicePixelRatio);
    QPixmap pixmap(pixels, pixels);
    // A new pixmap starts with undefined contents, so it must be cleared before drawing.
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(color.alphaF());
        renderer.render(&painter);
    }
    // Set after painting, because a ratio on the pixmap would also scale the painter's
    // coordinates. Size 16 at ratio 2 gives 32 real pixels that still lay out as 16.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon symbolIcon(const QString &name, const QColor &color, int size)
{
    QIcon icon;
    icon.addPixmap(symbolPixmap(name, color, size, 1.0));
    icon.addPixmap(symbolPixmap(name, color, size, 2.0));
    return icon;
}

} // namespace convertui
