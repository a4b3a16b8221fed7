// The style previews, built on their own interface over a fake list and a
// fake frame source.

#include "BatchTestSupport.h"
#include "FakeBatchList.h"

#include "TestSupport.h"
#include "batch/style/BatchStylePreview.h"
#include "subtitles/text/SRTCodec.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

using namespace batchtest;

namespace {

// solidFrame paints with this colour and inkBounds measures against it, so both must use the same
// value. Its channels add up to 120, so pure black differs by 120 and pure white by 645, and both
// count as ink.
const QColor background(32, 40, 48);

QImage solidFrame(int width, int height)
{
    QImage frame(width, height, QImage::Format_RGB32);
    frame.fill(background);
    return frame;
}

// The box around every pixel that differs clearly from the background.
QRect inkBounds(const QImage &image)
{
    // The box starts inside out, so the first ink pixel sets all four sides through min and max. A
    // bottom still at -1 after the scan means no pixel counted.
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int difference = std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green())
                                   + std::abs(pixel.blue() - background.blue());
            // The three channel differences are summed, so a pixel 20 levels off in each channel
            // gives 60 and is still background, while 21 levels gives 63 and is ink. Faint
            // blending at the edge of a shadow therefore stays outside the box.
            if (difference > 60) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // QRect built from two points includes both corners, so bottom() is the last ink row itself
    // and height() is bottom - top + 1. An image without ink gives a null rectangle.
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The name becomes both the relative path, which the tests use to select and focus items, and the
// last part of the URL, which FrameSource inspects. No file is created under /videos.
BatchSubtitleItem listed(const QString &name, qint64 width, qint64 height)
{
    BatchSubtitleItem item;
    item.url = QUrl::fromLocalFile(QStringLiteral("/videos/") + name);
    item.relativePath = name;
    item.pixelWidth = width;
    item.pixelHeight = height;
    item.durationSeconds = 10;
    return item;
}

// Frames by name: "missing" has none, every other video a solid frame of
// its own size (fitted to the asked maximum); counts the grabs.
struct FrameSource {
    // Counted before the name is looked at, so a grab that fails counts as well.
    int grabs = 0;
    BatchStylePreview::FrameGrab grab(const QUrl &url, double maxPixelSize)
    {
        ++grabs;
        BatchStylePreview::FrameGrab result;
        // A failed grab is an error with the image left null.
        if (url.fileName().contains(QStringLiteral("missing"))) {
            result.error = verbatimMessage(QStringLiteral("no picture in the file"));
            return result;
        }
        const bool portrait = url.fileName().contains(QStringLiteral("portrait"));
        // The maximum applies to the longer side, so 800 gives 800 × 450, or 450 × 800 for a
        // portrait name. The multiplication comes first because 9 / 16 alone is 0 in integers.
        const int longer = int(maxPixelSize);
        result.image = portrait ? solidFrame(longer * 9 / 16, longer) : solidFrame(longer, longer * 9 / 16);
        return result;
    }
};

// A preview over a fake list, with its frames from a FrameSource.
struct PreviewFixture {
    // Members are built in this order and destroyed in reverse. The preview takes the list and
    // copies the frames pointer when it is built, so both must be declared above it, and it is
    // gone before either of them.
    QTemporaryDir folder;
    FakeBatchList list;
    // The callback holds its own share of the source, so the counter stays valid for as long as a
    // copy of the callback exists, while the tests read it through this pointer.
    std::shared_ptr<FrameSource> frames = std::make_shared<FrameSource>();
    BatchStylePreview preview{list, [frames = frames](const QUrl &url, double, double maxPixelSize) {
                                  return frames->grab(url, maxPixelSize);
                              }};
};

} // namespace

