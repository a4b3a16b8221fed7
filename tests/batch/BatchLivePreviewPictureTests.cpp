/*
 * Renders subtitle previews and checks them by their pixels, so no reference pictures are needed.
 * The inputs helper wraps a plain one-colour frame and a cue text into a request, render draws it,
 * and changedBounds compares the result with the untouched frame to find where the ink landed.
 * Expected positions are tied to SubtitleBurnRenderer, whose cue geometry is checked in the same
 * pass as the drawn picture. The last test draws nothing: it compares renderKey strings, which
 * must differ when an input that shows in the picture differs.
 */
#include "batch/style/BatchLivePreviewPicture.h"
#include "transcode/burn/SubtitleBurnRenderer.h"
#include "transcode/burn/SubtitleFontResolver.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

using BatchLivePreviewPicture::Inputs;
using BatchLivePreviewPicture::Source;

namespace {

const QColor background(20, 30, 40);

// The frame is one flat colour, so any pixel that differs after drawing must come from the
// subtitle.
QImage solidFrame(int width, int height, const QColor &color = background)
{
    QImage frame(width, height, QImage::Format_RGB32);
    frame.fill(color);
    return frame;
}

// The defaults match the usual case of these tests: size 28, bottom edge 4% of the height above
// the frame's bottom, shipped font. Orientation is fixed to landscape, so a portrait test has to
// change it afterwards.
Inputs inputs(const QImage &frame, const QString &text, double fontSize = 28, double verticalPosition = 0.04,
              SubtitleFontChoice font = SubtitleFontChoice::bundled)
{
    Inputs made;
    made.source = Source{VideoOrientation::landscape, QStringLiteral("a.mp4"), frame, text, false};
    made.layout = BatchSubtitleLayout{fontSize, verticalPosition, SentenceSplitter::Tier::original, std::nullopt};
    made.fontChoice = font;
    return made;
}

// The box around every pixel the drawing changed.
QRect changedBounds(const QImage &before, const QImage &after)
{
    // Both pictures are brought to 32-bit RGB first, because the loop reads each scan line as an
    // array of QRgb. The loop runs over the size of the first picture, so the second must be at
    // least as large.
    const QImage a = before.convertToFormat(QImage::Format_RGB32);
    const QImage b = after.convertToFormat(QImage::Format_RGB32);
    // The box starts inside out, with the minimums at the far edges and the maximums at -1. The
    // first changed pixel then sets all four sides, and a bottom still at -1 means nothing
    // changed.
    int top = a.height(), bottom = -1, left = a.width(), right = -1;
    for (int y = 0; y < a.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (lineA[x] != lineB[x]) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // QRect built from two points includes both corners, so right() and bottom() are the last
    // changed column and row, not one past them.
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

TEST(BatchLivePreviewPicture, GeometryFollowsTheFrameSizeTheSizeAndTheDistance)
{
    struct Case {
        QSize frame;
        double fontSize;
        double verticalPosition;
        double pointSize;
        double bottom; // the text block's bottom edge, from the top
        double left;
        double width;
    };
    // Point size is fontSize × height / (2780 / 7): 12 × 480 / 397.14 gives 14.50. The block's
    // bottom edge is height × (1 - verticalPosition), so 0.06 of 480 leaves 28.8 px below it. The
    // block starts at 5% of the width and spans 90%: 42.7 and 768.6 for a width of 854. In the
    // third row the formula gives about 0.12, which is raised to 1.
    const Case cases[] = {
        {{1920, 1080}, 28, 0.04, 28 * 1080 / (2780.0 / 7), 1080 - 43.2, 96, 1728},
        {{854, 480}, 12, 0.06, 14.5036, 480 - 28.8, 42.7, 768.6},
        {{270, 480}, 0.1, 0, 1, 480, 13.5, 243}, // under one pixel: one pixel
        {{854, 480}, 28, 0.3, 33.84, 480 * 0.7, 42.7, 768.6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width() << "x" << c.frame.height() << " size " << c.fontSize);
        const SubtitleBurnRenderer::CueGeometry at =
            SubtitleBurnRenderer::cueGeometry(QSizeF(c.frame), c.fontSize, c.verticalPosition);
        EXPECT_NEAR(at.pointSize, c.pointSize, 0.01);
        EXPECT_NEAR(at.bottom, c.bottom, 1e-9);
        EXPECT_NEAR(at.layerX, c.left, 1e-9);
        EXPECT_NEAR(at.textWidth, c.width, 1e-9);
        if (c.pointSize < 4)
            continue; // too small to measure its ink

        // The drawn picture keeps the frame's size and puts the text inside
        // that block, at its bottom.
        const QImage frame = solidFrame(c.frame.width(), c.frame.height());
        const QImage drawn = BatchLivePreviewPicture::render(inputs(frame, QStringLiteral("你好世界"), c.fontSize,
                                                                    c.verticalPosition));
        // The sizes must agree before changedBounds runs, since it walks both pictures with the
        // frame's dimensions.
        ASSERT_EQ(drawn.size(), c.frame);
        const QRect ink = changedBounds(frame, drawn);
        ASSERT_FALSE(ink.isNull());
        // Ink is counted in whole pixels while the block has fractional edges, so the limits are
        // rounded outward: 42.7 becomes 42, and 42.7 + 768.6 = 811.3 becomes 812.
        EXPECT_GE(ink.left(), std::floor(c.left));
        EXPECT_LE(ink.right(), std::ceil(c.left + c.width));
        EXPECT_LT(ink.bottom(), std::ceil(c.bottom) + 1);
        // The lowest ink may sit above the block's bottom edge by up to 0.35 of the point size,
        // room for the space a font keeps under its glyphs. At 14.50 that is about 5 px; the 3 px
        // minimum would take over below a point size of about 8.6.
        EXPECT_GT(ink.bottom(), c.bottom - std::max(0.35 * c.pointSize, 3.0));
    }
}

// Draws a short and a long cue with the same settings and compares their ink boxes. The bottom
// edge has to stay put while the top rises, which shows that extra lines are added above rather
// than below.
TEST(BatchLivePreviewPicture, ALongCueWrapsIntoCentredLinesGrowingUpward)
{
    const QImage frame = solidFrame(854, 480);
    const QImage shortCue = BatchLivePreviewPicture::render(inputs(frame, QStringLiteral("短句")));
    const QImage longCue = BatchLivePreviewPicture::render(
        inputs(frame, QStringLiteral("这是一句很长很长的字幕，长到一行放不下，所以要在画面宽度的九成处折成好几行来显示")));
    const QRect one = changedBounds(frame, shortCue);
    const QRect several = changedBounds(frame, longCue);
    // For size 28 on a 480 px high frame this is about 33.84, which serves below as the least
    // height of one more line. The bottoms may differ by 0.3 of it, about 10 px, because different
    // characters reach down to different depths.
    const double pointSize = SubtitleBurnRenderer::pointSize(28, 480);
    EXPECT_LT(several.top(), one.top() - pointSize); // at least one more line, above
    EXPECT_NEAR(several.bottom(), one.bottom(), pointSize * 0.3);
    // 427 is half of the 854 px width. The limits 42 and 812 after it are the block's edges, 42.7
    // and 811.3, rounded outward.
    EXPECT_NEAR((several.left() + several.right()) / 2.0, 427, 10);
    EXPECT_GE(several.left(), 42);
    EXPECT_LE(several.right(), 812);
}

TEST(BatchLivePreviewPicture, KoreanTextFallsBackToTheShippedFaceWhereTheFontLacksHangul)
{
    if (!SubtitleFont::bundledFace())
        GTEST_SKIP() << "the shipped subtitle font is not installed";
    const std::optional<SubtitleFontFace> kai = SubtitleFont::face(SubtitleFontChoice::kaitiSC);
    // The comparison needs a kai face that is really another font and has no Hangul. If the choice
    // resolved to the shipped face, or the kai face could draw Korean itself, the checks below
    // would say nothing about the fallback.
    if (!kai || kai == SubtitleFont::bundledFace() || SubtitleFont::hasKoreanGlyphs(kai->family))
        GTEST_SKIP() << "no installed kai face without Hangul";
    const QImage frame = solidFrame(854, 480);
    // Text and font are the two things that vary between these pictures, so a difference in pixels
    // comes from one of them.
    const auto drawn = [&](const QString &text, SubtitleFontChoice font) {
        return BatchLivePreviewPicture::render(inputs(frame, text, 28, 0.04, font));
    };
    // Chinese is drawn in the chosen face, Korean in the shipped one: never
    // as empty boxes.
    EXPECT_NE(drawn(QStringLiteral("你好"), SubtitleFontChoice::kaitiSC),
              drawn(QStringLiteral("你好"), SubtitleFontChoice::bundled));
    EXPECT_EQ(drawn(QStringLiteral("안녕하세요"), SubtitleFontChoice::kaitiSC),
              drawn(QStringLiteral("안녕하세요"), SubtitleFontChoice::bundled));
}

TEST(BatchLivePreviewPicture, WithoutAFrameTheBoardOfTheOrientationIsDrawnOn)
{
    // Each orientation has its own board size, 854×480 or 270×480, and the board takes the place
    // of a missing video frame.
    const QImage landscape = BatchLivePreviewPicture::placeholderBoard(VideoOrientation::landscape);
    const QImage portrait = BatchLivePreviewPicture::placeholderBoard(VideoOrientation::portrait);
    EXPECT_EQ(landscape.size(), QSize(854, 480));
    EXPECT_EQ(portrait.size(), QSize(270, 480));
    // Made once, then handed out again.
    EXPECT_EQ(BatchLivePreviewPicture::placeholderBoard(VideoOrientation::landscape).cacheKey(), landscape.cacheKey());
    const QColor fill = landscape.pixelColor(10, 10);
    EXPECT_EQ(fill.alpha(), 255);
    // The fill is read at a point away from the rule. The tolerance of 0.01 is about 2.5 steps of
    // an 8-bit channel, enough to absorb the rounding to whole values.
    EXPECT_NEAR(fill.redF(), 0.29, 0.01);
    EXPECT_NEAR(fill.blueF(), 0.32, 0.01);
    // A faint rule in the pixel row whose top is 80 px above the bottom edge.
    EXPECT_GT(landscape.pixelColor(10, 480 - 81).red(), fill.red());
    // Row 399 is lighter while rows 398 and 400 have the plain fill, so the rule is exactly one
    // pixel high.
    EXPECT_EQ(landscape.pixelColor(10, 480 - 80), fill);
    EXPECT_EQ(landscape.pixelColor(10, 480 - 82), fill);

    // A null frame makes render fall back to the board. The orientation must be set to portrait
    // here because the helper always fills in landscape, and the missing source name must not stop
    // the drawing.
    Inputs onBoard = inputs(QImage(), QStringLiteral("示例"));
    onBoard.source->orientation = VideoOrientation::portrait;
    onBoard.source->sourceName = std::nullopt;
    const QImage drawn = BatchLivePreviewPicture::render(onBoard);
    EXPECT_EQ(drawn.size(), QSize(270, 480));
    EXPECT_FALSE(changedBounds(portrait, drawn).isNull());
    // The board itself stays clean for the next drawing.
    EXPECT_EQ(BatchLivePreviewPicture::placeholderBoard(VideoOrientation::portrait), portrait);

    // With no source set there is neither a board to choose nor a text to draw, and the result is
    // a null image.
    EXPECT_TRUE(BatchLivePreviewPicture::render(Inputs{}).isNull());
}

TEST(BatchLivePreviewPicture, TheKeyChangesExactlyWhenThePictureWould)
{
    const QImage frame = solidFrame(64, 36);
    const Inputs base = inputs(frame, QStringLiteral("你好"));
    const QString key = BatchLivePreviewPicture::renderKey(base);
    // The key joins its parts with bars: orientation, source name, cue text, frame identity, size
    // to one decimal, distance to four decimals, font and emphasis. Changing the order or the
    // rounding changes this literal.
    EXPECT_EQ(key, QStringLiteral("横屏|a.mp4|你好|frame:%1|28.0|0.0400|内置思源黑体|白字黑影").arg(frame.cacheKey()));
    EXPECT_TRUE(BatchLivePreviewPicture::renderKey(Inputs{}).startsWith(QStringLiteral("-|-|-|noframe|")));

    struct Case {
        const char *change;
        std::function<void(Inputs &)> apply;
        bool rerenders;
    };
    // Rounding decides the near cases: 28.04 is written as 28.0 and 0.04004 as 0.0400, so both
    // keep the key. The tier, the cap and the sample flag are not part of it. A copied QImage
    // shares its data and cacheKey, while a newly built frame gets a new cacheKey, which tells
    // apart two videos with equal names and cues.
    const Case cases[] = {
        {"28.00 to 28.04", [](Inputs &in) { in.layout.fontSize = 28.04; }, false},
        {"28.0 to 28.1", [](Inputs &in) { in.layout.fontSize = 28.1; }, true},
        {"distance below 0.0001", [](Inputs &in) { in.layout.verticalPosition = 0.04004; }, false},
        {"distance 0.0401", [](Inputs &in) { in.layout.verticalPosition = 0.0401; }, true},
        {"tier", [](Inputs &in) { in.layout.splitTier = SentenceSplitter::Tier::all; }, false},
        {"cap", [](Inputs &in) { in.layout.maxCharsPerCue = 14; }, false},
        {"sample flag", [](Inputs &in) { in.source->textIsSample = true; }, false},
        {"the same image again", [frame](Inputs &in) { in.source->frame = QImage(frame); }, false},
        {"font", [](Inputs &in) { in.fontChoice = SubtitleFontChoice::kaitiSC; }, true},
        {"emphasis", [](Inputs &in) { in.emphasis = SubtitleEmphasisStyle::whiteTranslucent; }, true},
        {"no frame", [](Inputs &in) { in.source->frame = QImage(); }, true},
        {"cue", [](Inputs &in) { in.source->cueText = QStringLiteral("再见"); }, true},
        // Another video of the same name, same first cue, its own frame.
        {"same name, other frame", [](Inputs &in) { in.source->frame = solidFrame(64, 36, Qt::red); }, true},
    };
    for (const Case &c : cases) {
        // Each case edits its own copy of the base, so the changes do not add up from one case to
        // the next.
        Inputs changed = base;
        c.apply(changed);
        EXPECT_EQ(BatchLivePreviewPicture::renderKey(changed) != key, c.rerenders) << c.change;
    }
}
