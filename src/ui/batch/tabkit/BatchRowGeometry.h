#pragma once

#include <QRect>
#include <QSize>

// Where the parts every batch row has lie, in the list and in the queue
// window alike: the title over its info line, the stage text at the
// trailing edge, the progress line under the active row, and the row's
// height down to its divider. Each row adds its own controls around them.
struct BatchRowGeometry {
    // Where a row's content goes: inside the margins, from the top, with
    // the title over the info line as one block.
    struct Box {
        int left = 0;
        int right = 0;
        int top = 0;
        int marginY = 0;
        int titleHeight = 0;
        int blockHeight = 0;
    };
    static Box box(const QRect &rect, int marginX, int marginY);

    QRect title;
    QRect infoLine;
    QRect stageLabel;
    QRect progressLine; // empty unless active
    int height = 0;

    // The stage label at the box's trailing edge, centred on the row's
    // first line, `lineHeight` tall from the box's top.
    void placeStageLabel(const Box &box, int lineHeight, QSize size);
    // The title over the info line, `width` wide from (`left`, `top`).
    void placeTextBlock(const Box &box, int left, int top, int width);
    // The progress line from `left` to the box's trailing edge, under
    // `y`; returns the y below it.
    int placeProgressLine(const Box &box, int left, int y);
    // The row ends below `y`, after the bottom margin and the divider.
    void endBelow(const QRect &rect, const Box &box, int y);
};