TEST(BatchStylePreview, SampleDrawsTheBurnGeometryAtTheFramesSize)
{
    PreviewFixture fixture;
    const BatchSubtitleLayout layout{28, 0.04, SentenceSplitter::Tier::original, std::nullopt};
    const std::optional<QImage> sample = fixture.preview.composeStyleSample(
        solidFrame(1280, 720), layout, QStringLiteral("这是一行示例字幕，用来检查字号和位置"));
    // An assertion rather than an expectation, because the lines below dereference the optional.
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->size(), QSize(1280, 720));
    // With the variable unset the picture goes to the temporary folder and disappears with the
    // fixture; setting it keeps the picture for viewing.
    const QString png = QDir(qEnvironmentVariable("KLEMVO_TEST_ARTIFACTS", fixture.folder.path()))
                            .filePath(QStringLiteral("klemvo-batch-style-sample.png"));
    sample->save(png);
    std::cout << "style sample: " << png.toStdString() << std::endl;

    // 28 points on a 720-line picture are 720 × 28 ÷ (2780 ÷ 7) ≈ 50.8 px
    // to the em; CJK ink fills most of the em. The text's bottom sits
    // 0.04 × 720 = 28.8 px above the edge; the shadow reaches a little
    // further down.
    const QRect ink = inkBounds(*sample);
    ASSERT_FALSE(ink.isNull());
    // The limits are about 0.75 and 1.18 of the 50.8 px em, which leaves room for differences
    // between fonts and for the outline and shadow.
    EXPECT_GE(ink.height(), 38);
    EXPECT_LE(ink.height(), 60);
    // 28.8 px rounds to 29, which puts the margin line at row 691. The last ink row may lie
    // between 677 and 697: up to 14 rows above for glyphs that do not fill their line, up to 6
    // below for the shadow.
    EXPECT_GE(ink.bottom(), 720 - 29 - 14);
    EXPECT_LE(ink.bottom(), 720 - 29 + 6);
    // 640 is half of the 1280 px width, so the text must be centred to within 12 px.
    EXPECT_NEAR((ink.left() + ink.right()) / 2.0, 640, 12);

    // A null picture gives no sample at all rather than an empty image.
    EXPECT_FALSE(fixture.preview.composeStyleSample(QImage(), layout, QStringLiteral("x")));
}

TEST(BatchStylePreview, OneSamplePerOrientationOfTheSelection)
{
    PreviewFixture fixture;
    FakeBatchList &list = fixture.list;
    BatchStylePreview &preview = fixture.preview;
    // wide.mp4 stands before wide2.mp4 here, while the selection further down names them the other
    // way round. That difference lets the test tell which order picks the source.
    list.listed = {listed("wide.mp4", 1920, 1080), listed("portrait.mp4", 1080, 1920),
                   listed("unknown-missing.mp4", 0, 0), listed("wide2.mp4", 1920, 1080)};

    // Turns the callback into a plain return value. The optional keeps "not called yet" apart from
    // "called with no samples", which the empty selection needs. The check inside is an EXPECT
    // because a fatal assertion cannot be used in a lambda that returns a value.
    const auto render = [&] {
        std::optional<QList<BatchStylePreview::StylePreviewSample>> result;
        preview.renderStylePreviewSamples([&](QList<BatchStylePreview::StylePreviewSample> samples) {
            result = std::move(samples);
        });
        EXPECT_TRUE(batchtest::waitFor([&] { return result.has_value(); }));
        return result.value_or(QList<BatchStylePreview::StylePreviewSample>{});
    };

    // With nothing selected the callback still arrives, carrying an empty list.
    EXPECT_TRUE(render().isEmpty());

    list.selected = {"portrait.mp4", "wide2.mp4", "wide.mp4"};
    QList<BatchStylePreview::StylePreviewSample> samples = render();
    // Three selected videos in two orientations give two samples, landscape first. The landscape
    // one comes from wide.mp4, the earlier in the list, although wide2.mp4 is named earlier in the
    // selection.
    ASSERT_EQ(samples.size(), 2);
    EXPECT_EQ(samples.at(0).orientation, VideoOrientation::landscape);
    EXPECT_EQ(samples.at(0).sourceName, "wide.mp4");
    // 720 × 9 / 16 = 405, so the sample keeps the size of a frame grabbed with a maximum of 720.
    EXPECT_EQ(samples.at(0).image.size(), QSize(720, 405));
    EXPECT_FALSE(samples.at(0).failureReason);
    EXPECT_TRUE(samples.at(0).textIsSample);
    EXPECT_EQ(samples.at(1).orientation, VideoOrientation::portrait);
    EXPECT_EQ(samples.at(1).image.size(), QSize(405, 720));
    EXPECT_FALSE(inkBounds(samples.at(1).image).isNull());

    // A 0 × 0 item counts as landscape; without a frame the sample says why.
    list.selected = {"unknown-missing.mp4"};
    samples = render();
    ASSERT_EQ(samples.size(), 1);
    EXPECT_EQ(samples.at(0).orientation, VideoOrientation::landscape);
    EXPECT_TRUE(samples.at(0).image.isNull());
    // The grabber's own message follows a fixed prefix. If the reason were absent, value_or makes
    // this a failed comparison instead of a read from an empty optional.
    EXPECT_EQ(samples.at(0).failureReason.value_or(LocalizedMessage()).text(), "取不到画面：no picture in the file");
}

