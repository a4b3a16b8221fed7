/*
 * Lays out and draws a symbol, a title and an optional chevron as one centred row. Both idealSize
 * and paint take their numbers from measure, so the size asked for and the row drawn agree.
 * Painting walks x from left to right and leaves the painter as it found it.
 */
#include "ui/subtitles/commands/SubtitleCommandLabel.h"

#include "app/ThemePalette.h"
#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ViewStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

struct Row {
    double iconSide = 0;
    double titleWidth = 0;
    double titleHeight = 0;
    double chevronSide = 0;
    double spacing = 0;

    double width() const
    {
        // Padding is not included. With an icon of 14, a gap of 4 and a title of 40 the row is 58
        // wide; a chevron of 10 brings its own gap and makes it 72.
        double width = iconSide + spacing + titleWidth;
        if (chevronSide > 0)
            width += spacing + chevronSide;
        return width;
    }
    double height() const { return std::max({iconSide, titleHeight, chevronSide}); }
};

Row measure(const SubtitleCommandLabel &label)
{
    const QFontMetricsF title(viewstyle::systemFont(label.metrics.commandFont));
    Row row;
    row.iconSide = label.metrics.commandIconFont;
    row.titleWidth = title.horizontalAdvance(label.title);
    row.titleHeight = title.height();
    row.chevronSide = label.showsMenuChevron ? label.metrics.commandIconFont * SubtitleCommandLabel::chevronScale : 0;
    row.spacing = label.metrics.commandIconSpacing;
    return row;
}

} // namespace

QSizeF SubtitleCommandLabel::idealSize() const
{
    const Row row = measure(*this);
    // Rounded up because callers turn this into whole pixels with toSize, which rounds to nearest:
    // 60.2 would become 60, narrower than the row.
    return {std::ceil(row.width() + 2 * metrics.commandHorizontalPadding),
            std::ceil(row.height() + 2 * metrics.commandVerticalPadding)};
}

void SubtitleCommandLabel::paint(QPainter &painter, const QRectF &rect) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHighlighted)
        viewstyle::fillRounded(painter, rect, cornerRadius,
                               viewstyle::withAlpha(ThemePalette::current().controlActive, highlightOpacity));
    const Row row = measure(*this);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // In a rect narrower than the row, x starts left of the rect and the row overhangs both sides
    // equally.
    double x = rect.center().x() - row.width() / 2;
    const double centreY = rect.center().y();
    painter.drawPixmap(QPointF(x, centreY - row.iconSide / 2),
                       SymbolIcon::pixmap(icon, tint, row.iconSide, ratio));
    x += row.iconSide + row.spacing;
    painter.setFont(viewstyle::systemFont(metrics.commandFont));
    painter.setPen(tint);
    // The extra unit of width keeps a rounding difference from clipping the last glyph; x still
    // advances by the measured width.
    painter.drawText(QRectF(x, centreY - row.titleHeight / 2, row.titleWidth + 1, row.titleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    x += row.titleWidth + row.spacing;
    if (showsMenuChevron) {
        // Multiplied, not set, so an opacity already on the painter still counts.
        painter.setOpacity(painter.opacity() * chevronOpacity);
        painter.drawPixmap(QPointF(x, centreY - row.chevronSide / 2),
                           SymbolIcon::pixmap(QStringLiteral("chevron.down"), tint, row.chevronSide, ratio));
    }
    painter.restore();
}
