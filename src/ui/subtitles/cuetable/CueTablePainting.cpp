#include "ui/subtitles/cuetable/CueTablePainting.h"

#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ViewStyle.h"

#include <QFontDatabase>
#include <QFontMetricsF>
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
    made.bodyLine = QFontMetricsF(made.body).height();
    made.translatedLine = QFontMetricsF(made.translated).height();
    made.metaLine = QFontMetricsF(made.meta).height();
    made.headerLine = QFontMetricsF(made.header).height();
    madeFor = std::pair(metrics, base);
    return made;
}

double fittingScale(const QFont &font, const QString &text, double width, double minimumScale)
{
    if (minimumScale >= 1)
        return 1;
    double scale = 1;
    // Advances snap to whole pixels at small sizes, so a proportional guess
    // can still be too wide: measure again at the guess.
    for (int attempt = 0; attempt < 4 && scale > minimumScale; ++attempt) {
        QFont scaled = font;
        scaled.setPointSizeF(font.pointSizeF() * scale);
        const double drawn = QFontMetricsF(scaled).horizontalAdvance(text);
        if (drawn <= width)
            break;
        scale = std::max(minimumScale, scale * width / drawn * 0.99);
    }
    return scale;
}

void drawLine(QPainter &painter, const QRectF &box, const QFont &font, const QColor &color, const QString &text,
              Qt::Alignment horizontal, double minimumScale)
{
    if (box.width() <= 0 || text.isEmpty())
        return;
    // One line shows no more than its box holds: past a few code units per
    // pixel the rest is never seen, and laying out all of a cue of one long
    // line (megabytes) held the window for seconds at every paint.
    const qsizetype shownAtMost = 64 + 4 * qsizetype(box.width());
    const bool cut = text.size() > shownAtMost;
    QString line = text.left(shownAtMost);
    if (cut && line.back().isHighSurrogate())
        line.chop(1);
    // Line breaks inside a cue would start a second line.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QFont drawn = font;
    if (const double scale = fittingScale(font, line, box.width(), minimumScale); scale < 1)
        drawn.setPointSizeF(font.pointSizeF() * scale);
    const QFontMetricsF metrics(drawn);
    QString shown = metrics.elidedText(line, Qt::ElideRight, box.width());
    // What was left off is marked as an elided line is, also when the part
    // kept (characters drawn as nothing) fits.
    if (cut && shown == line)
        shown = metrics.elidedText(line + QChar(0x2026), Qt::ElideRight, box.width());
    painter.setFont(drawn);
    painter.setPen(color);
    painter.drawText(box, int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), shown);
}

void drawSymbol(QPainter &painter, const QRectF &box, const QString &name, const QColor &color, double side)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QString key = QStringLiteral("cuetable|%1|%2|%3|%4").arg(name, color.name(QColor::HexArgb)).arg(side).arg(ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = SymbolIcon::pixmap(name, color, side, ratio);
        QPixmapCache::insert(key, pixmap);
    }
    const QPointF topLeft(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.drawPixmap(topLeft, pixmap);
}

QIcon symbolIcon(const QString &name, const QColor &color)
{
    return SymbolIcon::icon(name, color, 16);
}

} // namespace cuetablepainting
