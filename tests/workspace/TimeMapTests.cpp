/*
 * Checks the arithmetic of cutting: CutTimeMap converts between source time and the time left
 * after removed ranges, and FilmStripLayout converts between time and pixels on a strip of kept
 * blocks. Both are built from a list of ranges and then queried, with inputs beyond either end
 * clamped to it.
 */
#include "workspace/CutTimeMap.h"
#include "workspace/FilmStripLayout.h"

#include <gtest/gtest.h>

namespace {

// A fresh id each time keeps two segments with equal times distinct.
EditSegment segment(double start, double end, bool kept = true)
{
    return EditSegment{QUuid::createUuid(), start, end, kept};
}

} // namespace

TEST(CutTimeMap, SourceAndOutputTimesMeetThroughTheKeptRanges)
{
    // Kept 0–3 and 6–10 of a 10 s source: 7 s of output.
    const CutTimeMap map({{0, 3}, {6, 10}});
    EXPECT_DOUBLE_EQ(map.outputDuration(), 7);
    struct Case {
        double source;
        double output;
    } toOutput[] = {
        {0, 0}, {1.5, 1.5}, {3, 3}, {4.5, 3} /* removed: the next kept range */, {6, 3}, {7, 4}, {10, 7}, {12, 7},
        {-1, 0},
    };
    for (const Case &c : toOutput)
        EXPECT_DOUBLE_EQ(map.outputTime(c.source), c.output) << "source " << c.source;
    // The two directions are not inverses at a joint: source 3 gives output 3, but output 3 gives
    // source 6.
    struct Back {
        double output;
        double source;
    } toSource[] = {
        {0, 0}, {2.5, 2.5}, {3, 6} /* a joint plays the later range */, {4, 7}, {7, 10}, {9, 10}, {-2, 0},
    };
    for (const Back &c : toSource)
        EXPECT_DOUBLE_EQ(map.sourceTime(c.output), c.source) << "output " << c.output;
}

TEST(CutTimeMap, NothingKeptAndEmptyRanges)
{
    const CutTimeMap none;
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.outputTime(5), 0);
    EXPECT_EQ(none.sourceTime(5), 0);

    // The zero-length and the reversed range are dropped, so 5–6 starts at output 0 and source 5.5
    // lands at 0.5.
    const CutTimeMap skipped({{2, 2}, {4, 3}, {5, 6}});
    ASSERT_EQ(skipped.ranges().size(), 1);
    EXPECT_DOUBLE_EQ(skipped.outputTime(5.5), 0.5);
    EXPECT_DOUBLE_EQ(skipped.sourceTime(0.25), 5.25);
}

TEST(FilmStripLayout, BlocksLieEndToEndWithTwoPixelHandles)
{
    // 10 s over 400 px, split at 5: the second block starts after the handle.
    const FilmStripLayout layout({segment(0, 5), segment(5, 10)}, 10, 400);
    // The scale is 400 / 10 = 40 px per second, so the second block starts at 5 × 40 + 2 = 202.
    ASSERT_EQ(layout.blocks().size(), 2);
    EXPECT_DOUBLE_EQ(layout.blocks()[1].x, 202);
    EXPECT_DOUBLE_EQ(layout.rowWidth(), 402) << "W + 2(n − 1)";
    EXPECT_DOUBLE_EQ(layout.handleX(0), 200);
    // The bar covers 200 to 202, which makes the hit area 194 to 208.
    EXPECT_EQ(layout.handleAt(195), 0) << "the hit area reaches 6 px beyond the bar";
    EXPECT_EQ(layout.handleAt(207.5), 0);
    EXPECT_EQ(layout.handleAt(193), std::nullopt);
    EXPECT_EQ(layout.handleAt(209), std::nullopt);

    struct Case {
        double x;
        double seconds;
    } cases[] = {{-30, 0}, {0, 0}, {100, 2.5}, {200, 5}, {201, 5} /* on the handle */, {202, 5}, {302, 7.5},
                 {402, 10}, {900, 10}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(layout.timeForX(c.x), c.seconds) << "x " << c.x;
    EXPECT_DOUBLE_EQ(layout.xForTime(5), 200) << "a shared edge belongs to the earlier block";
    EXPECT_DOUBLE_EQ(layout.xForTime(7.5), 302);
}

TEST(FilmStripLayout, ARemovedGapTakesNoRoom)
{
    // 10 s, [0, 5] ripple-deleted: the one block [5, 10] starts at the left edge.
    const FilmStripLayout trimmed({segment(5, 10)}, 10, 400);
    EXPECT_DOUBLE_EQ(trimmed.timeForX(100), 7.5) << "25 % of the strip";
    EXPECT_DOUBLE_EQ(trimmed.timeForX(-5), 5);
    EXPECT_DOUBLE_EQ(trimmed.xForTime(2), 0) << "a time in the gap sits where the next block begins";
    EXPECT_DOUBLE_EQ(trimmed.xForTime(9), 160);

    // A middle segment removed: [0, 3] and [6, 10] stand side by side.
    const FilmStripLayout middle({segment(0, 3), segment(6, 10)}, 10, 100);
    // At 10 px per second the first block ends at 30 and the second starts at 32 after the handle.
    // Second 4 is removed and maps to 32, while x 42 is one second into the block, so 7.
    EXPECT_DOUBLE_EQ(middle.xForTime(4), 32);
    EXPECT_DOUBLE_EQ(middle.timeForX(31), 3);
    EXPECT_DOUBLE_EQ(middle.timeForX(42), 7);
}

TEST(FilmStripLayout, ADurationOfZeroReadsEveryPositionAsZero)
{
    // A width of 0 is raised to 1, yet a row without blocks is 0 wide.
    const FilmStripLayout empty({}, 0, 0);
    EXPECT_EQ(empty.width(), 1);
    for (double x : {-10.0, 0.0, 50.0, 1000.0})
        EXPECT_EQ(empty.timeForX(x), 0);
    EXPECT_EQ(empty.xForTime(0), 0);
    EXPECT_EQ(empty.rowWidth(), 0);
}
