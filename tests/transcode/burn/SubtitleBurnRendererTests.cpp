// How burned subtitles look and where they sit: cue remapping, render size,
// font size, the cue bitmaps of each style, the fonts, and the timed image
// sequence that carries the cues into ffmpeg.
#include "transcode/burn/CueOverlaySequence.h"
#include "transcode/burn/SubtitleBurnError.h"
#include "transcode/burn/SubtitleBurnRenderer.h"
#include "transcode/burn/SubtitleFontResolver.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Range = EditExportPlan::Range;

// Rows of an image that hold any visible pixel.
std::pair<int, int> inkRows(const QImage &image)
{
    // Stays -1 when nothing is visible, so a caller must check for that before using the rows.
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                if (first < 0)
                    first = y;
                last = y;
                // One visible pixel settles the row, so the rest of it need not be read.
                break;
            }
        }
    }
    return {first, last};
}

int countPixels(const QImage &image, const std::function<bool(QRgb)> &test)
{
    // In a premultiplied image pixel() gives colours already scaled by alpha: half transparent
    // white reads as about 128, not 255. Converting first lets the colour tests compare real
    // colours.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            count += test(argb.pixel(x, y)) ? 1 : 0;
    return count;
}

// One video track at 30000/1001 frames a second, with a single segment from zero. The size is the
// stored one, before the rotation in degrees is applied.
EditComposition videoComposition(QSize storedSize, double rotation, double seconds)
{
    EditComposition composition;
    composition.video = SourceVideoTrack{0, storedSize, rotation, FrameRate{30000, 1001}, {}};
    composition.segments = {{0, qint64(seconds * EditComposition::timescale)}};
    return composition;
}

TEST(SubtitleBurnRendererTest, RemapsCuesOntoTheCut)
{
    const TimedTexts cues{{8, 22, QStringLiteral("span")}, {12, 18, QStringLiteral("gone")},
                          {25, 27, QStringLiteral("late")}, {1, 2, QStringLiteral("early")}};
    // The kept ranges are joined end to end: 0–10 stays in place, the empty 5–5 adds nothing, and
    // 20–30 moves to 10–20. "span" (8–22) is split into 8–10 and, from 20–22, 10–12. "gone" lies
    // wholly in the gap and disappears, and "late" moves from 25–27 to 15–17.
    const TimedTexts remapped =
        SubtitleBurnRenderer::remapCues(cues, {{0, 10}, {5, 5}, {20, 30}});
    // Sorted by start time, so "early" comes first although it was given last.
    const TimedTexts expected{{1, 2, QStringLiteral("early")},
                              {8, 10, QStringLiteral("span")},
                              {10, 12, QStringLiteral("span")},
                              {15, 17, QStringLiteral("late")}};
    EXPECT_EQ(remapped, expected);
}

// Order matters among cues with equal starts because later layers are painted on top of earlier
// ones. A sort that is not stable could swap them.
TEST(SubtitleBurnRendererTest, RemapKeepsEmissionOrderForEqualStarts)
{
    const TimedTexts cues{{0, 1, QStringLiteral("a")}, {0, 2, QStringLiteral("b")}};
    const TimedTexts remapped = SubtitleBurnRenderer::remapCues(cues, {{0, 5}});
    ASSERT_EQ(remapped.size(), 2);
    EXPECT_EQ(remapped[0].text, QStringLiteral("a"));
    EXPECT_EQ(remapped[1].text, QStringLiteral("b"));
}

