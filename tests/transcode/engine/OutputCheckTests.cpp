// The check an export's output passes before it is called done, on files
// made at test time.
#include "TranscodeTestSandbox.h"

#include "TestSupport.h"
#include "transcode/engine/OutputCheck.h"
#include "transcode/common/StreamStartTimes.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Gives the tests below clips whose picture and sound lie a known distance apart. Encoding happens
// once per scratch folder; the clips themselves are stream copies with shifted timestamps.
class OutputCheckTest : public transcodetest::FFmpegScratchTest {
protected:
    // Picture and sound of two seconds; the picture starts `pictureDelay`
    // seconds after the sound.
    QString clip(const QString &name, double pictureDelay)
    {
        const QString together = path(QStringLiteral("base.mkv"));
        // The base file is encoded by the first call and reused by later ones, so clips made in
        // the same folder differ only in delay and container.
        if (!QFileInfo::exists(together))
            testsupport::makeMediaFixture(
                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc2=size=160x120:rate=25:duration=2"), QStringLiteral("-f"),
                 QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=2"),
                 QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                 QStringLiteral("ultrafast"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                 QStringLiteral("file:") + together});
        const QString made = path(name);
        // The same file is opened twice because -itsoffset moves the whole input that follows it:
        // the picture comes from the shifted one and the sound from the other. With a delay of 1
        // the picture runs from about 1 to 3 s and the sound from 0 to 2 s. Mapping the picture
        // first makes it stream 0 and the sound stream 1. The file: prefix keeps ffmpeg from
        // taking a colon in a path for a protocol.
        testsupport::makeMediaFixture({QStringLiteral("-itsoffset"), QString::number(pictureDelay),
                                       QStringLiteral("-i"), QStringLiteral("file:") + together, QStringLiteral("-i"),
                                       QStringLiteral("file:") + together, QStringLiteral("-map"), QStringLiteral("0:v"),
                                       QStringLiteral("-map"), QStringLiteral("1:a"), QStringLiteral("-c"),
                                       QStringLiteral("copy"), QStringLiteral("file:") + made});
        return made;
    }
};

// An empty value means that the distance is not asked about, while 0.0 is a real demand that both
// start together. The lengths stay unset, so the check has no duration to compare unless the
// caller adds one.
OutputCheck::Shape pictureAndSound(std::optional<double> pictureStartAfterSound)
{
    OutputCheck::Shape expected;
    expected.hasVideo = true;
    expected.hasAudio = true;
    expected.pictureStartAfterSound = pictureStartAfterSound;
    return expected;
}

TEST_F(OutputCheckTest, PictureAndSoundMustStartWhereTheyShould)
{
    for (const QString &extension : {QStringLiteral("mp4"), QStringLiteral("mkv"), QStringLiteral("ts")}) {
        SCOPED_TRACE(extension.toStdString());
        const QString late = clip(QStringLiteral("late.") + extension, 1.0);
        const QHash<int, double> starts = StreamStartTimes::read(late);
        // QHash::value gives 0 for a missing key, so both streams have to be there before their
        // starts are subtracted.
        ASSERT_EQ(starts.size(), 2);
        // The difference is compared, not the starts themselves, since a container such as MPEG-TS
        // need not begin at zero.
        EXPECT_NEAR(starts.value(0) - starts.value(1), 1.0, 0.05) << "the picture a second after the sound";

        // The file is a second apart and zero is asked, so this has to be refused; the same file
        // passes below once 1.0 is asked.
        const std::optional<LocalizedMessage> slid = OutputCheck::mismatch(pictureAndSound(0.0), late);
        ASSERT_TRUE(slid.has_value());
        // Only the opening of the message is pinned; what follows it is left free.
        EXPECT_TRUE(slid->text().startsWith(QStringLiteral("输出文件的画面和声音不同步"))) << slid->text().toStdString();
        EXPECT_EQ(OutputCheck::mismatch(pictureAndSound(1.0), late), std::nullopt);
        EXPECT_EQ(OutputCheck::mismatch(pictureAndSound(std::nullopt), late), std::nullopt) << "not asked";

        // The counterpart with no delay: the demand that failed above is met here, so the refusal
        // came from the distance and not from the container.
        const QString together = clip(QStringLiteral("together.") + extension, 0.0);
        EXPECT_EQ(OutputCheck::mismatch(pictureAndSound(0.0), together), std::nullopt);
    }
}

