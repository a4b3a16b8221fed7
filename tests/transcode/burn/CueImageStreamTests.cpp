// The cue images as the stream ffmpeg reads: real ffmpeg decodes what we
// write, and the pictures must be what the earlier route (a PNG of the
// whole band, converted by ffmpeg) gave.
#include "TestSupport.h"
#include "TranscodeTestSandbox.h"

#include "services/ProcessRunner.h"
#include "transcode/burn/CueImageStream.h"
#include "transcode/burn/SubtitleBurnRenderer.h"
#include "transcode/burn/SubtitleFontResolver.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Three cues on a 640×360 picture, the first two overlapping.
SubtitleVideoComposition threeCues()
{
    EditComposition composition;
    composition.video = SourceVideoTrack{0, QSize(640, 360), 0, FrameRate{25, 1}, {}};
    // One segment of four seconds, the same length the tests pass to the planner.
    composition.segments = {{0, 4 * EditComposition::timescale}};
    // The picture changes at 0.5, 1.5, 2, 3, 3.25 and 3.5 seconds, which gives an overlap from 1.5
    // to 2 and a gap without cues from 3 to 3.25.
    return SubtitleBurnRenderer::makeVideoComposition(
        composition,
        {{0.5, 2, QStringLiteral("第一句 First")}, {1.5, 3, QStringLiteral("上面一句\nTwo lines")},
         {3.25, 3.5, QStringLiteral("短")}},
        std::nullopt, SubtitleFontChoice::bundled, SubtitleEmphasisStyle::whiteShadow, 28, 0.08);
}

// Returns the raw bytes ffmpeg writes to standard output. A bad exit code marks the test as failed
// but does not stop it. The path is used unchecked, since the fixture skips where ffmpeg is
// missing.
QByteArray runFFmpeg(const QStringList &arguments)
{
    const ProcessResult result = ProcessRunner::run(*ProcessRunner::ffmpegPath(), arguments);
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    return result.standardOutput;
}

using CueImageStreamTest = transcodetest::FFmpegScratchTest;

TEST_F(CueImageStreamTest, FFmpegReadsEveryPictureAtItsTime)
{
    const SubtitleVideoComposition rendering = threeCues();
    CueOverlaySequence sequence = CueOverlaySequence::plan(rendering, 4);
    ASSERT_FALSE(sequence.isEmpty());
    const CueImageStream stream(rendering, sequence);
    // Clear, first, both, second, clear, third, clear; then the last again at the end.
    const QList<qsizetype> shown{0, 1, 2, 3, 0, 4, 0, 0};
    // Fatal, because the loop below indexes both lists.
    ASSERT_EQ(stream.pictures().size(), shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i)
        EXPECT_EQ(stream.pictures().at(i).image, shown.at(i)) << i;
    // The closing picture starts where the clip ends, at 4 seconds in microseconds, and so marks
    // how long the one before it lasts.
    EXPECT_EQ(stream.pictures().last().startMicros, 4'000'000);

    QByteArray bytes;
    const std::atomic<bool> stop{false};
    ASSERT_TRUE(stream.writeTo(
        [&](const uint8_t *data, int size) {
            // Copies the chunk, so the collected bytes do not depend on the writer's buffer.
            bytes.append(reinterpret_cast<const char *>(data), size);
            return true;
        },
        stop));
    const QString path = folder + QStringLiteral("/cues.nut");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    // With a time base of one microsecond, packet times can be compared with startMicros without
    // conversion.
    EXPECT_EQ(transcodetest::probe(path, {QStringLiteral("-show_entries"), QStringLiteral("stream=time_base"),
                                          QStringLiteral("-of"), QStringLiteral("csv=p=0")}),
              QStringLiteral("1/1000000"));
    const QStringList times = transcodetest::probe(path, {QStringLiteral("-show_entries"), QStringLiteral("packet=pts"),
                                                         QStringLiteral("-of"), QStringLiteral("csv=p=0")})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(times.size(), stream.pictures().size());
    for (qsizetype i = 0; i < times.size(); ++i)
        EXPECT_EQ(times.at(i).trimmed().toLongLong(), stream.pictures().at(i).startMicros) << i;
    // ffmpeg decodes exactly the pictures we made.
    const QByteArray decoded =
        runFFmpeg({QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("nut"),
                   QStringLiteral("-i"), QStringLiteral("file:") + path, QStringLiteral("-fps_mode"),
                   QStringLiteral("passthrough"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
                   QStringLiteral("-")});
    const qsizetype size = stream.picture(0).size();
    // Passthrough neither repeats nor drops frames, although they are unevenly spaced. The raw
    // output is then one picture after another, with picture i starting at byte i * size.
    ASSERT_EQ(decoded.size(), size * stream.pictures().size());
    for (qsizetype i = 0; i < stream.pictures().size(); ++i)
        EXPECT_TRUE(decoded.mid(i * size, size) == stream.picture(stream.pictures().at(i).image)) << i;
}

TEST_F(CueImageStreamTest, PicturesMatchTheWholeBandConvertedByFFmpeg)
{
    const SubtitleVideoComposition rendering = threeCues();
    const CueOverlaySequence sequence = CueOverlaySequence::plan(rendering, 4);
    const CueImageStream stream(rendering, sequence);
    const QSize band = sequence.band().size();
    // yuva420p stores four planes in the order Y, U, V, A. Y and A have one byte per pixel, U and
    // V one per 2×2 block. A band of 130×30 would give 3900 bytes each for Y and A and 975 each
    // for U and V, 9750 in all.
    const qsizetype luma = qsizetype(band.width()) * band.height();
    const qsizetype chroma = qsizetype(band.width() / 2) * (band.height() / 2);
    // Image 0 is the clear one and holds no cue, so the comparison starts at 1.
    for (qsizetype image = 1; image < sequence.images().size(); ++image) {
        SCOPED_TRACE(image);
        const QString png = folder + QStringLiteral("/band-%1.png").arg(image);
        // PNG is lossless, so ffmpeg starts from exactly the pixels that were composed.
        ASSERT_TRUE(sequence.composeImage(rendering, image).save(png));
        const QByteArray expected =
            runFFmpeg({QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                       QStringLiteral("file:") + png, QStringLiteral("-pix_fmt"), QStringLiteral("yuva420p"),
                       QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-")});
        const QByteArray made = stream.picture(image);
        // Must be fatal: the loop reads both arrays at the same index.
        ASSERT_EQ(made.size(), expected.size());
        int worstLuma = 0;
        int worstAlpha = 0;
        int worstChroma = 0;
        for (qsizetype i = 0; i < made.size(); ++i) {
            const int difference = std::abs(int(uchar(made.at(i))) - int(uchar(expected.at(i))));
            // The byte's position tells its plane: luma first, then both chroma planes, then
            // alpha. Each kind has its own limit.
            if (i < luma)
                worstLuma = std::max(worstLuma, difference);
            else if (i < luma + 2 * chroma)
                worstChroma = std::max(worstChroma, difference);
            else
                worstAlpha = std::max(worstAlpha, difference);
        }
        // Alpha takes no part in the colour conversion, so it must match exactly. Luma and chroma
        // are computed and rounded on both routes and may differ by a step or two out of 255.
        EXPECT_EQ(worstAlpha, 0);
        EXPECT_LE(worstLuma, 1);
        EXPECT_LE(worstChroma, 2);
    }
}

} // namespace