TEST(SubtitleBurnRendererTest, RenderSizes)
{
    struct Case {
        QSize display;
        std::optional<double> target;
        QSize expected;
    };
    // The target is a height, and the width follows the picture's shape. For 1080×1920 at 720 that
    // is 405, made even as 406. A target above the source's height does not enlarge it, and a
    // missing or zero target keeps the size. The 4×4000 case would shrink to a width of almost
    // nothing, so it shows the lower limit of 2.
    const QList<Case> cases{
        {{1920, 1080}, 720.0, {1280, 720}},
        {{1080, 1920}, 720.0, {406, 720}},
        {{1280, 720}, 1080.0, {1280, 720}},
        {{1280, 720}, std::nullopt, {1280, 720}},
        {{1280, 720}, 0.0, {1280, 720}},
        {{4, 4000}, 2.0, {2, 2}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SubtitleBurnRenderer::renderSize(c.display, c.target), c.expected)
            << c.display.width() << "x" << c.display.height();
}

TEST(SubtitleBurnRendererTest, FontSizeFollowsThePictureHeight)
{
    EXPECT_NEAR(SubtitleBurnRenderer::pointSize(28, 1080), 76.14, 0.01);
    // In proportion to the line above, size 1 at height 240 would come to about 0.6, so the
    // expected 1.0 is a lower limit.
    EXPECT_DOUBLE_EQ(SubtitleBurnRenderer::pointSize(1, 240), 1.0);
    // The text is centred: 900 of 1000 leaves 50 on each side. Its bottom lies 0.1 of the height
    // above the lower edge, 500 - 50 = 450.
    const SubtitleBurnRenderer::CueGeometry geometry =
        SubtitleBurnRenderer::cueGeometry(QSizeF(1000, 500), 28, 0.1);
    EXPECT_DOUBLE_EQ(geometry.textWidth, 900);
    EXPECT_DOUBLE_EQ(geometry.layerX, 50);
    EXPECT_DOUBLE_EQ(geometry.bottom, 450);
    // Stated relative to the point size, so the check holds whatever size the height leads to.
    EXPECT_DOUBLE_EQ(geometry.margin, 0.8 * geometry.pointSize);
}

TEST(SubtitleBurnRendererTest, CueBitmapHoldsTheTextAtItsBottomWithClearMarginAbove)
{
    // The last two arguments of the calls below are the text width and the clear margin above the
    // text, both in pixels.
    const QFont font = SubtitleFont::font(SubtitleFontChoice::bundled, 40);
    const QImage one = SubtitleBurnRenderer::renderCue(QStringLiteral("字幕 Subtitle"), font,
                                                       SubtitleEmphasisStyle::whiteShadow, 600, 32);
    const QImage two = SubtitleBurnRenderer::renderCue(QStringLiteral("字幕 Subtitle\n第二行"), font,
                                                       SubtitleEmphasisStyle::whiteShadow, 600, 32);
    EXPECT_EQ(one.width(), 600);
    const double height = SubtitleBurnRenderer::textHeight(QStringLiteral("字幕 Subtitle"), font, 600);
    // The text height is rounded up before the margin is added, so the last row of a glyph is not
    // cut off. The outer floor matters only for a margin that is not a whole number.
    EXPECT_EQ(one.height(), int(std::floor(std::ceil(height) + 32)));
    EXPECT_GT(two.height(), one.height() + 30) << "a second line makes the bitmap taller";

    for (const QImage &image : {one, two}) {
        const auto [first, last] = inkRows(image);
        // A value of -1 means that nothing was drawn, which would make the row checks below
        // meaningless.
        ASSERT_GE(first, 0);
        // inkRows counts faint pixels too, so the shadow must keep out of the margin as well as
        // the letters.
        EXPECT_GE(first, 32) << "the margin above the text stays clear";
        // The slack of 14 rows leaves room for the space under the baseline that glyphs without
        // descenders do not fill.
        EXPECT_GE(last, image.height() - 14) << "the text sits at the bottom";
    }
}

TEST(SubtitleBurnRendererTest, MarkupBecomesStylesAndOverrideBlocksAreDropped)
{
    using SubtitleBurnRenderer::StyledRun;
    // A run is a start and a length in the drawn text, followed by italic, bold and underline.
    // Positions therefore count after tags and blocks have been removed.
    struct Case {
        const char *name;
        QString text;
        QString drawn;
        QList<StyledRun> runs;
    };
    // In the nested case "a" is bold, "b" is bold and underlined, and "c" gets no run. Removing a
    // block between two spaces must not leave both, and a space left at the start or end of a line
    // goes too. A space that belongs to a run stays, or the run's length would be wrong. The
    // unclosed tag covers 5 characters because the line break counts as one. Braces are dropped
    // only with a backslash block inside, so "{x}" is kept.
    const QList<Case> cases{
        {"italic", QStringLiteral("<i>Hi</i> there"), QStringLiteral("Hi there"), {{0, 2, true, false, false}}},
        {"nested, any case", QStringLiteral("<B>a<U>b</U></B>c"), QStringLiteral("abc"),
         {{0, 1, false, true, false}, {1, 1, false, true, true}}},
        {"override blocks", QStringLiteral("{\\an8}{\\pos(10,20)}上方"), QStringLiteral("上方"), {}},
        {"block between words", QStringLiteral("over {\\an8} top"), QStringLiteral("over top"), {}},
        {"block and space at a line start", QStringLiteral("{\\an8} top\n{\\i1} b"), QStringLiteral("top\nb"), {}},
        {"block at a line end", QStringLiteral("top {\\an8}\nb {\\i0}"), QStringLiteral("top\nb"), {}},
        {"space inside a run stays", QStringLiteral("<i>a </i>{\\an8}"), QStringLiteral("a "),
         {{0, 2, true, false, false}}},
        {"unclosed tag runs to the end", QStringLiteral("<i>斜体\n两行"), QStringLiteral("斜体\n两行"),
         {{0, 5, true, false, false}}},
        {"other brackets stay", QStringLiteral("a < b > c {x} <font>"), QStringLiteral("a < b > c {x} <font>"), {}},
        {"stray closing tag", QStringLiteral("</i>x"), QStringLiteral("x"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SubtitleBurnRenderer::StyledText styled = SubtitleBurnRenderer::styledText(c.text);
        EXPECT_EQ(styled.text, c.drawn);
        EXPECT_EQ(styled.runs, c.runs);
    }

    // Drawn: the marked cue looks like its text in the italic face.
    QFont font = SubtitleFont::font(SubtitleFontChoice::bundled, 40);
    const QImage marked = SubtitleBurnRenderer::renderCue(QStringLiteral("{\\an8}<i>Hi</i>"), font,
                                                          SubtitleEmphasisStyle::whiteShadow, 400, 16);
    const QImage upright = SubtitleBurnRenderer::renderCue(QStringLiteral("Hi"), font,
                                                           SubtitleEmphasisStyle::whiteShadow, 400, 16);
    // Changes the same font object, so the slant is the only difference from the upright drawing.
    font.setItalic(true);
    const QImage italic = SubtitleBurnRenderer::renderCue(QStringLiteral("Hi"), font,
                                                          SubtitleEmphasisStyle::whiteShadow, 400, 16);
    EXPECT_EQ(marked, italic);
    // Without this, the comparison above would also pass if italic text were drawn just like
    // upright text.
    EXPECT_NE(marked, upright);
}

TEST(SubtitleBurnRendererTest, StylesDrawTheirColourShadowOrBand)
{
    const QFont font = SubtitleFont::font(SubtitleFontChoice::bundled, 40);
    // Text, font, width and margin are fixed, so differences in the counts below come from the
    // style alone.
    auto render = [&](SubtitleEmphasisStyle style) {
        return SubtitleBurnRenderer::renderCue(QStringLiteral("测试 Test"), font, style, 500, 30);
    };
    // Only fully opaque pixels count, which leaves out the smoothed edges of the letters, where
    // colours mix with the shadow.
    const auto white = [](QRgb p) { return qAlpha(p) == 255 && qRed(p) > 250 && qGreen(p) > 250 && qBlue(p) > 250; };
    // Looks for red near 255, green near 237 and blue near 115, with a little room for rounding.
    const auto yellow = [](QRgb p) {
        return qAlpha(p) == 255 && qRed(p) > 250 && std::abs(qGreen(p) - 237) < 4 && std::abs(qBlue(p) - 115) < 4;
    };
    // Partly transparent black: shadow or band.
    const auto darkTranslucent = [](QRgb p) {
        return qAlpha(p) > 0 && qAlpha(p) < 255 && qRed(p) < 10 && qGreen(p) < 10 && qBlue(p) < 10;
    };
    // Black at 0.45 opacity has an alpha of 0.45 × 255 = 114.75, stored as 115; one step either
    // way is accepted.
    const auto bandBlack = [](QRgb p) { return std::abs(qAlpha(p) - 115) <= 1 && qRed(p) < 3; };

    const QImage whiteShadow = render(SubtitleEmphasisStyle::whiteShadow);
    EXPECT_GT(countPixels(whiteShadow, white), 100);
    EXPECT_GT(countPixels(whiteShadow, darkTranslucent), 100) << "a soft black shadow";
    // A soft shadow fades through many alpha values, so a few of its pixels may match the band's
    // by chance. The limit is therefore 100 and not zero.
    EXPECT_LT(countPixels(whiteShadow, bandBlack), 100) << "no band";

    const QImage yellowShadow = render(SubtitleEmphasisStyle::yellowShadow);
    EXPECT_GT(countPixels(yellowShadow, yellow), 100);
    // Yellow text has too little blue to pass the white test, so a single match would mean that
    // the wrong colour was drawn.
    EXPECT_EQ(countPixels(yellowShadow, white), 0);
    EXPECT_GT(countPixels(yellowShadow, darkTranslucent), 100);

    const QImage translucent = render(SubtitleEmphasisStyle::whiteTranslucent);
    EXPECT_GT(countPixels(translucent, white), 100);
    EXPECT_GT(countPixels(translucent, bandBlack), 1000) << "black at 0.45 behind the text";
    // The band covers the text's line, not the whole bitmap: its corners stay clear.
    EXPECT_EQ(qAlpha(translucent.pixel(0, 0)), 0);
    // The lower corner is checked too, since a band across the full width would reach it.
    EXPECT_EQ(qAlpha(translucent.pixel(0, translucent.height() - 1)), 0);
}

TEST(SubtitleBurnRendererTest, VideoCompositionPlacesEveryCueAtTheSameBottomLine)
{
    const EditComposition composition = videoComposition(QSize(1920, 1080), 0, 100);
    // Three of the six cues must give no layer: the one with equal start and end, the one without
    // text, and the one that starts after the clip's 100 seconds. The one from 90 to 200 is kept
    // but cut.
    const TimedTexts cues{{5, 10, QStringLiteral("一行")},
                          {20, 30, QStringLiteral("两行\n第二行")},
                          {40, 40, QStringLiteral("no duration")},
                          {50, 60, QString()},
                          {90, 200, QStringLiteral("past the end")},
                          {150, 160, QStringLiteral("after the end")}};
    const SubtitleVideoComposition rendering = SubtitleBurnRenderer::makeVideoComposition(
        composition, cues, 720.0, SubtitleFontChoice::bundled, SubtitleEmphasisStyle::whiteShadow, 28, 0.1);
    EXPECT_EQ(rendering.renderSize, QSize(1280, 720));
    EXPECT_EQ(rendering.frameRate, (FrameRate{30000, 1001})) << "29.97 stays 29.97";
    // Fatal, because the layers are indexed below.
    ASSERT_EQ(rendering.layers.size(), 3);
    EXPECT_DOUBLE_EQ(rendering.layers[0].start, 5);
    EXPECT_DOUBLE_EQ(rendering.layers[0].end, 10);
    EXPECT_DOUBLE_EQ(rendering.layers[2].end, 100) << "a cue past the end shows until the end";
    // At a width of 1280 the text takes 1152 and leaves 64 on each side. The bottom line is 720 -
    // 72 = 648, however many lines a cue has.
    for (const auto &layer : rendering.layers) {
        EXPECT_EQ(layer.frame.x(), 64);
        EXPECT_EQ(layer.frame.width(), 1152);
        // QRect::bottom() gives the last row inside the rectangle, one less than its edge, so 1 is
        // added.
        EXPECT_EQ(layer.frame.bottom() + 1, 648) << "bottom at 0.1 of the height from the frame's bottom";
    }
    // As the bottoms are equal, a cue with more lines grows upwards.
    EXPECT_GT(rendering.layers[1].frame.height(), rendering.layers[0].frame.height());
    // The image has exactly the frame's size, so it can be drawn at the frame's corner without
    // scaling.
    EXPECT_EQ(rendering.layerImage(1).size(), rendering.layers[1].frame.size());
}

TEST(SubtitleBurnRendererTest, VideoCompositionOfARotatedSourceIsUpright)
{
    // A quarter turn makes the stored 1920×1080 an upright 1080×1920, which at height 720 gives
    // the same 406 as in the render size cases. With no cues at all the size is still worked out.
    const SubtitleVideoComposition rendering = SubtitleBurnRenderer::makeVideoComposition(
        videoComposition(QSize(1920, 1080), 90, 10), {}, 720.0, SubtitleFontChoice::bundled,
        SubtitleEmphasisStyle::whiteShadow, 28, 0.1);
    EXPECT_EQ(rendering.renderSize, QSize(406, 720));
}

TEST(SubtitleBurnRendererTest, NoPictureNoBurn)
{
    EditComposition audioOnly;
    // Only audio is set; the missing video track is what must make the call throw.
    audioOnly.audio = SourceAudioTrack{0, 2, 48000, {}};
    audioOnly.segments = {{0, 600}};
    // Caught by hand rather than with EXPECT_THROW because the message shown to the user is
    // checked as well. FAIL() is reached only if nothing was thrown.
    try {
        SubtitleBurnRenderer::makeVideoComposition(audioOnly, {{0, 1, QStringLiteral("x")}}, std::nullopt,
                                                   SubtitleFontChoice::bundled, SubtitleEmphasisStyle::whiteShadow,
                                                   28, 0.1);
        FAIL();
    } catch (const SubtitleBurnError &error) {
        EXPECT_EQ(error.errorDescription(), QStringLiteral("该文件没有视频轨道，无法烧录字幕"));
    }
}

TEST(SubtitleBurnRendererTest, PreviewPaintsWhatTheBurnDraws)
{
    // A preview at the output's size matches the burned layer pixel for pixel.
    const SubtitleVideoComposition rendering = SubtitleBurnRenderer::makeVideoComposition(
        videoComposition(QSize(640, 360), 0, 10), {{0, 5, QStringLiteral("预览一致")}}, std::nullopt,
        SubtitleFontChoice::bundled, SubtitleEmphasisStyle::yellowShadow, 28, 0.08);
    // Both images have the same size, format and transparent background, so comparing them
    // compares just the drawn cue.
    QImage burned(rendering.renderSize, QImage::Format_ARGB32_Premultiplied);
    burned.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // images are compared.
        QPainter painter(&burned);
        painter.drawImage(rendering.layers[0].frame.topLeft(), rendering.layerImage(0));
    }
    QImage preview(rendering.renderSize, QImage::Format_ARGB32_Premultiplied);
    preview.fill(Qt::transparent);
    {
        QPainter painter(&preview);
        // paintCues takes the texts to show and no times; it has to work out font size, width and
        // position from the picture size by itself.
        SubtitleBurnRenderer::paintCues(painter, QSizeF(rendering.renderSize), {QStringLiteral("预览一致")},
                                        SubtitleFontChoice::bundled, SubtitleEmphasisStyle::yellowShadow, 28, 0.08);
    }
    EXPECT_EQ(preview, burned);
}

TEST(SubtitleFontTest, ChoicesMapToInstalledFacesAndFallBackToTheShippedOne)
{
    const std::optional<SubtitleFontFace> shipped = SubtitleFont::bundledFace();
    ASSERT_TRUE(shipped) << "fonts-noto-cjk provides the shipped face";
    EXPECT_EQ(shipped->family, QStringLiteral("Noto Sans CJK SC"));
    EXPECT_EQ(shipped->weight, QFont::Medium);
    EXPECT_EQ(SubtitleFont::face(SubtitleFontChoice::bundled), shipped);

    // These two stand in for the check of installed fonts, so the choice logic is tested the same
    // way on every machine.
    const auto nothingInstalled = [](const QString &) { return false; };
    const auto everythingInstalled = [](const QString &) { return true; };
    for (SubtitleFontChoice choice : allSubtitleFontChoices) {
        // With none of its candidates installed, each choice must end at the shipped face.
        EXPECT_EQ(SubtitleFont::face(choice, nothingInstalled, shipped), shipped);
        if (choice != SubtitleFontChoice::bundled) {
            // Candidates are listed in order of preference, so with everything installed the first
            // one wins.
            EXPECT_EQ(SubtitleFont::face(choice, everythingInstalled, shipped),
                      SubtitleFont::candidateFaces(choice).first());
        }
    }
    // With neither a candidate nor a shipped face there is no result, and callers must be ready
    // for that; the next test covers the font drawn then.
    EXPECT_EQ(SubtitleFont::face(SubtitleFontChoice::kaitiSC, nothingInstalled, std::nullopt), std::nullopt);
    // Serif for the Song face, a heavier sans-serif for Hei: both in fonts-noto-cjk.
    EXPECT_EQ(SubtitleFont::face(SubtitleFontChoice::songtiSC)->family, QStringLiteral("Noto Serif CJK SC"));
    // The family is the same as the shipped face's, so only the weight, Bold instead of Medium,
    // tells the two choices apart.
    EXPECT_EQ(SubtitleFont::face(SubtitleFontChoice::heitiSC),
              (SubtitleFontFace{QStringLiteral("Noto Sans CJK SC"), QFont::Bold}));
}

TEST(SubtitleFontTest, MissingFaceDrawsWithTheBoldSystemFont)
{
    // The empty optional is written with its type to select the overload that takes a face. The
    // requested size must survive the fallback.
    const QFont fallback = SubtitleFont::font(std::optional<SubtitleFontFace>{}, 20);
    EXPECT_TRUE(fallback.bold());
    EXPECT_DOUBLE_EQ(fallback.pointSizeF(), 20);
}

TEST(SubtitleFontTest, HangulTextGetsAFaceWithKoreanGlyphs)
{
    // One text with Hangul in the list is enough, wherever it stands.
    EXPECT_TRUE(SubtitleFont::needsKoreanGlyphs({QStringLiteral("你好"), QStringLiteral("안녕하세요")}));
    // U+1100 is a single Hangul letter from the Jamo block, so letters count as well as whole
    // syllables.
    EXPECT_TRUE(SubtitleFont::needsKoreanGlyphs({QString(QChar(0x1100))}));
    // Kana, Chinese characters and Latin letters must not trigger the switch.
    EXPECT_FALSE(SubtitleFont::needsKoreanGlyphs({QStringLiteral("こんにちは 你好 hello")}));

    // The brush-script choice's Debian faces have no Hangul: Korean text falls
    // back to the shipped face, which has it.
    const std::optional<SubtitleFontFace> shipped = SubtitleFont::bundledFace();
    ASSERT_TRUE(shipped);
    EXPECT_TRUE(SubtitleFont::hasKoreanGlyphs(shipped->family));
    for (SubtitleFontChoice choice : allSubtitleFontChoices) {
        // The second argument says that the text needs Korean glyphs. Each choice has to lead to a
        // face that has them, by its own candidates or by the fallback.
        const std::optional<SubtitleFontFace> korean = SubtitleFont::face(choice, true);
        ASSERT_TRUE(korean);
        EXPECT_TRUE(SubtitleFont::hasKoreanGlyphs(korean->family)) << korean->family.toStdString();
    }
}

SubtitleVideoComposition layered(const QList<std::pair<double, double>> &times)
{
    // Fills in the composition by hand, so that the planner is tested with exact frames that do
    // not depend on how text is measured.
    SubtitleVideoComposition rendering;
    rendering.renderSize = QSize(320, 240);
    rendering.font = SubtitleFont::font(SubtitleFontChoice::bundled, 16);
    rendering.textWidth = 288;
    rendering.margin = 12;
    // Each layer is 10 pixels taller than the one before, and all of them end at 216. The tops are
    // therefore 186, 176, 166 and so on, which tells the layers apart by position.
    int height = 30;
    for (const auto &[start, end] : times) {
        rendering.layers.append({QStringLiteral("cue"), QRect(16, 216 - height, 288, height), start, end});
        height += 10;
    }
    return rendering;
}

TEST(CueOverlaySequenceTest, FlattensLayersIntoBackToBackImages)
{
    // Two overlapping cues and a later one; the band is where they leave ink.
    const SubtitleVideoComposition rendering = layered({{0.5, 2}, {1.5, 3}, {4, 4.25}});
    // The last argument gives each layer's ink in picture coordinates, which makes the band
    // independent of fonts.
    const CueOverlaySequence sequence = CueOverlaySequence::plan(
        rendering, 5, {QRect(100, 200, 120, 10), QRect(90, 190, 100, 20), QRect(120, 180, 60, 30)});
    // The smallest rectangle around all three inks: x from 90 to 220 and y from 180 to 210.
    EXPECT_EQ(sequence.band(), QRect(90, 180, 130, 30));
    // Each entry lists the layers visible together. Image 0 is the empty one, and image 2 is the
    // overlap of the first two cues from 1.5 to 2 seconds.
    const QList<QList<qsizetype>> images{{}, {0}, {0, 1}, {1}, {2}};
    EXPECT_EQ(sequence.images(), images);
    // An entry is an image number with its start and end in microseconds. Each starts where the
    // previous one ends, from 0 to the full 5 seconds, so there are no holes. The gaps from 3 to 4
    // seconds and after 4.25 use image 0 again instead of adding new images.
    const QList<CueOverlaySequence::Entry> entries{{0, 0, 500000},       {1, 500000, 1500000},
                                                   {2, 1500000, 2000000}, {3, 2000000, 3000000},
                                                   {0, 3000000, 4000000}, {4, 4000000, 4250000},
                                                   {0, 4250000, 5000000}};
    EXPECT_EQ(sequence.entries(), entries);
    // The band's corner and sides are made even; a layer keeps its own ink.
    const CueOverlaySequence odd = CueOverlaySequence::plan(layered({{0, 1}}), 2, {QRect(91, 181, 129, 29)});
    // The corner moves from 91, 181 to 90, 180. The right and lower edges, 91 + 129 = 220 and 181
    // + 29 = 210, are already even, so the size becomes 130×30.
    EXPECT_EQ(odd.band(), QRect(90, 180, 130, 30));
    EXPECT_EQ(odd.layerInk(0), QRect(91, 181, 129, 29));
}

TEST(CueOverlaySequenceTest, EmptyWithoutInkOrDuration)
{
    EXPECT_TRUE(CueOverlaySequence::plan(layered({}), 5).isEmpty());
    // A cue exists here, but a clip without length has no time in which to show it.
    EXPECT_TRUE(CueOverlaySequence::plan(layered({{0, 1}}), 0).isEmpty());
    // A cue that draws nothing, or only outside the picture.
    EXPECT_TRUE(CueOverlaySequence::plan(layered({{0, 1}, {1, 2}}), 5, {QRect(), QRect(0, 300, 10, 10)}).isEmpty());
    // The cue fills the whole clip, so no clear entry comes before or after it. Its image is still
    // number 1, because 0 stays with the clear image even when that is not shown.
    const CueOverlaySequence wholeClip = CueOverlaySequence::plan(layered({{0, 5}}), 5);
    EXPECT_EQ(wholeClip.entries(), (QList<CueOverlaySequence::Entry>{{1, 0, 5000000}}));
}

TEST(SubtitleBurnRendererTest, InkBoundsHoldEveryVisiblePixelAndLeaveTheMarginOut)
{
    const QFont font = SubtitleFont::font(SubtitleFontChoice::bundled, 40);
    for (SubtitleEmphasisStyle style : allSubtitleEmphasisStyles) {
        // The second text puts an accent above a capital, descenders, quotation marks and Hangul
        // into two lines, so that ink reaches out on different sides.
        for (const QString &text : {QStringLiteral("字幕"), QStringLiteral("Ågj «quoted» 한국어\n第二行 yÿ")}) {
            const QImage image = SubtitleBurnRenderer::renderCue(text, font, style, 600, 32);
            const QRect bounds = SubtitleBurnRenderer::cueInkBounds(text, font, style, 600, 32);
            // Starts as a null rectangle, and united() with a null rectangle returns the other
            // one, so the first visible pixel sets the box.
            QRect ink;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) > 0)
                        ink = ink.united(QRect(x, y, 1, 1));
            ASSERT_FALSE(ink.isEmpty());
            // Burns draw only what lies inside these bounds, so a visible pixel outside them would
            // be cut off in the output.
            EXPECT_TRUE(bounds.contains(ink)) << text.toStdString() << " style " << int(style);
            // The bounds may reach up to 8 pixels into the 32 pixel margin, but must not include
            // all of it.
            EXPECT_GE(bounds.top(), 32 - 8) << "the clear margin stays out";
            // Bounds that are too generous would pass the check above but make the images larger
            // than needed.
            EXPECT_LE(bounds.width(), ink.width() + 16) << "no wider than the text and its shadow";
        }
    }
}

