#pragma once

#include "workspace/EditSegment.h"

#include <QList>
#include <QRectF>

#include <optional>

// Where the cut timeline draws each segment and split point, and which
// source time a pointer position stands for. The segments are laid end to
// end, each as wide as its share of the source, with a 2-pixel handle after
// every segment but the last; a gap a ripple delete left in the source takes
// no room. A plain value built from the segment list, the source's duration
// and the strip's width.
class FilmStripLayout {
public:
    static constexpr double handleWidth = 2;
    // A handle's hit area reaches this far beyond its bar on every side.
    static constexpr double handleHitMargin = 6;

    struct Block {
        double x = 0;
        double width = 0;
        double start = 0; // source seconds
        double end = 0;
    };

    // `width` is raised to 1 and the duration, as a divisor, to 0.001.
    FilmStripLayout(const QList<EditSegment> &segments, double sourceDuration, double width);

    double width() const { return width_; }
    const QList<Block> &blocks() const { return blocks_; }
    // The whole row, handles included: W + 2(n − 1) for an untouched source.
    double rowWidth() const;

    // The left edge of boundary i's handle (after block i).
    double handleX(int boundary) const;
    // The boundary whose handle's hit area holds x, the nearest one when
    // two overlap; nothing elsewhere.
    std::optional<int> handleAt(double x) const;

    // The x a source time is drawn at: inside the block that holds it (the
    // earlier one at a shared edge); a time in a removed gap at the start of
    // the next block, after every block at the row's end. Without segments,
    // t / D × W.
    double xForTime(double seconds) const;
    // The source time under x, within [0, duration]: inside a block by its
    // scale; on a handle, the boundary's time; left of the row the first
    // block's start, right of it the last block's end. Without segments,
    // x / W × duration.
    double timeForX(double x) const;

private:
    double width_ = 1;
    double sourceDuration_ = 0;
    double divisor_ = 0.001;
    QList<Block> blocks_;
};
