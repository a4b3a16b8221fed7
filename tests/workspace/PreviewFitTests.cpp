/*
 * Runs a table of offered spaces, picture ratios and rotations through PreviewFit::compute and
 * checks two sizes: the space the picture takes up once turned, and the same picture before
 * turning, with its sides swapped at quarter turns. The rows also pin down which results use the
 * compact notice.
 */
#include "workspace/PreviewFit.h"

#include <gtest/gtest.h>

TEST(PreviewFit, FitsTheTurnedPictureIntoTheOfferedSpace)
{
    const double wide = 1920.0 / 1080.0;
    struct Case {
        const char *name;
        QSizeF offered;
        double ratio;
        double rotation;
        QSizeF fitted;
        QSizeF content;
        bool compact;
    };
    // At 90 degrees the 16:9 picture becomes 9:16, so 200 of height gives 200 × 9 / 16 = 112.5 of
    // width. A missing ratio or an offer without area yields empty sizes, not an error.
    const Case cases[] = {
        {"letterbox", {320, 200}, wide, 0, {320, 180}, {320, 180}, true},
        {"quarter turn", {320, 200}, wide, 90, {112.5, 200}, {200, 112.5}, true},
        {"three quarters", {320, 200}, wide, 270, {112.5, 200}, {200, 112.5}, true},
        {"half turn keeps the ratio", {320, 200}, wide, 180, {320, 180}, {320, 180}, true},
        {"only exact quarter turns swap", {320, 200}, wide, 90.5, {320, 180}, {320, 180}, true},
        {"largest box", {520, 360}, wide, 0, {520, 292.5}, {520, 292.5}, false},
        {"a turned picture's notice counts its unturned width", {520, 360}, wide, 90, {202.5, 360}, {360, 202.5},
         false},
        {"pillarbox", {520, 120}, 4.0 / 3.0, 0, {160, 120}, {160, 120}, true},
        {"exactly the offered ratio", {320, 180}, wide, 0, {320, 180}, {320, 180}, true},
        {"no ratio", {320, 200}, 0, 0, {}, {}, true},
        {"nothing offered", {0, 200}, wide, 90, {}, {}, true},
        {"negative offer", {320, -1}, wide, 0, {}, {}, true},
    };
    for (const Case &c : cases) {
        const PreviewFit fit = PreviewFit::compute(c.offered, c.ratio, c.rotation);
        EXPECT_DOUBLE_EQ(fit.fitted.width(), c.fitted.width()) << c.name;
        EXPECT_DOUBLE_EQ(fit.fitted.height(), c.fitted.height()) << c.name;
        EXPECT_DOUBLE_EQ(fit.content.width(), c.content.width()) << c.name;
        EXPECT_DOUBLE_EQ(fit.content.height(), c.content.height()) << c.name;
        // Content width 360 is not compact although the turned picture is only 202.5 wide.
        EXPECT_EQ(fit.compactNotice(), c.compact) << c.name;
    }
}
