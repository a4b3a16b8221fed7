/*
 * Builds small media fixtures with ffmpeg and checks that two ways of reading a file's tracks
 * agree. Each fixture is read once by running ffprobe directly and once through a ProbeHelperPool,
 * and both reports go through the same SourceTracks::parse. The two results are then turned into
 * text by describe and compared, so a difference can come from the reports but not from the
 * parsing. The rotated fixture is copied from one made earlier in the same test.
 */
#include "TestSupport.h"
#include "TranscodeTestSandbox.h"

#include "media/ProbeHelperPool.h"
#include "services/ProcessRunner.h"
#include "transcode/export/SourceTracks.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Flattens the tracks into one string, so that a failed comparison prints a readable difference. A
// missing track drops its whole segment, and a missing rate prints as "none". The duration is
// rounded to three decimals and data rates to whole bits per second, so smaller differences do not
// fail the test.
std::string describe(const SourceTracks &tracks)
{
    QString text = QStringLiteral("duration %1").arg(tracks.duration, 0, 'f', 3);
    const auto rate = [](const std::optional<double> &value) {
        return value ? QString::number(*value, 'f', 0) : QStringLiteral("none");
    };
    if (const auto &video = tracks.video)
        text += QStringLiteral("; video #%1 %2x%3 rotated %4 at %5 fps, %6 b/s")
                    .arg(video->streamIndex)
                    .arg(video->storedSize.width())
                    .arg(video->storedSize.height())
                    .arg(video->rotation)
                    .arg(video->frameRate ? video->frameRate->text() : QStringLiteral("none"), rate(video->estimatedDataRate));
    if (const auto &audio = tracks.audio)
        text += QStringLiteral("; audio #%1 %2 channels at %3 Hz, %4 b/s")
                    .arg(audio->streamIndex)
                    .arg(audio->channels)
                    .arg(audio->sampleRate)
                    .arg(rate(audio->estimatedDataRate));
    return text.toStdString();
}

// Exports learn their source's tracks from the probe helper where it runs:
// it must read every file as ffprobe does.
TEST(SourceTracksTest, TheProbeHelperReadsTheSameTracksAsFFprobe)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is missing";
    const std::optional<QString> helper = ProbeHelperPool::helperPath();
    ASSERT_TRUE(helper.has_value()) << "the probe helper was not built";
    const QDir folder(transcodetest::makeScratchFolder(QStringLiteral("source-tracks")));
    const QStringList picture{"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30000/1001:duration=1"};
    const QStringList tone{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1"};
    const QString unrotated = folder.filePath(QStringLiteral("unrotated.mp4"));
    // Has to exist before the loop starts: the rotated case copies this stream and adds the
    // rotation as metadata.
    testsupport::makeMediaFixture(picture + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", unrotated});

    struct Case {
        const char *name;
        QStringList arguments;
    };
    // In two-sounds.mkv the maps 0, 2, 1 put the 22050 Hz input ahead of the 48000 Hz one, so
    // input order and track order differ. In cover.m4a the one video stream is an attached
    // picture.
    const QList<Case> cases{
        {"plain.mp4", picture + tone + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}},
        {"rotated.mp4", {"-i", unrotated, "-c", "copy", "-metadata:s:v:0", "rotate=90"}},
        {"two-sounds.mkv",
         picture + tone + QStringList{"-f", "lavfi", "-i", "sine=frequency=880:sample_rate=22050:duration=1",
                                      "-map", "0", "-map", "2", "-map", "1", "-c:v", "libx264", "-c:a", "libopus"}},
        {"cover.m4a",
         tone + QStringList{"-f", "lavfi", "-i", "color=c=red:size=64x64:duration=0.04", "-map", "0:a", "-map",
                            "1:v", "-c:a", "aac", "-c:v", "mjpeg", "-disposition:v:0", "attached_pic"}},
        {"sound.mp3", tone + QStringList{"-c:a", "libmp3lame"}},
    };
    ProbeHelperPool::Settings settings;
    settings.executable = *helper;
    ProbeHelperPool pool(settings);
    const QString ffprobe = ProcessRunner::ffprobePath().value_or(QString());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        testsupport::makeMediaFixture(c.arguments + QStringList{path});
        const ProcessResult probed = ProcessRunner::run(ffprobe, SourceTracks::probeArguments(path));
        const std::optional<SourceTracks> expected = SourceTracks::parse(probed.standardOutput);
        const std::optional<SourceTracks> helped = SourceTracks::parse(pool.report(path));
        // Stops here when either report did not parse, because describe needs both optionals to
        // hold a value.
        ASSERT_TRUE(expected && helped);
        EXPECT_EQ(describe(*helped), describe(*expected));
    }
}

} // namespace
