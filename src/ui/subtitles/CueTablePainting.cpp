/*
 * Draws the pieces of a cue table: single lines of text and symbols, with a shared set of fonts
 * and their line heights. The fonts are measured once and reused until the layout metrics or the
 * interface font differ, and symbol pixmaps go through Qt's global pixmap cache, so repeated
 * painting rebuilds little. The drawing functions work on the caller's painter, and drawLine
 * leaves its font and pen set there.
 */
#include "ui/subtitles/CueTablePainting.h"

#include "ui/shell/SymbolIcon.h"
#include "ui/shell/ViewStyle.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmapCache>

namespace cuetablepainting {

namespace {

QFont sized(QFont font, double points, QFont::Weight weight = QFont::Normal)
{
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

} // namespace

// Returns a reference to one shared set. A later call with other metrics overwrites it in place,
// so finish with the result before asking for another.
const Fonts &fonts(const SubtitleLayoutMetrics &metrics)
{
    // The interface font changes with the interface language.
    static std::optional<std::pair<SubtitleLayoutMetrics, QFont>> madeFor;
    static Fonts made;
    const QFont base = QGuiApplication::font();
    if (madeFor && madeFor->first == metrics && madeFor->second == base)
        return made;

    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    made.body = sized(base, metrics.rowBodyFont);
    made.translated = sized(base, metrics.rowTranslatedFont);
    made.meta = sized(mono, metrics.rowMetaFont);
    made.metaProportional = sized(base, metrics.rowMetaFont);
    made.header = sized(base, metrics.headerFont, QFont::DemiBold);
    made.metaMetrics = QFontMetricsF(made.meta);
    made.bodyLine = QFontMetricsF(made.body).height();
    made.translatedLine = QFontMetricsF(made.translated).height();
    made.metaLine = made.metaMetrics.height();
    made.headerLine = QFontMetricsF(made.header).height();
    madeFor = std::pair(metrics, base);
    return made;
}

void drawLine(QPainter &painter, const QRectF &box, const QFont &font, const QColor &color, const QString &text,
              Qt::Alignment horizontal)
{
    if (box.width() <= 0 || text.isEmpty())
        return;
    const QFontMetricsF metrics(font);
    // Line breaks inside a cue would start a second line.
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The text is measured with the font it is painted in, so the shortened line fits the box.
    const QString shown = metrics.elidedText(line, Qt::ElideRight, box.width());
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), shown);
}

void drawSymbol(QPainter &painter, const QRectF &box, const QString &name, const QColor &color, double side)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The key holds each input of the pixmap, so a new colour, size or device ratio misses the
    // cache instead of finding an outdated image.
    const QString key = QStringLiteral("cuetable|%1|%2|%3|%4").arg(name, color.name(QColor::HexArgb)).arg(side).arg(ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = SymbolIcon::pixmap(name, color, side, ratio);
        QPixmapCache::insert(key, pixmap);
    }
    // Centres the symbol: with side 16 in a box centred at x = 20, it starts at x = 12.
    const QPointF topLeft(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.drawPixmap(topLeft, pixmap);
}

QIcon symbolIcon(const QString &name, const QColor &color)
{
    return SymbolIcon::icon(name, color, 16);
}

} // namespace cuetablepainting