TEST(SubtitleBurnRendererTest, InkDrawnAloneIsThatPartOfTheWholeBitmap)
{
    // Burns draw only a cue's ink; previews draw the whole bitmap. Both
    // must give the same pixels, and nothing may lie outside the ink.
    const QFont font = SubtitleFont::font(SubtitleFontChoice::bundled, 37.3);
    for (SubtitleEmphasisStyle style : allSubtitleEmphasisStyles) {
        for (const QString &text : {QStringLiteral("字幕 <i>Ågj</i>"), QStringLiteral("两行\nSecond line yÿ")}) {
            SCOPED_TRACE(text.toStdString() + " style " + std::to_string(int(style)));
            // Size, width and margin are deliberately not whole numbers, so a difference in
            // rounding between the two ways of drawing would shift pixels and show up.
            const QImage whole = SubtitleBurnRenderer::renderCue(text, font, style, 611.7, 29.8);
            const SubtitleBurnRenderer::CueInk ink = SubtitleBurnRenderer::renderCueInk(text, font, style, 611.7, 29.8);
            // Fatal, since drawing at a wrong corner would only add a second, confusing failure.
            ASSERT_EQ(ink.bounds, SubtitleBurnRenderer::cueInkBounds(text, font, style, 611.7, 29.8));
            QImage rebuilt(whole.size(), QImage::Format_ARGB32_Premultiplied);
            rebuilt.fill(Qt::transparent);
            {
                QPainter painter(&rebuilt);
                painter.drawImage(ink.bounds.topLeft(), ink.image);
            }
            // Painting onto a clear image leaves the ink's pixels unchanged and the rest
            // transparent. Equality therefore shows both that the ink matches and that the whole
            // bitmap has nothing outside it.
            EXPECT_EQ(rebuilt, whole);
        }
    }
}

