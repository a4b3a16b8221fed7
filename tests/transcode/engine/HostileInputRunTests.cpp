// Awkward and hostile inputs, run for real on files made at test time:
// special files, playlists disguised as videos, full disks, long names,
// truncated sources, and a Klemvo killed in the middle of a run.
#include "TranscodeTestSandbox.h"

#include "TestSupport.h"
#include "media/MediaFileScanner.h"
#include "media/MediaFrameworkError.h"
#include "media/MediaProbe.h"
#include "media/TranscodeCapabilities.h"
#include "media/TranscodeError.h"
#include "services/OutputCommit.h"
#include "services/ProcessRunner.h"
#include "transcode/common/ReplaceableDestinations.h"
#include "transcode/engine/CompressionEstimator.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"
#include "transcode/common/PartialOutputFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

using transcodetest::probe;
using transcodetest::streamEntry;
using transcodetest::waitFor;

using transcodetest::fileUrl;

using transcodetest::describe;

// Success gives an empty string, so a comparison with an expected message also fails when no
// failure was reported.
QString failureText(const TranscodeResult &result)
{
    return result.failure ? result.failure->localizedDescription() : QString();
}

// Runs `work` on another thread; false when it has not finished by the
// deadline (a hang), so the test fails instead of blocking forever.
bool finishesWithin(const std::function<void()> &work, int milliseconds = 30000)
{
    // Destroying a QFuture does not wait for its task, which is what lets a timeout return false
    // while the work still hangs.
    QFuture<void> future = QtConcurrent::run(work);
    return testsupport::waitUntil([&] { return future.isFinished(); }, std::chrono::milliseconds(milliseconds));
}

