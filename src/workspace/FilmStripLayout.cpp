/*
 * The constructor turns the segments into blocks once, and each query then reads that fixed list,
 * converting between pixels and source seconds at one scale for all blocks. Handles take up pixels
 * but no source time, so the two directions treat them separately. The lookups walk the blocks in
 * order and rely on ascending source times.
 */
#include "workspace/FilmStripLayout.h"

#include <algorithm>
#include <cmath>

FilmStripLayout::FilmStripLayout(const QList<EditSegment> &segments, double sourceDuration, double width)
    : width_(std::max(1.0, width)), sourceDuration_(sourceDuration), divisor_(std::max(0.001, sourceDuration))
{
    double x = 0;
    for (const EditSegment &segment : segments) {
        if (!blocks_.isEmpty())
            x += handleWidth;
        // With a 10 s source and width 100, segments 0–4 and 6–10 give blocks at x 0 and 42, each
        // 40 wide, and a row of 82.
        const double blockWidth = std::max(0.0, segment.end - segment.start) / divisor_ * width_;
        blocks_.append(Block{x, blockWidth, segment.start, segment.end});
        x += blockWidth;
    }
}

double FilmStripLayout::rowWidth() const
{
    return blocks_.isEmpty() ? 0 : blocks_.last().x + blocks_.last().width;
}

double FilmStripLayout::handleX(int boundary) const
{
    if (boundary < 0 || boundary + 1 >= blocks_.size())
        return 0;
    return blocks_[boundary].x + blocks_[boundary].width;
}

std::optional<int> FilmStripLayout::handleAt(double x) const
{
    std::optional<int> nearest;
    double nearestDistance = 0;
    for (int i = 0; i + 1 < blocks_.size(); ++i) {
        const double left = handleX(i);
        if (x < left - handleHitMargin || x > left + handleWidth + handleHitMargin)
            continue;
        const double distance = std::abs(x - (left + handleWidth / 2));
        // The strict comparison leaves a tie to the lower boundary: with handles at 40 and 46, x =
        // 44 is 3 from both centres and picks the first.
        if (!nearest || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

double FilmStripLayout::xForTime(double seconds) const
{
    if (blocks_.isEmpty())
        return seconds / divisor_ * width_;
    for (const Block &block : blocks_) {
        // Earlier blocks have already been ruled out, so a time before this start lies in a gap or
        // ahead of the row.
        if (seconds < block.start)
            return block.x;
        if (seconds <= block.end)
            return block.x + (seconds - block.start) / divisor_ * width_;
    }
    return rowWidth();
}

double FilmStripLayout::timeForX(double x) const
{
    double seconds = 0;
    if (blocks_.isEmpty()) {
        seconds = x / width_ * sourceDuration_;
    } else if (x < blocks_.first().x) {
        seconds = blocks_.first().start;
    } else {
        seconds = blocks_.last().end;
        for (const Block &block : blocks_) {
            if (x < block.x) { // on the handle before this block
                break;
            }
            if (x <= block.x + block.width) {
                seconds = block.start + (x - block.x) / width_ * sourceDuration_;
                break;
            }
            // Remembered in case x falls on the next handle: in the 0–4, 6–10 example, x = 41
            // passes the first block, stops before the second and gives 4.
            seconds = block.end; // on the handle after it, or past the row
        }
    }
    // The inner maximum keeps the upper bound from dropping below 0 when the duration is negative.
    return std::min(std::max(seconds, 0.0), std::max(0.0, sourceDuration_));
}