TEST_F(OutputCheckTest, APictureTrackWithoutFramesIsNoPicture)
{
    // ffmpeg declares the track in Matroska (and leaves it out of MP4) when
    // the graph feeding it gave no frame.
    for (const QString &extension : {QStringLiteral("mkv"), QStringLiteral("mp4")}) {
        SCOPED_TRACE(extension.toStdString());
        const QString empty = path(QStringLiteral("no-frames.") + extension);
        // The source lasts 2 s and the trim starts at 5 s, so the graph ends without passing on a
        // frame while the sound is written as usual.
        testsupport::makeMediaFixture(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc2=size=160x120:rate=25:duration=2"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("sine=duration=2"), QStringLiteral("-filter_complex"),
             QStringLiteral("[0:v]trim=start=5[v]"), QStringLiteral("-map"), QStringLiteral("[v]"),
             QStringLiteral("-map"), QStringLiteral("1:a"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
             QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("file:") + empty});
        const std::optional<OutputCheck::Shape> shape = OutputCheck::read(empty);
        ASSERT_TRUE(shape.has_value());
        // Both containers have to give the same answer, whether the track is declared but empty or
        // absent altogether.
        EXPECT_FALSE(shape->hasVideo);
        EXPECT_TRUE(shape->hasAudio);
        // The start distance is left unasked, so the complaint has to be about the missing picture
        // itself.
        EXPECT_EQ(OutputCheck::mismatch(pictureAndSound(std::nullopt), empty), OutputCheck::missingVideoMessage());
    }
}

} // namespace

// A whole-file copy must not outlast its source: a track that runs on (a
// subtitle cue left past the end) makes the container that long.
TEST_F(OutputCheckTest, AnOutputLongerThanAskedIsRefusedWhenALongestLengthIsAsked)
{
    const QString cues = path(QStringLiteral("long.srt"));
    QFile file(cues);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1\n00:00:00,500 --> 00:01:00,000\nrunning on\n\n");
    // Closing writes out what QFile still buffers; ffmpeg opens the file by its path and would
    // otherwise find it incomplete.
    file.close();
    const QString source = clip(QStringLiteral("two.mkv"), 0);
    for (const QString &name : {QStringLiteral("long.mp4"), QStringLiteral("long.mkv")}) {
        SCOPED_TRACE(name.toStdString());
        const QString written = path(name);
        // The cue ends at 60 s and nothing tells ffmpeg to stop with the shortest stream, so the
        // file lasts a minute although picture and sound end at 2 s. The subtitle codec follows
        // the container: MP4 takes mov_text, Matroska takes SRT.
        testsupport::makeMediaFixture({QStringLiteral("-i"), QStringLiteral("file:") + source, QStringLiteral("-i"),
                                       QStringLiteral("file:") + cues, QStringLiteral("-map"), QStringLiteral("0"),
                                       QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-c:v"),
                                       QStringLiteral("copy"), QStringLiteral("-c:a"), QStringLiteral("copy"),
                                       QStringLiteral("-c:s"),
                                       name.endsWith(u".mkv") ? QStringLiteral("srt") : QStringLiteral("mov_text"),
                                       QStringLiteral("file:") + written});
        OutputCheck::Shape expected = pictureAndSound(std::nullopt);
        // The expected duration only guards against an output that is too short: 60 s against 2 s
        // passes.
        expected.duration = 2;
        EXPECT_EQ(OutputCheck::mismatch(expected, written), std::nullopt) << "longer is fine unless asked";
        // The upper limit is a separate field, and setting it to 2 is what turns the same file
        // into a mismatch.
        expected.longestDuration = 2;
        // The fallback to an empty message makes a missing mismatch fail as a difference in text
        // instead of dereferencing an empty optional. The measured 60 s appears as 01:00.0 and the
        // limit as 00:02.0.
        EXPECT_EQ(OutputCheck::mismatch(expected, written).value_or(LocalizedMessage()).text(),
                  u"输出长达 01:00.0，应为 00:02.0：有内容超出了源文件的长度"_qs);
        // A file about as long as the limit is accepted, even though it is still far longer than
        // the expected 2 s.
        expected.longestDuration = 60;
        EXPECT_EQ(OutputCheck::mismatch(expected, written), std::nullopt);
    }
}