// Turns the outcome of a call into text that can be compared. The two media error types are caught
// ahead of std::exception so that their own errorDescription is used. A call that throws nothing
// gives "no error", which matches none of the messages the tests expect.
template <typename Call>
QString probeError(Call call)
{
    try {
        call();
    } catch (const TranscodeError &error) {
        return error.errorDescription();
    } catch (const MediaFrameworkError &error) {
        return error.errorDescription();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("no error");
}

void makeAudio(const QString &path, const QString &codec, const QString &bitrate, double seconds = 4)
{
    // The file: prefix makes ffmpeg take the rest as a plain path; without it, a colon in the name
    // could be read as the end of a protocol name.
    testsupport::makeMediaFixture({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("sine=frequency=440:duration=%1").arg(seconds),
                                   QStringLiteral("-c:a"), codec, QStringLiteral("-b:a"), bitrate,
                                   QStringLiteral("file:") + path});
}

// Running, not a zombie waiting for a parent that does not reap it.
bool isRunning(pid_t pid)
{
    // Signal 0 delivers nothing and only checks that the process exists. A zombie still passes,
    // hence the look at its state below.
    if (::kill(pid, 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // With no stat entry to read, the answer from kill stands.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The line has the form "42 (ffmpeg) Z 1 ...", and the name in parentheses may itself hold
    // blanks or parentheses. Only the last one is a reliable marker, and the state letter stands
    // two characters after it. Text too short for that counts as running.
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || close + 2 >= text.size() || text.at(close + 2) != 'Z';
}

// Gives each test its own engine and a scratch folder named after the test. Several tests compare
// the complete listing of that folder, so a helper file added to one of them must be added to its
// expected list too.
class HostileInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so the bodies can use engine without
        // a null check.
        if (!testsupport::haveFFmpeg())
            GTEST_SKIP() << "ffmpeg is not installed";
        engine = std::make_unique<FFmpegTranscodeEngine>(FFmpegTranscodeEngine::Tools::application(),
                                                         std::make_shared<SoftwareVideoEncoderSelector>());
        folder = transcodetest::makeScratchFolder(
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }

    QString path(const QString &name) const { return folder + QLatin1Char('/') + name; }

    std::unique_ptr<FFmpegTranscodeEngine> engine;
    QString folder;
};

TEST_F(HostileInput, AFifoUnderAMediaNameIsRefusedWithoutHanging)
{
    // Opening a FIFO for reading blocks until a writer appears, and none ever does here. Code that
    // opens the path before it checks the file type would therefore hang. The second pipe takes
    // part only in the folder scan.
    const QString fifo = path(QStringLiteral("pipe.mp4"));
    const QString fifoTs = path(QStringLiteral("pipe.ts"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifoTs).constData(), 0600), 0);
    transcodetest::makeH264Clip(path(QStringLiteral("real.mp4")), 1);

    // Filled by the worker thread and read only after the deadline check has passed, when the
    // worker is done with them.
    QString probed, fallback, remuxed;
    std::optional<QList<QUrl>> scanned;
    ASSERT_TRUE(finishesWithin([&] {
        probed = probeError([&] { MediaProbe::probe(fileUrl(fifo)); });
        fallback = probeError([&] { MediaProbe::probeWithLibav(fileUrl(fifo)); });
        // The empty list and the nullopt ask for no stream selection and no trimming; the length
        // test further down passes {1} and a time range in the same places.
        remuxed = failureText(waitFor(
            engine->remux(fileUrl(fifo), fileUrl(path(QStringLiteral("out.mkv"))), {}, std::nullopt, false, {}, {})));
        scanned = MediaFileScanner::collectMediaFiles(fileUrl(folder), TranscodeCapabilities::readableExtensions(),
                                                      true);
    })) << "a special file hung the probe, the remux or the scan";
    // The text means "not a regular file". Both ways of probing and the remux have to give the
    // same reason.
    EXPECT_EQ(probed, QStringLiteral("不是普通文件"));
    EXPECT_EQ(fallback, QStringLiteral("不是普通文件"));
    EXPECT_EQ(remuxed, QStringLiteral("不是普通文件"));
    ASSERT_TRUE(scanned.has_value());
    // The pipes carry media extensions as well, so only a check of the file type can leave just
    // the regular clip in the list.
    EXPECT_EQ(*scanned, QList<QUrl>{fileUrl(path(QStringLiteral("real.mp4")))});
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out.mkv"))));
}

TEST_F(HostileInput, PlaylistsAndConcatListsDisguisedAsVideosAreRefused)
{
    // A real clip that decodes. If the lists below named a missing file, following them would fail
    // anyway and the test could not tell a refusal from a broken reference.
    const QString secret = path(QStringLiteral("secret.ts"));
    testsupport::makeMediaFixture({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("testsrc2=size=160x120:rate=25:duration=1"), QStringLiteral("-c:v"),
                                   QStringLiteral("mpeg2video"), QStringLiteral("-f"), QStringLiteral("mpegts"),
                                   QStringLiteral("file:") + secret});
    struct Case {
        const char *name;
        QByteArray content;
    };
    // Both lists name the clip relative to the folder they share with it, so a demuxer that
    // followed them would find it.
    const QList<Case> cases{
        {"hls playlist", "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n"
                         "#EXTINF:1.0,\nsecret.ts\n#EXT-X-ENDLIST\n"},
        {"ffconcat list", "ffconcat version 1.0\nfile 'secret.ts'\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString disguised = path(QStringLiteral("holiday.mp4"));
        testsupport::writeFile(disguised, c.content);
        // The text says that the file is a playlist or a file list and not a media file. The three
        // calls that throw and the remux must all give exactly this.
        const QString refused = QStringLiteral("这个文件是播放列表或文件清单，不是媒体文件");
        EXPECT_EQ(probeError([&] { MediaProbe::probe(fileUrl(disguised)); }), refused);
        EXPECT_EQ(probeError([&] { MediaProbe::probeWithLibav(fileUrl(disguised)); }), refused);
        EXPECT_EQ(probeError([&] { MediaProbe::thumbnail(fileUrl(disguised), 0.5, 160); }), refused);
        // This call reports failure with an empty optional instead of an exception, so there is no
        // text to compare.
        EXPECT_FALSE(MediaProbe::ffmpegThumbnail(fileUrl(disguised), 0.5, 160).has_value());
        const QString output = path(QStringLiteral("copy.mkv"));
        EXPECT_EQ(failureText(waitFor(engine->remux(fileUrl(disguised), fileUrl(output), {}, std::nullopt, false, {}, {}))),
                  refused);
        EXPECT_FALSE(QFileInfo::exists(output));
    }
}

TEST_F(HostileInput, AFullDiskIsNamedAndItsPartialDeletedNotTrashed)
{
    // ffmpeg as it behaves on a full disk: part of the output written,
    // then the write fails.
    const QString fakeFFmpeg = path(QStringLiteral("full-disk-ffmpeg"));
    // The for loop runs through the arguments and leaves the final one, the output path, in last;
    // ${last#file:} strips the prefix to get a name the shell can write to. On stderr the real
    // reason comes first and two less useful lines follow, so code that took only the last line
    // would report "Conversion failed!".
    testsupport::writeFile(fakeFFmpeg,
                           "#!/bin/sh\n"
                           "for last; do :; done\n"
                           "printf 'half a movie' > \"${last#file:}\"\n"
                           "echo '[mp4 @ 0x55] av_interleaved_write_frame(): No space left on device' >&2\n"
                           "echo '    Last message repeated 1 times' >&2\n"
                           "echo 'Conversion failed!' >&2\n"
                           "exit 1\n");
    // The script is started by its path, which needs the execute bit.
    QFile::setPermissions(fakeFFmpeg, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    FFmpegTranscodeEngine::Tools tools = FFmpegTranscodeEngine::Tools::application();
    // Only the lookup of ffmpeg is replaced; the other tools stay those of the application. The
    // path is captured by value, so the function does not depend on the local variable.
    tools.ffmpeg = [fakeFFmpeg] { return std::optional<QString>(fakeFFmpeg); };
    FFmpegTranscodeEngine fullDisk(tools, std::make_shared<SoftwareVideoEncoderSelector>());

    const QString source = path(QStringLiteral("source.mp4"));
    transcodetest::makeH264Clip(source, 1);
    const QString destination = path(QStringLiteral("earlier.mkv"));
    // Known content lets the check below tell an untouched destination from one that was emptied
    // or overwritten.
    testsupport::writeFile(destination, "an earlier good file");
    // Chosen to be replaced, as a save dialog's pick: only a finished run may.
    const ReplaceableDestinations::Grant chosen(destination, *OutputCommit::chosenInSaveDialog(destination));
    // The trash may already hold files, so the test compares listings from before and after the
    // run instead of expecting an empty folder.
    const QStringList trashBefore = transcodetest::filesUnder(transcodetest::trashFilesFolder());

    const TranscodeResult result =
        waitFor(fullDisk.remux(fileUrl(source), fileUrl(destination), {}, std::nullopt, false, {}, {}));
    // The text means "not enough disk space", which has to be worked out from the first of the
    // script's stderr lines.
    EXPECT_EQ(failureText(result), QStringLiteral("磁盘空间不足"));
    EXPECT_EQ(testsupport::readFile(destination), QByteArray("an earlier good file"));
    // The complete listing shows that no partial is left beside the destination under whatever
    // name it had.
    EXPECT_EQ(transcodetest::filesUnder(folder),
              (QStringList{QStringLiteral("earlier.mkv"), QStringLiteral("full-disk-ffmpeg"), QStringLiteral("source.mp4")}));
    EXPECT_EQ(transcodetest::filesUnder(transcodetest::trashFilesFolder()), trashBefore);
    // The path of the deleted partial is still reported, which shows that there was one to delete
    // and that the listings above did not match merely because nothing had been written.
    EXPECT_FALSE(result.removedPartialPath.isEmpty());
}

TEST_F(HostileInput, LongChineseNamesWorkAndNamesTooLongFailBeforeFFmpegRuns)
{
    const QString source = path(QStringLiteral("source.mp4"));
    transcodetest::makeH264Clip(source, 1);

    // 80 characters, 240 bytes: a valid name whose partial must be cut by bytes.
    const QString longName = QString(80, QChar(0x4E2D)) + QStringLiteral(".mkv");
    // U+4E2D takes three bytes in UTF-8, so with the extension the name has 80 × 3 + 4 = 244
    // bytes. That is under the 255 that common Linux file systems allow, but it leaves only 11
    // bytes for anything a partial's name adds.
    const TranscodeResult fits =
        waitFor(engine->remux(fileUrl(source), fileUrl(path(longName)), {}, std::nullopt, false, {}, {}));
    ASSERT_TRUE(fits.succeeded()) << describe(fits);
    EXPECT_EQ(streamEntry(path(longName), QStringLiteral("v:0"), QStringLiteral("codec_name")), QStringLiteral("h264"));

    // 90 characters, 274 bytes: no file system takes it. ffmpeg never starts.
    const QString marker = path(QStringLiteral("ffmpeg-ran"));
    const QString fakeFFmpeg = path(QStringLiteral("marking-ffmpeg"));
    // Creating the marker is the script's only effect, so a missing marker proves that it was
    // never started. The single quotes keep the shell from splitting a path with blanks.
    testsupport::writeFile(fakeFFmpeg, QStringLiteral("#!/bin/sh\ntouch '%1'\nexit 1\n").arg(marker).toUtf8());
    QFile::setPermissions(fakeFFmpeg, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    FFmpegTranscodeEngine::Tools tools = FFmpegTranscodeEngine::Tools::application();
    tools.ffmpeg = [fakeFFmpeg] { return std::optional<QString>(fakeFFmpeg); };
    FFmpegTranscodeEngine marking(tools, std::make_shared<SoftwareVideoEncoderSelector>());
    const QString tooLong = QString(90, QChar(0x4E2D)) + QStringLiteral(".mkv");
    const TranscodeResult refused =
        waitFor(marking.compress(fileUrl(source), fileUrl(path(tooLong)), 300, std::nullopt, VideoEncoder::h264, false, {}, {}));
    // The text means "file name too long". The marker check that follows separates a refusal made
    // up front from one made after a failed run.
    EXPECT_EQ(failureText(refused), QStringLiteral("文件名太长"));
    EXPECT_FALSE(QFileInfo::exists(marker));
}

// A generated stream for each codec the remux table names.
struct RemuxTableCodec {
    // Also the name handed to remuxCapability, so it must be spelled as the capability table
    // spells it. The test name is derived from it too.
    const char *label;
    QStringList arguments; // encoder options
    // Decides between a test picture and a tone as the source, which capability argument receives
    // the label, and whether the output is searched for a video or a sound stream.
    bool video;
};

// Built on first use and constant from then on, so references into it stay valid. A row's position
// is the test parameter, which is why the tests and the suite instantiation must read the same
// list.
const QList<RemuxTableCodec> &remuxTableCodecs()
{
    // The ultrafast, realtime and cpu-used settings trade compression for speed; only the codec
    // matters here, not the size or the quality.
    static const QList<RemuxTableCodec> codecs{
        {"H.264", {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast")}, true},
        {"HEVC", {QStringLiteral("-c:v"), QStringLiteral("libx265"), QStringLiteral("-preset"), QStringLiteral("ultrafast")}, true},
        {"MPEG-2", {QStringLiteral("-c:v"), QStringLiteral("mpeg2video")}, true},
        {"MPEG-4", {QStringLiteral("-c:v"), QStringLiteral("mpeg4")}, true},
        {"ProRes", {QStringLiteral("-c:v"), QStringLiteral("prores_ks")}, true},
        {"VP9", {QStringLiteral("-c:v"), QStringLiteral("libvpx-vp9"), QStringLiteral("-deadline"), QStringLiteral("realtime")}, true},
        {"AV1", {QStringLiteral("-c:v"), QStringLiteral("libaom-av1"), QStringLiteral("-cpu-used"), QStringLiteral("8")}, true},
        {"AAC", {QStringLiteral("-c:a"), QStringLiteral("aac")}, false},
        {"MP3", {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")}, false},
        {"AC-3", {QStringLiteral("-c:a"), QStringLiteral("ac3")}, false},
        {"E-AC-3", {QStringLiteral("-c:a"), QStringLiteral("eac3")}, false},
        {"ALAC", {QStringLiteral("-c:a"), QStringLiteral("alac")}, false},
        {"FLAC", {QStringLiteral("-c:a"), QStringLiteral("flac")}, false},
        {"Vorbis", {QStringLiteral("-c:a"), QStringLiteral("libvorbis")}, false},
        {"PCM", {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")}, false},
        {"Opus", {QStringLiteral("-c:a"), QStringLiteral("libopus")}, false},
    };
    return codecs;
}

// One test per codec: together they encode sixteen sources and run dozens of
// remuxes, more than one test should hold on a loaded machine.
class HostileRemuxTableRow : public HostileInput, public ::testing::WithParamInterface<qsizetype> {
};

TEST_P(HostileRemuxTableRow, WorksWithThisFFmpeg)
{
    const RemuxTableCodec &codec = remuxTableCodecs().at(GetParam());
    const QString label = QString::fromLatin1(codec.label);
    // The source is Matroska for every codec, so the rows differ only in the stream that is
    // copied.
    const QString source = path(QStringLiteral("source.mkv"));
    QStringList arguments{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i")};
    // At 10 frames per second, 0.3 s makes three small frames, enough to show that the stream can
    // be copied.
    arguments << (codec.video ? QStringLiteral("testsrc2=size=128x96:rate=10:duration=0.3")
                              : QStringLiteral("sine=duration=0.3"));
    arguments += codec.arguments;
    // ProRes is made as 10-bit 4:2:2, because prores_ks does not take 4:2:0; the other video
    // codecs get 8-bit 4:2:0. A sound source has no pixel format to set.
    if (codec.video)
        arguments << QStringLiteral("-pix_fmt") << (label == u"ProRes" ? QStringLiteral("yuv422p10le")
                                                                         : QStringLiteral("yuv420p"));
    arguments << QStringLiteral("file:") + source;
    testsupport::makeMediaFixture(arguments);

    for (const QString &container : {QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("mkv")}) {
        // The label goes in either as the video codec or as the only sound codec, never as both,
        // to match the single stream of the source. A claim of compatibility that this ffmpeg
        // cannot fulfil then shows up as a failed remux.
        const RemuxCapability capability = TranscodeCapabilities::remuxCapability(
            TranscodeCapabilities::writableContainers(), codec.video ? std::optional<QString>(label) : std::nullopt,
            codec.video ? QStringList{} : QStringList{label}, container);
        if (!capability.isCompatible())
            continue; // re-encoded instead; nothing to prove about a copy
        SCOPED_TRACE(label.toStdString() + " -> " + container.toStdString());
        const QString output = path(QStringLiteral("out.") + container);
        const TranscodeResult result =
            waitFor(engine->remux(fileUrl(source), fileUrl(output), {}, std::nullopt, false, {}, {}));
        EXPECT_TRUE(result.succeeded()) << describe(result);
        // A reported success could still have lost the stream, so the output is asked for it.
        EXPECT_FALSE(streamEntry(output, codec.video ? QStringLiteral("v:0") : QStringLiteral("a:0"),
                                 QStringLiteral("codec_name"))
                         .isEmpty());
        QFile::remove(output);
    }
}

// The upper bound of Range is excluded, so sixteen codecs give the rows 0 to 15.
INSTANTIATE_TEST_SUITE_P(EveryCodec, HostileRemuxTableRow,
                         ::testing::Range<qsizetype>(0, remuxTableCodecs().size()),
                         [](const ::testing::TestParamInfo<qsizetype> &info) {
                             // googletest accepts only letters, digits and underscores here, and
                             // the names must differ: "E-AC-3" becomes "EAC3" and "H.264" becomes
                             // "H264". A new label with other punctuation needs another remove.
                             QString name = QString::fromLatin1(remuxTableCodecs().at(info.param).label);
                             name.remove(QLatin1Char('.')).remove(QLatin1Char('-'));
                             return name.toStdString();
                         });

TEST_F(HostileInput, AudioOnlyCompressionAimsAtTheRatioAndNeverGrows)
{
    const QString source = path(QStringLiteral("voice.m4a"));
    makeAudio(source, QStringLiteral("aac"), QStringLiteral("96k"), 6);
    const qint64 sourceBytes = QFileInfo(source).size();
    // The last three arguments describe a source without a picture: 0 for the picture height, 6
    // seconds and one sound track.
    const CompressionEstimator::Estimate estimate =
        CompressionEstimator::estimate(sourceBytes, CompressionEstimator::Target::ratio(50), std::nullopt, 0, 6, 1);
    EXPECT_LT(estimate.estimatedOutputBytes, sourceBytes);

    const QString output = path(QStringLiteral("voice-small.m4a"));
    // Without a picture the value in the video bitrate's place is the budget for the sound, as the
    // row {72, false, 2, 36} of the plan test shows, so the estimate is passed on unchanged.
    const TranscodeResult result = waitFor(engine->compress(fileUrl(source), fileUrl(output),
                                                            estimate.targetVideoBitrateKbps, std::nullopt,
                                                            VideoEncoder::h264, false, {}, {}));
    ASSERT_TRUE(result.succeeded()) << describe(result);
    // Half was asked for. The limit of 70 % leaves room for container tables and encoder drift,
    // which weigh heavily in a file of a few seconds.
    EXPECT_LT(QFileInfo(output).size(), sourceBytes * 7 / 10) << "about half, certainly not bigger";
    EXPECT_EQ(streamEntry(output, QStringLiteral("a:0"), QStringLiteral("codec_name")), QStringLiteral("aac"));
}

TEST_F(HostileInput, AnOutputShorterThanItsSourceIsAFailure)
{
    // A Matroska file whose header promises 8 s of which only the first
    // part is there, as a source cut short while it is read.
    const QString whole = path(QStringLiteral("whole.mkv"));
    // Matroska suits this because its header is at the front. An MP4 written with default settings
    // has its index at the end, so cutting it would leave a file that does not open at all.
    testsupport::makeMediaFixture({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("testsrc2=size=320x240:rate=25:duration=8"), QStringLiteral("-c:v"),
                                   QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                                   QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("file:") + whole});
    const QByteArray bytes = testsupport::readFile(whole);
    const QString truncated = path(QStringLiteral("truncated.mkv"));
    // A third of the bytes is not exactly a third of the time. How many seconds survive depends on
    // how the frames are spread, so the expected message leaves the actual length open.
    testsupport::writeFile(truncated, bytes.left(bytes.size() / 3));

    const QString output = path(QStringLiteral("small.mp4"));
    const TranscodeResult result = waitFor(
        engine->compress(fileUrl(truncated), fileUrl(output), 300, std::nullopt, VideoEncoder::h264, false, {}, {}));
    ASSERT_FALSE(result.succeeded()) << "a third of the length is no finished compression";
    // Two lengths that can be told apart, never "00:02, should be 00:02".
    static const QRegularExpression message(
        QStringLiteral("^输出只有 00:0[0-7]\\.[0-9]，应为 00:08\\.0：源文件可能不完整或读取中断$"));
    // The message says that the output has only so much, should have 00:08.0, and that the source
    // may be incomplete or reading was interrupted. The pattern takes 00:00.0 to 00:07.9, for
    // example 00:02.6, and the anchors rule out any text around it.
    EXPECT_TRUE(message.match(failureText(result)).hasMatch()) << failureText(result).toStdString();
    EXPECT_FALSE(QFileInfo::exists(output));
    // Neither the short output nor a partial may stay behind; only the two sources remain.
    EXPECT_EQ(transcodetest::filesUnder(folder), (QStringList{QStringLiteral("truncated.mkv"), QStringLiteral("whole.mkv")}));
}

TEST_F(HostileInput, OutputsAreHeldToTheLengthOfWhatTheyKeep)
{
    // Sound that stops two seconds before the picture, in both containers.
    const QString shortSound = path(QStringLiteral("short-sound.mp4"));
    // The file lasts 10 s as a whole but its sound only 8. Sound taken out of it is complete at 8
    // s, although that is less than the length of the file.
    testsupport::makeMediaFixture({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("testsrc2=size=160x120:rate=10:duration=10"), QStringLiteral("-f"),
                                   QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=8"),
                                   QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                   QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                                   QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("file:") + shortSound});
    const QString shortSoundMkv = path(QStringLiteral("short-sound.mkv"));
    // A plain copy of the same streams. MP4 records a duration for each track, while a Matroska
    // track entry has no such field, so the length of the sound has to be learned differently
    // here.
    testsupport::makeMediaFixture({QStringLiteral("-i"), QStringLiteral("file:") + shortSound, QStringLiteral("-c"),
                                   QStringLiteral("copy"), QStringLiteral("file:") + shortSoundMkv});
    // A subtitle track that runs on after picture and sound have ended.
    const QString cues = path(QStringLiteral("late.srt"));
    // The last cue ends at 7.9 s, while picture and sound stop at 4 s. An output without the
    // subtitle is therefore complete at about half the length of the file.
    testsupport::writeFile(cues, "1\n00:00:01,000 --> 00:00:02,000\nfirst\n\n2\n00:00:07,000 --> 00:00:07,900\nlast\n\n");
    const QString longSubtitle = path(QStringLiteral("long-subtitle.mkv"));
    // The noise keeps the picture costly to encode, so the compression case has bits to save.
    // Using -map switches off ffmpeg's automatic choice and fixes the order: picture 0, sound 1,
    // subtitle 2, the numbers the cases below rely on.
    testsupport::makeMediaFixture({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("testsrc2=size=160x120:rate=10:duration=4,noise=alls=60:allf=t"),
                                   QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("sine=duration=4"), QStringLiteral("-i"), QStringLiteral("file:") + cues, QStringLiteral("-map"),
                                   QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("1"),
                                   QStringLiteral("-map"), QStringLiteral("2"), QStringLiteral("-c:v"),
                                   QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                                   QStringLiteral("-b:v"), QStringLiteral("800k"), QStringLiteral("-pix_fmt"),
                                   QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                                   QStringLiteral("-c:s"), QStringLiteral("srt"),
                                   QStringLiteral("file:") + longSubtitle});

    const AudioExportFormat passthrough = AudioExportFormat::passthrough();
    const AudioExportFormat aac = AudioExportFormat::aac(96);
    struct Case {
        const char *name;
        // Starts the work for the given output path and returns its future. The lambdas capture
        // the sources and formats by reference, which holds because the loop runs before those
        // locals go out of scope.
        std::function<QFuture<TranscodeResult>(const QString &output)> run;
        double seconds; // what the output holds at least
    };
    const QList<Case> cases{
        {"sound of a short-sound MP4, copied",
         [&](const QString &out) { return engine->extractAudio(fileUrl(shortSound), fileUrl(out), 1, passthrough, {}, {}); }, 8},
        {"sound of a short-sound MKV, encoded",
         [&](const QString &out) { return engine->extractAudio(fileUrl(shortSoundMkv), fileUrl(out), 1, aac, {}, {}); }, 8},
        {"short-sound MP4 to MKV",
         [&](const QString &out) { return engine->remux(fileUrl(shortSound), fileUrl(out), {}, std::nullopt, false, {}, {}); }, 10},
        {"short-sound MKV, only its sound, trimmed past its end",
         [&](const QString &out) {
             // The range asks for 5 s to 9.5 s, but the sound ends at 8 s, so 8 - 5 = 3 s is what
             // can be delivered and must count as complete.
             return engine->remux(fileUrl(shortSoundMkv), fileUrl(out), {1}, ConvertTimeRange{5, 9.5, 5}, false, {}, {});
         }, 3},
        {"long-subtitle MKV to MP4 without the subtitle",
         [&](const QString &out) { return engine->remux(fileUrl(longSubtitle), fileUrl(out), {0, 1}, std::nullopt, false, {}, {}); }, 4},
        {"sound of a long-subtitle MKV",
         [&](const QString &out) { return engine->extractAudio(fileUrl(longSubtitle), fileUrl(out), 1, aac, {}, {}); }, 4},
        {"long-subtitle MKV compressed",
         [&](const QString &out) {
             // 150 kbps is well below the 800 kbps the picture was made with, so the output can
             // come out smaller than its source.
             return engine->compress(fileUrl(longSubtitle), fileUrl(out), 150, std::nullopt, VideoEncoder::h264, false, {}, {});
         }, 4},
    };
    // Paired with the cases by position, so a case added or moved above needs the same change
    // here.
    const QStringList extensions{QStringLiteral("m4a"), QStringLiteral("m4a"), QStringLiteral("mkv"),
                                 QStringLiteral("mka"), QStringLiteral("mp4"), QStringLiteral("m4a"), QStringLiteral("mp4")};
    for (qsizetype index = 0; index < cases.size(); ++index) {
        const Case &c = cases.at(index);
        SCOPED_TRACE(c.name);
        const QString output = path(QStringLiteral("out-%1.").arg(index) + extensions.at(index));
        const TranscodeResult result = waitFor(c.run(output));
        ASSERT_TRUE(result.succeeded()) << describe(result);
        // csv=p=0 prints the bare number; text that is no number would convert to 0 and fail the
        // check. The 0.3 s of slack covers rounding to frame and packet boundaries, and only a
        // lower bound is tested.
        EXPECT_GE(probe(output, {QStringLiteral("-show_entries"), QStringLiteral("format=duration"),
                                 QStringLiteral("-of"), QStringLiteral("csv=p=0")})
                      .toDouble(),
                  c.seconds - 0.3);
    }
}

TEST_F(HostileInput, CompressionSharesOneSoundBudgetAndNeverGrowsTheFile)
{
    // Writes an input for each description and then one -map per input. Without the maps ffmpeg
    // would pick a single sound stream, and as output options they have to follow the inputs.
    const auto tracks = [](const QStringList &sounds) {
        QStringList arguments;
        for (const QString &sound : sounds)
            arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i") << sound;
        for (qsizetype index = 0; index < sounds.size(); ++index)
            arguments << QStringLiteral("-map") << QString::number(index);
        return arguments;
    };
    // Noise costs an encoder far more bits than a tone, so the tracks do not shrink to almost
    // nothing at the source bitrate.
    const QStringList noises{QStringLiteral("anoisesrc=duration=6:amplitude=0.3"),
                             QStringLiteral("anoisesrc=duration=6:color=pink:amplitude=0.3"),
                             QStringLiteral("anoisesrc=duration=6:color=brown:amplitude=0.3"),
                             QStringLiteral("anoisesrc=duration=6:amplitude=0.2")};
    // Four languages beside a picture: the sound is most of the file.
    const QString fourTracks = path(QStringLiteral("four-languages.mp4"));
    // Nominally 800 kbps of picture and 4 × 160 = 640 kbps of sound. Halving the picture alone
    // would leave 400 + 640 of 1440 kbps, about 72 %, so the goal can be met only if the sound
    // shrinks too.
    testsupport::makeMediaFixture(
        tracks(QStringList{QStringLiteral("testsrc2=size=320x240:rate=25:duration=6,noise=alls=60:allf=t")} + noises)
        + QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                      QStringLiteral("ultrafast"), QStringLiteral("-b:v"), QStringLiteral("800k"),
                      QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
                      QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("160k"),
                      QStringLiteral("file:") + fourTracks});
    // Two sound tracks and nothing else.
    const QString twoTracks = path(QStringLiteral("two-languages.m4a"));
    // Two tracks of 72 kbps make 144, so half is near 72 in total, or 36 per track, a split the
    // plan test also checks.
    testsupport::makeMediaFixture(tracks(noises.mid(0, 2)) + QStringList{QStringLiteral("-c:a"), QStringLiteral("aac"),
                                                                         QStringLiteral("-b:a"), QStringLiteral("72k"),
                                                                         QStringLiteral("file:") + twoTracks});
    for (const QString &source : {fourTracks, twoTracks}) {
        SCOPED_TRACE(source.toStdString());
        const qint64 sourceBytes = QFileInfo(source).size();
        const bool picture = source == fourTracks;
        // The picture height is 240 or 0, the length 6 s, and the track count must match what was
        // put into the source, since the sound budget is shared among that many.
        const CompressionEstimator::Estimate estimate = CompressionEstimator::estimate(
            sourceBytes, CompressionEstimator::Target::ratio(50), std::nullopt, picture ? 240 : 0, 6, picture ? 4 : 2);
        const QString output = path(QStringLiteral("half-") + QFileInfo(source).fileName());
        const TranscodeResult result = waitFor(engine->compress(fileUrl(source), fileUrl(output),
                                                                estimate.targetVideoBitrateKbps, std::nullopt,
                                                                VideoEncoder::h264, false, {}, {}));
        ASSERT_TRUE(result.succeeded()) << describe(result);
        // Success with a remark attached would not do; these sources are expected to reach the
        // goal.
        EXPECT_TRUE(result.notice.isEmpty()) << result.notice.text().toStdString();
        const double ratio = double(QFileInfo(output).size()) / double(sourceBytes);
        EXPECT_LT(ratio, 0.6) << "half was asked for";
        // ffprobe prints one index per line, so the number of lines is the number of sound tracks.
        // Empty output would count as 1, because splitting an empty string gives one part, and
        // that matches neither expected value.
        EXPECT_EQ(probe(output, {QStringLiteral("-select_streams"), QStringLiteral("a"), QStringLiteral("-show_entries"),
                                 QStringLiteral("stream=index"), QStringLiteral("-of"), QStringLiteral("csv=p=0")})
                      .split(QLatin1Char('\n'))
                      .size(),
                  picture ? 4 : 2)
            << "every track kept";
    }

    // A thin voice recording: the lowest sound bitrate is more than it
    // has. The bigger output is dropped, not delivered as a success.
    const QString thin = path(QStringLiteral("thin.m4a"));
    testsupport::makeMediaFixture({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("sine=duration=6"), QStringLiteral("-ac"), QStringLiteral("1"),
                                   QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
                                   QStringLiteral("20k"), QStringLiteral("file:") + thin});
    const QString grown = path(QStringLiteral("thin-small.m4a"));
    // The 18 kbps asked for lie below the floor of 32 for the sound, seen in the plan row {10,
    // false, 1, 32}, and 32 is more than the 20 kbps the source was made with. The encode itself
    // works, yet its result is bigger.
    const TranscodeResult result =
        waitFor(engine->compress(fileUrl(thin), fileUrl(grown), 18, std::nullopt, VideoEncoder::h264, false, {}, {}));
    ASSERT_FALSE(result.succeeded());
    // Taking the text from the engine keeps this check valid when the wording changes.
    EXPECT_EQ(failureText(result), FFmpegTranscodeEngine::notSmallerMessage().text());
    EXPECT_FALSE(QFileInfo::exists(grown));
}

TEST(CompressionPlan, OneSoundBudgetSharedAndAMissWorthTelling)
{
    struct Case {
        // The bitrate as requested, before a floor is applied. Without a picture it is the budget
        // for the sound.
        int videoKbps;
        bool hasVideo;
        int tracks;
        int perTrack;
        qint64 bytesInTenSeconds;
    };
    // In ten seconds 1 kbps makes 1250 bytes. Beside a picture the tracks share 128 kbps, so the
    // first row gives (1000 + 128) × 1250 = 1,410,000 and four tracks get 32 each. Ten tracks
    // would get 12.8 and are raised to 16, which makes (1000 + 160) × 1250 = 1,450,000. In the
    // third row the picture is raised from 100 to 150: (150 + 128) × 1250 = 347,500.
    const QList<Case> cases{
        {1000, true, 1, 128, 1'410'000},
        {1000, true, 4, 32, 1'410'000},
        {100, true, 2, 64, 347'500},   // the picture's floor, 150
        {1000, true, 10, 16, 1'450'000}, // each track's floor
        {72, false, 2, 36, 90'000},
        {10, false, 1, 32, 40'000},      // the sound's floor alone
    };
    for (const Case &c : cases) {
        const CompressionEstimator::Bitrates rates = CompressionEstimator::bitrates(c.videoKbps, c.hasVideo, c.tracks);
        EXPECT_EQ(rates.audioKbpsPerTrack, c.perTrack) << c.videoKbps << " kbps, " << c.tracks << " tracks";
        EXPECT_EQ(rates.bytesOver(10), c.bytesInTenSeconds) << c.videoKbps << " kbps, " << c.tracks << " tracks";
    }
    // The actual size comes first and the planned one second. An excess of 20 % is accepted and
    // one of 30 % is not; the exact limit between them is left open here.
    EXPECT_FALSE(CompressionEstimator::isFarAbovePlan(1'200'000, 1'000'000));
    EXPECT_TRUE(CompressionEstimator::isFarAbovePlan(1'300'000, 1'000'000));
    // Sixty times the plan, but only 59,000 bytes over it, so the ratio alone must not decide.
    EXPECT_FALSE(CompressionEstimator::isFarAbovePlan(60'000, 1'000)) << "a tiny file's tables are no miss";
    EXPECT_FALSE(CompressionEstimator::isFarAbovePlan(5'000'000, 0)) << "no plan, nothing to miss";
}

TEST_F(HostileInput, ThumbnailsOfAStreamWithOneKeyframeComeFromTheStart)
{
    const QString source = path(QStringLiteral("one-keyframe.ts"));
    // Six seconds at 25 frames per second are 150 frames, far below the keyframe interval of 1000,
    // and scenecut=0 stops x264 from adding keyframes at scene changes. Only the first frame can
    // be decoded by itself, so a seek that starts behind it finds nothing to begin with.
    testsupport::makeMediaFixture(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=size=320x240:rate=25:duration=6"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-g"), QStringLiteral("1000"),
         QStringLiteral("-x264-params"), QStringLiteral("keyint=1000:scenecut=0"), QStringLiteral("-pix_fmt"),
         QStringLiteral("yuv420p"), QStringLiteral("-f"), QStringLiteral("mpegts"), QStringLiteral("file:") + source});
    QImage inProcess;
    // If the call throws, inProcess keeps its null image, so the next check fails as well instead
    // of reading something undefined.
    EXPECT_NO_THROW(inProcess = MediaProbe::thumbnail(fileUrl(source), 0.5, 160));
    EXPECT_FALSE(inProcess.isNull());
    const std::optional<QImage> byFFmpeg = MediaProbe::ffmpegThumbnail(fileUrl(source), 0.5, 160);
    // Stops the test here, because the next line dereferences the optional.
    ASSERT_TRUE(byFFmpeg.has_value());
    EXPECT_FALSE(byFFmpeg->isNull());
}

TEST(PartialRunKilled, ChildrenDieWithKlemvoAndTheNextStartRemovesThePartial)
{
    // A plain TEST has no fixture to skip for it, so it makes the check itself.
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString folder = transcodetest::makeScratchFolder(QStringLiteral("killed-run"));
    QProcess host;
    // The run needs a process of its own, since the SIGKILL below would otherwise end the tests
    // too. The macro must expand to a string literal, because QStringLiteral accepts nothing else.
    host.setProgram(QStringLiteral(KLEMVO_PARTIAL_RUN_HOST));
    host.setArguments({folder + QStringLiteral("/big.mkv")});
    host.start();
    ASSERT_TRUE(host.waitForStarted(10000));

    QElapsedTimer timer;
    timer.start();
    QByteArray line;
    // A read may deliver only part of the line, so the pieces are collected until the newline or
    // for 60 s. The short wait lets the loop look at the clock in between.
    while (!line.endsWith('\n') && timer.elapsed() < 60000) {
        host.waitForReadyRead(100);
        line += host.readAllStandardOutput();
    }
    const QList<QByteArray> words = line.trimmed().split(' ');
    // The second word is ffmpeg's process id and the third the path of its partial; the first is
    // not used. A path with a blank in it would give more than three words and stop the test here.
    ASSERT_EQ(words.size(), 3) << line.toStdString();
    const pid_t ffmpeg = pid_t(words.at(1).toInt());
    const QString partial = QString::fromLocal8Bit(words.at(2));
    // Killing the host before anything is on disk would leave no partial worth cleaning up. A new
    // QFileInfo per poll avoids reading a cached size.
    ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo(partial).size() > 0; })) << "ffmpeg never wrote its partial";

    ::kill(pid_t(host.processId()), SIGKILL);
    // SIGKILL cannot be caught, so the host had no chance to stop ffmpeg or delete the partial
    // itself.
    ASSERT_TRUE(host.waitForFinished(10000));
    // ffmpeg gets its parent-death signal instead of encoding on as an orphan.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !isRunning(ffmpeg); })) << "ffmpeg outlived the process that started it";

    // The next start finds the journal entry of the dead run.
    ASSERT_TRUE(QFileInfo::exists(partial));
    // The result lists what was removed and must hold exactly this path, so an entry left in the
    // journal by another ended run would fail the check.
    EXPECT_EQ(PartialOutputFile::removeLeftoversOfEndedRuns(), QStringList{partial});
    EXPECT_FALSE(QFileInfo::exists(partial));
    // The journal entry has to go together with the partial, and the second call confirms that a
    // repeated cleanup finds nothing more to do.
    EXPECT_TRUE(QDir(PartialOutputFile::journalFolder()).isEmpty());
    EXPECT_TRUE(PartialOutputFile::removeLeftoversOfEndedRuns().isEmpty());
}

} // namespace
