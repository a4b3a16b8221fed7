/*
 * Lays out and paints one queue row. geometry() is the one source of positions: sizeHint() takes
 * the row height from it and paint() draws into its rectangles, so a layout change belongs there.
 * Both fetch a Row from model_ by row number instead of going through data(), which means the
 * view's indexes must be those of that same model.
 */
#include "ui/batch/queue/BatchQueueRowDelegate.h"

#include "ui/batch/tabkit/BatchListRules.h"
#include "ui/batch/tabkit/BatchRowPainting.h"
#include "ui/batch/tabkit/BatchTabStyle.h"

#include <QPainter>

#include <algorithm>

using batchrows::infoFont;
using batchrows::titleFont;

namespace {

constexpr int marginX = 14;
constexpr int marginY = 7;
constexpr int gap = 10;
constexpr int numberWidth = 34;
constexpr int stageWidth = 260;
constexpr int progressIndent = 44;

QFont numberFont() { return viewstyle::systemFont(10.5); }
// Used both to measure in geometry() and to draw in paint(); the two must agree or the stage text
// gets cut off.
QFont stageFont() { return viewstyle::systemFont(10.5); }

} // namespace

BatchQueueRowDelegate::BatchQueueRowDelegate(const BatchQueueListModel &model, QObject *parent)
    : QStyledItemDelegate(parent), model_(model)
{
}

// Works from top to bottom with y: the number, the stage text and the title block share one band
// of box.blockHeight, and the progress line is placed under it only if the row has progress.
BatchQueueRowDelegate::Geometry BatchQueueRowDelegate::geometry(const QRect &rect, const BatchQueueListModel::Row &row)
{
    Geometry made;
    const BatchRowGeometry::Box box = BatchRowGeometry::box(rect, marginX, marginY);
    int y = box.top;
    made.number = QRect(box.left, y, numberWidth, box.blockHeight);
    const QFontMetrics stageMetrics(stageFont());
    // A text 120 pixels wide gets 121; one of 300 is held to 260 and elided in paint().
    const int stageTextWidth = std::min(stageWidth, stageMetrics.horizontalAdvance(row.stageText) + 1);
    made.placeStageLabel(box, box.blockHeight, QSize(stageTextWidth, stageMetrics.height()));
    // QRect::right() is the last pixel inside, hence the + 1. With box.left at 14 the number ends
    // at pixel 47, and the block starts at 47 + 1 + 10 = 58.
    const int blockLeft = made.number.right() + 1 + gap;
    // Leaves 8 free pixels before the stage text: with that text at 200 the block ends at 191. The
    // max keeps it at least one pixel wide in a narrow row.
    const int blockRight = std::max(blockLeft, made.stageLabel.left() - 8 - 1);
    made.placeTextBlock(box, blockLeft, y, blockRight - blockLeft + 1);
    y += box.blockHeight;
    if (row.progress)
        y = made.placeProgressLine(box, box.left + progressIndent, y);
    made.endBelow(rect, box, y);
    return made;
}

QSize BatchQueueRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Every row is one of two heights, with or without the progress line:
    // laying out a long list asks for each row's.
    const BatchQueueListModel::Row row = model_.row(index.row());
    // A reference to the cache slot for this kind of row; -1 means not measured yet.
    int &height = row.progress ? activeHeight_ : plainHeight_;
    // Measured once on a dummy 400 pixel rectangle and never cleared, so the height from
    // geometry() must depend on nothing but whether there is progress, not on width or text.
    if (height < 0)
        height = geometry(QRect(0, 0, 400, 0), row).height;
    return QSize(option.rect.width(), height);
}

void BatchQueueRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const BatchQueueListModel::Row row = model_.row(index.row());
    const BatchSubtitleItem &item = *row.item;
    const Geometry at = geometry(option.rect, row);
    const ThemePalette &colors = batchstyle::palette();
    painter->save();
    // The separator takes the row's own last pixel line, so it needs no extra height.
    painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1), colors.separator);

    painter->setFont(numberFont());
    painter->setPen(colors.textQuaternary);
    painter->drawText(at.number, Qt::AlignRight | Qt::AlignVCenter, QString::number(row.number));

    painter->setFont(titleFont());
    painter->setPen(colors.textPrimary);
    painter->drawText(at.title, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(titleFont()).elidedText(item.url.fileName(), Qt::ElideMiddle, at.title.width()));

    // x moves right past each part drawn on the info line; what is left goes to the location.
    int x = at.infoLine.left();
    const int infoRight = at.infoLine.right();
    // Only external items get a badge here, and only their first one.
    if (item.isExternal) {
        const QList<BatchListRules::Badge> badges = BatchListRules::badges(item);
        if (!badges.isEmpty()) {
            const int badgeHeight = QFontMetrics(batchrows::badgeFont()).height() + 2;
            const QRect rect(x, at.infoLine.top() + (at.infoLine.height() - badgeHeight) / 2,
                             QFontMetrics(batchrows::badgeFont()).horizontalAdvance(badges.first().text) + 8,
                             badgeHeight);
            batchrows::drawBadge(*painter, rect, badges.first());
            x = rect.right() + 1 + 6;
        }
    }
    painter->setFont(infoFont());
    painter->setPen(colors.textQuaternary);
    // The queue shows every orientation in the same quiet colour.
    const QString orientation = BatchListRules::orientationLabel(item).text;
    const int orientationWidth = QFontMetrics(infoFont()).horizontalAdvance(orientation);
    painter->drawText(QRect(x, at.infoLine.top(), orientationWidth, at.infoLine.height()), Qt::AlignVCenter, orientation);
    x += orientationWidth + 6;
    // The location comes last and is dropped when the badge and the orientation have used up the
    // line.
    if (const std::optional<QString> location = BatchListRules::locationText(item); location && x < infoRight) {
        const QRect rect(x, at.infoLine.top(), infoRight - x + 1, at.infoLine.height());
        painter->drawText(rect, Qt::AlignVCenter,
                          QFontMetrics(infoFont()).elidedText(*location, Qt::ElideMiddle, rect.width()));
    }

    painter->setFont(stageFont());
    painter->setPen(BatchListRules::stageColor(item.stage));
    painter->drawText(at.stageLabel, Qt::AlignRight | Qt::AlignVCenter,
                      QFontMetrics(stageFont()).elidedText(row.stageText, Qt::ElideRight, at.stageLabel.width()));

    // The same condition as in geometry(), which places progressLine for such rows only.
    if (row.progress)
        batchrows::drawProgressLine(*painter, at.progressLine, row.progress->fraction);
    painter->restore();
}