TEST(BatchStylePreview, SampleTextComesFromTheFirstNonBlankCue)
{
    PreviewFixture fixture;
    FakeBatchList &list = fixture.list;
    BatchStylePreview &preview = fixture.preview;
    const BatchSubtitleItem item = listed("talk.mp4", 1920, 1080);
    list.listed = {item};
    const QString subtitle = fixture.folder.filePath(QStringLiteral("talk.srt"));
    // The first cue holds a single space, so it exists but has nothing to show and the second cue
    // must be taken.
    testsupport::writeFile(subtitle, "1\n00:00:00,000 --> 00:00:01,000\n \n\n"
                                     "2\n00:00:01,000 --> 00:00:02,000\nFirst real line\n");
    const BatchSubtitleLayout layout = list.batchStyle.landscape;

    BatchSubtitleStyle style = list.batchStyle;
    style.subtitleMode = BilingualDisplayMode::translatedOnly;
    list.batchStyle = style;
    // No subtitle is known for the item yet, so the built-in sentence is returned, and the second
    // value marks it as sample text.
    EXPECT_EQ(preview.sampleCueText(item, layout),
              std::make_pair(QStringLiteral("这是一行示例字幕，用来检查字号和位置"), true));

    // The mode is still translatedOnly, yet the line from the original subtitle is shown and does
    // not count as sample text.
    list.originals = {{"talk.mp4", QUrl::fromLocalFile(subtitle)}};
    EXPECT_EQ(preview.sampleCueText(item, layout), std::make_pair(QStringLiteral("First real line"), false));

    struct Case {
        BilingualDisplayMode mode;
        BatchSplitTiming timing;
        QString text;
        bool textIsSample;
    };
    // One placeholder row is enough to mark the whole text as a sample, even though the other row
    // is real. The mode decides only which row comes first.
    const QList<Case> cases{
        {BilingualDisplayMode::bilingual, BatchSplitTiming::beforeTranslation,
         "First real line\nThis line shows the second row", true},
        {BilingualDisplayMode::bilingualTranslatedFirst, BatchSplitTiming::beforeTranslation,
         "This line shows the second row\nFirst real line", true},
        // Splitting after translation burns one row only.
        {BilingualDisplayMode::bilingual, BatchSplitTiming::afterTranslation, "First real line", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        style.subtitleMode = c.mode;
        style.splitTiming = c.timing;
        list.batchStyle = style;
        EXPECT_EQ(preview.sampleCueText(item, layout), std::make_pair(c.text, c.textIsSample));
    }
}

TEST(BatchStylePreview, LivePreviewFollowsTheFocusedItemAndCachesItsFrame)
{
    PreviewFixture fixture;
    FakeBatchList &list = fixture.list;
    BatchStylePreview &preview = fixture.preview;
    list.listed = {listed("wide.mp4", 1920, 1080), listed("portrait.mp4", 1080, 1920)};
    list.selected = {"wide.mp4"};

    // Nothing selected in the edited orientation: the sample sentence alone.
    preview.loadLivePreview(VideoOrientation::portrait, std::nullopt);
    ASSERT_TRUE(preview.livePreviewSource());
    // The selected video is landscape and portrait is being edited, so no item stands behind the
    // preview: it has no name, and no frame needs loading.
    EXPECT_FALSE(preview.livePreviewSource()->sourceName);
    EXPECT_TRUE(preview.livePreviewSource()->textIsSample);
    EXPECT_FALSE(preview.isLoadingLivePreviewFrame());

    // A focused portrait item while the landscape layout is edited.
    preview.loadLivePreview(VideoOrientation::landscape, QStringLiteral("portrait.mp4"));
    // The focused item's own orientation wins over the one passed in.
    EXPECT_EQ(preview.livePreviewSource()->orientation, VideoOrientation::portrait);
    EXPECT_EQ(preview.livePreviewSource()->sourceName, "portrait.mp4");
    // The source is set before the call returns and the frame follows later, so the loading flag
    // is still up here.
    EXPECT_TRUE(preview.isLoadingLivePreviewFrame());
    ASSERT_TRUE(batchtest::waitFor([&] { return !preview.isLoadingLivePreviewFrame(); }));
    // The cache key is the item's path, a bar and the word for the orientation.
    EXPECT_TRUE(preview.livePreviewFrames().contains("portrait.mp4|竖屏"));
    EXPECT_EQ(preview.livePreviewSource()->frame.size(), QSize(450, 800));

    // Switching focus while a grab runs: the new source does not get the
    // old item's frame, which is still cached.
    preview.loadLivePreview(VideoOrientation::landscape, QStringLiteral("wide.mp4"));
    // Called before the events of the previous load are handled, so the frame for wide.mp4 arrives
    // when portrait.mp4 is already shown again.
    preview.loadLivePreview(VideoOrientation::landscape, QStringLiteral("portrait.mp4"));
    // The portrait frame was cached above, so it is there at once, without waiting.
    EXPECT_FALSE(preview.livePreviewSource()->frame.isNull());
    ASSERT_TRUE(batchtest::waitFor([&] { return preview.livePreviewFrames().contains("wide.mp4|横屏"); }));
    EXPECT_EQ(preview.livePreviewSource()->sourceName, "portrait.mp4");
    EXPECT_EQ(preview.livePreviewSource()->frame.size(), QSize(450, 800));

    // Cached frames are not grabbed again and show no loading state.
    ASSERT_TRUE(batchtest::waitFor([&] { return !preview.isLoadingLivePreviewFrame(); }));
    // Read only after loading has ended, so the grab for wide.mp4 is already in the count. The spy
    // below starts at the same quiet point.
    const int grabs = fixture.frames->grabs;
    QSignalSpy loading(&preview, &BatchStylePreview::isLoadingLivePreviewFrameChanged);
    preview.loadLivePreview(VideoOrientation::landscape, QStringLiteral("wide.mp4"));
    EXPECT_EQ(fixture.frames->grabs, grabs);
    // A cached frame must not even switch the flag on and off again.
    EXPECT_EQ(loading.count(), 0);
    EXPECT_EQ(preview.livePreviewSource()->frame.size(), QSize(800, 450));
}

// A long subtitle's cue is cut on the worker: the live preview returns at
// once, keeps what it showed until the cue is cut, and a change of the
// character limit cuts it again the same way.
TEST(BatchStylePreview, ALongSubtitlesCueIsCutOnTheWorkerForTheLivePreview)
{
    PreviewFixture fixture;
    FakeBatchList &list = fixture.list;
    BatchStylePreview &preview = fixture.preview;
    list.listed = {listed("portrait.mp4", 1080, 1920)};
    BatchSubtitleStyle style = list.batchStyle;
    style.subtitleMode = BilingualDisplayMode::originalOnly;
    style.splitTiming = BatchSplitTiming::beforeTranslation;
    style.portrait.maxCharsPerCue = 14;
    list.batchStyle = style;
    QString line;
    // 7919 shares no factor with 5000, so the characters run through all 5000 values from U+4E00
    // to U+6187 before repeating, with no spaces or punctuation to cut at. The largest product,
    // 199,999 × 7919, is about 1.58 billion and still fits an int.
    for (int i = 0; i < 200'000; ++i)
        line += QChar(0x4E00 + (i * 7919) % 5000);
    const QString subtitle = fixture.folder.filePath(QStringLiteral("portrait.srt"));
    testsupport::writeFile(subtitle, SRTCodec::serializeUtf8({{0, 600, line}}));
    list.originals = {{"portrait.mp4", QUrl::fromLocalFile(subtitle)}};
    // The expected text comes from the splitter itself, given the same cue and tier, so the test
    // compares the preview with it instead of fixing where a cut falls.
    const auto firstPiece = [&](int limit) {
        return SentenceSplitter::split({{0, 600, line}}, SentenceSplitter::Tier::original, limit, false, false).first().text;
    };
    // Gives an empty string while there is no source, so it can be polled at any time.
    const auto shown = [&] { return preview.livePreviewSource() ? preview.livePreviewSource()->cueText : QString(); };

    preview.loadLivePreview(VideoOrientation::portrait, QStringLiteral("portrait.mp4"));
    ASSERT_TRUE(preview.livePreviewSource());
    EXPECT_EQ(preview.livePreviewSource()->sourceName, "portrait.mp4");
    // The item is named at once but its text is still the sample sentence, which shows that the
    // call did not wait for the cut.
    EXPECT_TRUE(preview.livePreviewSource()->textIsSample) << "returned before the cue was cut";
    ASSERT_TRUE(batchtest::waitFor([&] { return shown() == firstPiece(14); }));
    EXPECT_FALSE(preview.livePreviewSource()->textIsSample);

    style.portrait.maxCharsPerCue = 10;
    list.batchStyle = style;
    preview.loadLivePreview(VideoOrientation::portrait, QStringLiteral("portrait.mp4"));
    // The piece for the old limit of 14 stays up until the new one is ready; the preview does not
    // fall back to the sample sentence.
    EXPECT_EQ(shown(), firstPiece(14));
    ASSERT_TRUE(batchtest::waitFor([&] { return shown() == firstPiece(10); }));
    // What the pre-run check draws is cut the same way.
    EXPECT_EQ(preview.sampleCueText(*list.find("portrait.mp4"), style.portrait),
              std::make_pair(firstPiece(10), false));
}

// An emptied list forgets what the preview showed and grabbed; each field
// announces only a real change.
TEST(BatchStylePreview, ClearingForgetsTheFramesAndTheSourceOnce)
{
    PreviewFixture fixture;
    BatchStylePreview &preview = fixture.preview;
    fixture.list.listed = {listed("wide.mp4", 1920, 1080)};
    // The test selects nothing; the focused name alone is enough to pick the source.
    preview.loadLivePreview(VideoOrientation::landscape, QStringLiteral("wide.mp4"));
    ASSERT_TRUE(batchtest::waitFor([&] { return !preview.isLoadingLivePreviewFrame(); }));
    ASSERT_EQ(preview.livePreviewFrames().size(), 1);

    // The spies are created after the first load has settled, so they count only what the setters
    // and clear() emit.
    QSignalSpy frames(&preview, &BatchStylePreview::livePreviewFramesChanged);
    QSignalSpy source(&preview, &BatchStylePreview::livePreviewSourceChanged);
    QSignalSpy loading(&preview, &BatchStylePreview::isLoadingLivePreviewFrameChanged);
    // Each setter is handed the value it already holds and must stay silent.
    preview.setLivePreviewFrames(preview.livePreviewFrames());
    preview.setLivePreviewSource(preview.livePreviewSource());
    preview.setIsLoadingLivePreviewFrame(false);
    EXPECT_EQ(frames.count() + source.count() + loading.count(), 0);

    // The second call finds nothing left to forget, so both counts below stay at 1.
    preview.clear();
    preview.clear();
    EXPECT_TRUE(preview.livePreviewFrames().isEmpty());
    EXPECT_EQ(preview.livePreviewSource(), std::nullopt);
    EXPECT_EQ(frames.count(), 1);
    EXPECT_EQ(source.count(), 1);

    // The next load grabs the frame again.
    const int grabs = fixture.frames->grabs;
    // clear() dropped the cached frame, so the same item costs exactly one more grab.
    preview.loadLivePreview(VideoOrientation::landscape, QStringLiteral("wide.mp4"));
    ASSERT_TRUE(batchtest::waitFor([&] { return !preview.isLoadingLivePreviewFrame(); }));
    EXPECT_EQ(fixture.frames->grabs, grabs + 1);
    EXPECT_EQ(preview.livePreviewSource()->frame.size(), QSize(800, 450));
}
