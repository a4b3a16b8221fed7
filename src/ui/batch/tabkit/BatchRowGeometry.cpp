/*
 * Works out the rectangles and height of a batch row from font heights, without painting. A caller
 * takes a box from the row's rectangle, passes it to the placing methods, then closes the row with
 * the y below its last part.
 */
#include "ui/batch/tabkit/BatchRowGeometry.h"

#include "ui/batch/tabkit/BatchRowPainting.h"

#include <QFontMetrics>

namespace {

// Between the title's line and the info line, and above the progress line.
constexpr int infoLineGap = 2;
constexpr int progressLineGap = 4;

} // namespace

BatchRowGeometry::Box BatchRowGeometry::box(const QRect &rect, int marginX, int marginY)
{
    const int titleHeight = QFontMetrics(batchrows::titleFont()).height();
    return {rect.left() + marginX, rect.right() - marginX, rect.top() + marginY, marginY, titleHeight,
            titleHeight + infoLineGap + batchrows::infoLineHeight()};
}

void BatchRowGeometry::placeStageLabel(const Box &box, int lineHeight, QSize size)
{
    // QRect's right edge is inclusive, hence the 1: with box.right 289 and width 40 the label
    // spans 250 to 289.
    stageLabel = QRect(box.right + 1 - size.width(), box.top + (lineHeight - size.height()) / 2, size.width(),
                       size.height());
}

void BatchRowGeometry::placeTextBlock(const Box &box, int left, int top, int width)
{
    title = QRect(left, top, width, box.titleHeight);
    infoLine = QRect(left, top + box.titleHeight + infoLineGap, width, batchrows::infoLineHeight());
}

int BatchRowGeometry::placeProgressLine(const Box &box, int left, int y)
{
    const int lineHeight = QFontMetrics(batchrows::percentFont()).height();
    progressLine = QRect(left, y + progressLineGap, box.right - left + 1, lineHeight);
    return progressLine.bottom() + 1;
}

void BatchRowGeometry::endBelow(const QRect &rect, const Box &box, int y)
{
    // With the row's top at 100, y at 140 and a margin of 6, the height is 47.
    height = y + box.marginY - rect.top() + 1; // the divider under the row
}