TEST(CueOverlaySequenceTest, StackedImageKeepsEachCueAtItsPlaceLaterOnTop)
{
    SubtitleVideoComposition rendering = layered({{0, 2}, {1, 3}});
    // The helper gives all layers the same text; different ones are needed to tell which was
    // painted last.
    rendering.layers[0].text = QStringLiteral("下层");
    rendering.layers[1].text = QStringLiteral("上层");
    // The whole frames are passed as ink, so the band covers both of them and the expected picture
    // can be built from complete layer images.
    const CueOverlaySequence sequence =
        CueOverlaySequence::plan(rendering, 4, {rendering.layers[0].frame, rendering.layers[1].frame});
    // Image 2 holds the time from 1 to 2 seconds, when both cues are visible. The list keeps the
    // lower layer first.
    ASSERT_EQ(sequence.images().at(2), (QList<qsizetype>{0, 1}));
    const QImage stacked = sequence.composeImage(rendering, 2);
    EXPECT_EQ(stacked.size(), sequence.band().size());
    QImage expected(sequence.band().size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        QPainter painter(&expected);
        // The first frame starts at y 186 and the second at 176, which is also the top of the
        // band, so the first is drawn 10 rows down. Swapping the two calls would put the wrong cue
        // on top.
        painter.drawImage(QPoint(0, 10), rendering.layerImage(0));
        painter.drawImage(QPoint(0, 0), rendering.layerImage(1));
    }
    EXPECT_EQ(stacked, expected);
}

} // namespace
