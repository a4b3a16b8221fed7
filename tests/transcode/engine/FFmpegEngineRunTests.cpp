// Real ffmpeg runs on clips made at test time.
#include "TranscodeTestSandbox.h"

#include "TestSupport.h"
#include "services/OutputCommit.h"
#include "services/ProcessRunner.h"
#include "subtitles/text/SRTCodec.h"
#include "subtitles/text/SubtitleSoftPlan.h"
#include "transcode/common/ReplaceableDestinations.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"
#include "transcode/engine/HEVCStreamProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include <unistd.h>

namespace {

using transcodetest::streamEntry;
using transcodetest::waitFor;

using transcodetest::fileUrl;

// Collects what an operation reports from its background threads.
struct Observer {
    // Guards the handle alone. The two numbers below are atomics, so the test thread can poll them
    // without taking the lock.
    std::mutex mutex;
    // Empty until the operation reports its handle, so a test has to check it before use.
    std::shared_ptr<TranscodeControlHandle> handle;
    std::atomic<int> progressCount{0};
    std::atomic<double> lastSeconds{0};

    // The returned callback keeps a plain pointer to this observer, so the observer must outlive
    // the run it watches. The same holds for onProgress.
    TranscodeEngine::HandleCallback onHandle()
    {
        return [this](std::shared_ptr<TranscodeControlHandle> h) {
            std::lock_guard lock(mutex);
            handle = std::move(h);
        };
    }
    TranscodeEngine::ProgressCallback onProgress()
    {
        return [this](double seconds, std::optional<double>) {
            // The position is stored before the count goes up. A thread that sees the new count
            // can therefore read a position at least as recent as that report.
            lastSeconds = seconds;
            ++progressCount;
        };
    }
    // Returns a copy of the shared pointer made under the lock, so the handle stays alive for the
    // caller after the lock is released.
    std::shared_ptr<TranscodeControlHandle> currentHandle()
    {
        std::lock_guard lock(mutex);
        return handle;
    }
};

// Polls every 10 ms and tests the condition before looking at the clock, so even a timeout of 0
// gives the condition one chance. The condition runs on the calling thread and has to be cheap and
// free of data races.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(10);
    }
    return true;
}

// The progress count once no report has come for a second (-1 when reports
// keep coming for 30 s).
int settledProgressCount(const Observer &observer)
{
    QElapsedTimer overall;
    overall.start();
    int last = observer.progressCount.load();
    // Two clocks run side by side: this one restarts with each new report and measures the
    // silence, while the other limits the whole wait. With reports at 0.1 s and 0.4 s the function
    // returns at about 1.4 s.
    QElapsedTimer quiet;
    quiet.start();
    while (overall.elapsed() < 30000) {
        QThread::msleep(20);
        const int now = observer.progressCount.load();
        if (now != last) {
            last = now;
            quiet.restart();
        } else if (quiet.elapsed() >= 1000) {
            return last;
        }
    }
    // Zero is a legitimate count, so a negative number is what tells the caller that the reports
    // did not stop.
    return -1;
}

using transcodetest::describe;

bool decodesCleanly(const QString &path)
{
    // Decodes the whole file and throws the result away. The path lookup is dereferenced without a
    // check, so this may be called only where ffmpeg is known to be installed, as in tests of the
    // fixture below.
    const ProcessResult result = ProcessRunner::run(
        *ProcessRunner::ffmpegPath(),
        {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-xerror"), QStringLiteral("-i"),
         QStringLiteral("file:") + path, QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    // Both conditions are needed: ffmpeg can report damaged data and still exit with 0. At the log
    // level "error" a good file prints nothing.
    return result.exitCode == 0 && result.standardError.trimmed().isEmpty();
}

class FFmpegEngineRun : public transcodetest::FFmpegScratchTest {
protected:
    void SetUp() override
    {
        FFmpegScratchTest::SetUp();
        // A skip in the base class returns from the base SetUp only, so without this check the
        // rest of this function would still run.
        if (IsSkipped())
            return;
        // The software selector is used so that encoder choice, and with it the outcome, does not
        // depend on the graphics hardware of the machine running the tests.
        engine = std::make_unique<FFmpegTranscodeEngine>(FFmpegTranscodeEngine::Tools::application(),
                                                         std::make_shared<SoftwareVideoEncoderSelector>());
    }

    std::unique_ptr<FFmpegTranscodeEngine> engine;
};

TEST_F(FFmpegEngineRun, HEVCMatroskaRemuxedToMP4CarriesTheHvc1TagAndFastStart)
{
    transcodetest::makeHEVCMatroska(path(QStringLiteral("hevc.mkv")));
    Observer observer;
    // The empty list asks for all streams, std::nullopt for the full length, and the last flag
    // before the callbacks for fast start.
    const TranscodeResult result = waitFor(engine->remux(fileUrl(path(QStringLiteral("hevc.mkv"))), fileUrl(path(QStringLiteral("out.mp4"))),
                                                         {}, std::nullopt, true, observer.onHandle(), observer.onProgress()));
    ASSERT_TRUE(result.succeeded()) << describe(result);
    EXPECT_EQ(streamEntry(path(QStringLiteral("out.mp4")), QStringLiteral("v:0"), QStringLiteral("codec_tag_string")), QStringLiteral("hvc1"));
    EXPECT_TRUE(observer.currentHandle());
    EXPECT_GE(observer.progressCount.load(), 1);
    // The last reported position should reach the end of the two-second clip, so this catches
    // progress that stops early or is given in another unit.
    EXPECT_NEAR(observer.lastSeconds.load(), 2.0, 0.2);
    const QByteArray bytes = testsupport::readFile(path(QStringLiteral("out.mp4")));
    // In an MP4 the "moov" box is the index and "mdat" the media data. Fast start moves the index
    // to the front, so a player can begin before it has the whole file.
    EXPECT_LT(bytes.indexOf("moov"), bytes.indexOf("mdat"));
    // The exact list also proves that the partial file is gone: the run leaves the source and the
    // finished output and nothing else.
    EXPECT_EQ(transcodetest::filesUnder(folder), (QStringList{QStringLiteral("hevc.mkv"), QStringLiteral("out.mp4")}));
}

int packetCount(const QString &path, const QString &stream)
{
    // ffprobe reads through the stream and counts, rather than trusting a number in the header.
    // Output that is not a number, such as that for a missing stream, becomes 0.
    return transcodetest::probe(path, {QStringLiteral("-count_packets"), QStringLiteral("-select_streams"), stream,
                                       QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_packets"),
                                       QStringLiteral("-of"), QStringLiteral("csv=p=0")})
        .trimmed()
        .toInt();
}

TEST_F(FFmpegEngineRun, RemuxWritesWhatFFmpegCopyWritesAndKeepsEveryPacket)
{
    // Whatever the engine does around ffmpeg (partial file, checks, the
    // rename), the file is ffmpeg's own: byte for byte where the muxer is
    // repeatable, every packet where it writes random identifiers.
    const QString source = path(QStringLiteral("source.mp4"));
    transcodetest::makeH264Clip(source, 3);
    const int sourcePictures = packetCount(source, QStringLiteral("v:0"));
    const int sourceSounds = packetCount(source, QStringLiteral("a:0"));
    // Without this a failed count would give 0 on both sides later, and the comparisons would pass
    // without proving anything.
    ASSERT_GT(sourcePictures, 0);
    ASSERT_GT(sourceSounds, 0);
    struct Case {
        const char *name;
        bool fastStart;
        bool sameBytes;
    };
    // The first flag asks for fast start, the second says whether the muxer's output can be
    // compared byte for byte. Matroska files get random identifiers, so for that row only the
    // packet counts are compared.
    const Case cases[] = {{"plain.mp4", false, true}, {"faststart.mp4", true, true}, {"copy.mkv", false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString ours = path(QStringLiteral("ours-") + QLatin1String(c.name));
        const QString reference = path(QStringLiteral("ffmpeg-") + QLatin1String(c.name));
        const TranscodeResult result =
            waitFor(engine->remux(fileUrl(source), fileUrl(ours), {}, std::nullopt, c.fastStart, {}, {}));
        ASSERT_TRUE(result.succeeded()) << describe(result);
        QStringList arguments{QStringLiteral("-i"), QStringLiteral("file:") + source, QStringLiteral("-map"),
                              QStringLiteral("0"), QStringLiteral("-c"), QStringLiteral("copy")};
        // The reference must be made with the same flag, since fast start changes the order of the
        // boxes and so the bytes.
        if (c.fastStart)
            arguments << QStringLiteral("-movflags") << QStringLiteral("+faststart");
        testsupport::makeMediaFixture(arguments << QStringLiteral("file:") + reference);
        if (c.sameBytes) {
            const QByteArray written = testsupport::readFile(ours);
            // Two empty files would be equal, so an unreadable or empty output has to fail here
            // first.
            ASSERT_FALSE(written.isEmpty());
            // EXPECT_TRUE with == is used in place of EXPECT_EQ, which would print both files in
            // full when they differ.
            EXPECT_TRUE(written == testsupport::readFile(reference)) << "differs from ffmpeg -c copy";
        }
        EXPECT_EQ(packetCount(ours, QStringLiteral("v:0")), sourcePictures);
        EXPECT_EQ(packetCount(ours, QStringLiteral("a:0")), sourceSounds);
    }
}

TEST_F(FFmpegEngineRun, HEVCStreamsAreFoundInProcessOrByFFprobeAndWithoutEitherTheRemuxIsUntagged)
{
    transcodetest::makeHEVCMatroska(path(QStringLiteral("hevc.mkv")));
    using Tools = FFmpegTranscodeEngine::Tools;
    const auto none = [] { return std::optional<QString>(); };
    // No value means that the reader could not tell, which is different from an empty list,
    // meaning that there is no HEVC stream. Only the first leaves room for ffprobe to be asked.
    const auto unreadable = [](const QString &) { return std::optional<QList<int>>(); };
    struct Case {
        const char *name;
        Tools tools;
        bool tagged;
    };
    // The three tools are the ffmpeg lookup, the ffprobe lookup and the in-process reader. Either
    // of the last two is enough to find the HEVC stream. When neither can answer, the remux must
    // still succeed, and the missing tag is the only difference.
    const std::vector<Case> cases{
        {"in-process, no ffprobe", {&ProcessRunner::ffmpegPath, none, &inProcessHEVCStreamIndices}, true},
        {"ffprobe only", {&ProcessRunner::ffmpegPath, &ProcessRunner::ffprobePath, unreadable}, true},
        {"neither", {&ProcessRunner::ffmpegPath, none, unreadable}, false},
    };
    for (const Case &c : cases) {
        // Hides the fixture's engine on purpose: each row needs an engine with its own set of
        // tools.
        FFmpegTranscodeEngine engine(c.tools, std::make_shared<SoftwareVideoEncoderSelector>());
        const QString output = path(QStringLiteral("out.mov"));
        QFile::remove(output); // each case writes a new file
        const TranscodeResult result =
            waitFor(engine.remux(fileUrl(path(QStringLiteral("hevc.mkv"))), fileUrl(output), {0}, std::nullopt, false, {}, {}));
        ASSERT_TRUE(result.succeeded()) << c.name << ": " << describe(result);
        // Compares two yes-or-no answers, so the last row fails if the tag does appear although
        // nobody could have found the HEVC stream.
        EXPECT_EQ(streamEntry(output, QStringLiteral("v:0"), QStringLiteral("codec_tag_string")) == u"hvc1", c.tagged) << c.name;
    }
}

TEST_F(FFmpegEngineRun, InProcessHEVCReader)
{
    transcodetest::makeHEVCMatroska(path(QStringLiteral("hevc.mkv")));
    transcodetest::makeH264Clip(path(QStringLiteral("avc.mp4")));
    testsupport::writeFile(path(QStringLiteral("junk.mp4")), QByteArray(2048, '\x11'));
    // Three outcomes are kept apart: a list with the index, an empty list for a readable file
    // without HEVC, and no value for a file that is damaged or missing. The engine relies on that
    // difference to decide whether to ask ffprobe.
    EXPECT_EQ(inProcessHEVCStreamIndices(path(QStringLiteral("hevc.mkv"))), QList<int>{0});
    EXPECT_EQ(inProcessHEVCStreamIndices(path(QStringLiteral("avc.mp4"))), QList<int>{});
    EXPECT_FALSE(inProcessHEVCStreamIndices(path(QStringLiteral("junk.mp4"))).has_value());
    EXPECT_FALSE(inProcessHEVCStreamIndices(path(QStringLiteral("missing.mkv"))).has_value());
}

TEST_F(FFmpegEngineRun, NamesThatLookLikeOptionsOrProtocolsAreFiles)
{
    // Without the "file:" prefix ffmpeg would take a leading dash for an option and the text
    // before a colon for a protocol. Both names contain both traps, one on the input side and one
    // on the output side.
    const QString source = path(QStringLiteral("-i:concat:x.mp4"));
    transcodetest::makeH264Clip(source);
    const QString destination = path(QStringLiteral("-y:pipe:1.mkv"));
    const TranscodeResult result = waitFor(engine->remux(fileUrl(source), fileUrl(destination), {}, std::nullopt, false, {}, {}));
    ASSERT_TRUE(result.succeeded()) << describe(result);
    EXPECT_EQ(streamEntry(destination, QStringLiteral("v:0"), QStringLiteral("codec_name")), QStringLiteral("h264"));
    // The output must sit in the folder under its literal name, which shows that it went neither
    // to a pipe nor to a shortened path.
    EXPECT_EQ(transcodetest::filesUnder(folder), (QStringList{QStringLiteral("-i:concat:x.mp4"), QStringLiteral("-y:pipe:1.mkv")}));
}

TEST_F(FFmpegEngineRun, CompressionAtAFixedBitrateIsSmallerAndOfTheRightHeight)
{
    const QString source = path(QStringLiteral("source.mp4"));
    // Nearly lossless, so any real compression is much smaller; 4:4:4, as
    // some screen recordings are, which the output must not keep.
    testsupport::makeMediaFixture({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("testsrc2=size=320x240:rate=25:duration=2"), QStringLiteral("-f"),
                                   QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=2"),
                                   QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                   QStringLiteral("ultrafast"), QStringLiteral("-qp"), QStringLiteral("4"),
                                   QStringLiteral("-pix_fmt"), QStringLiteral("yuv444p"), QStringLiteral("-c:a"),
                                   QStringLiteral("aac"), QStringLiteral("-shortest"), QStringLiteral("file:") + source});
    const qint64 sourceSize = QFileInfo(source).size();

    struct Case {
        QString destination;
        VideoEncoder encoder;
        std::optional<int> height;
        QString codec;
        QString expectedHeight;
    };
    // The first row scales 240 lines down to 120. The second gives no height and must keep the
    // source's 240.
    const std::vector<Case> cases{
        {QStringLiteral("small.mp4"), VideoEncoder::h264, 120, QStringLiteral("h264"), QStringLiteral("120")},
        {QStringLiteral("small.mkv"), VideoEncoder::hevc, std::nullopt, QStringLiteral("hevc"), QStringLiteral("240")},
    };
    for (const Case &c : cases) {
        Observer observer;
        // At 300 kbit/s two seconds of picture aim at about 300 * 2 / 8 = 75 kB, with the sound on
        // top, which should be far below half of the nearly lossless source.
        const TranscodeResult result = waitFor(engine->compress(fileUrl(source), fileUrl(path(c.destination)), 300, c.height,
                                                                c.encoder, true, observer.onHandle(), observer.onProgress()));
        ASSERT_TRUE(result.succeeded()) << describe(result);
        const QString output = path(c.destination);
        EXPECT_LT(QFileInfo(output).size(), sourceSize / 2) << c.destination.toStdString();
        EXPECT_EQ(streamEntry(output, QStringLiteral("v:0"), QStringLiteral("height")), c.expectedHeight);
        EXPECT_EQ(streamEntry(output, QStringLiteral("v:0"), QStringLiteral("codec_name")), c.codec);
        // The source is 4:4:4, which many players cannot decode, so the output has to be converted
        // and not just keep the source's format.
        EXPECT_EQ(streamEntry(output, QStringLiteral("v:0"), QStringLiteral("pix_fmt")), QStringLiteral("yuv420p"));
        EXPECT_EQ(streamEntry(output, QStringLiteral("a:0"), QStringLiteral("codec_name")), QStringLiteral("aac"));
        EXPECT_GE(observer.progressCount.load(), 1);
    }
}

// Players that need "hvc1" refuse the muxer's default "hev1": every HEVC
// picture written into MP4 or MOV carries "hvc1", whether it was encoded
// (compression at any target) or copied beside a subtitle track.
TEST_F(FFmpegEngineRun, HEVCPicturesInMP4AndMOVCarryTheHvc1Tag)
{
    const QString source = path(QStringLiteral("clip.mp4"));
    transcodetest::makeH264Clip(source);
    struct Case {
        QString destination;
        VideoEncoder encoder;
        std::optional<int> height;
        QString tag;
    };
    // The capital "MP4" checks that the extension is matched without regard to case. Matroska has
    // no such four-letter tag, and ffprobe shows it as four zero bytes. The H.264 row makes sure
    // that the HEVC tag is not put on other codecs.
    const std::vector<Case> cases{
        {QStringLiteral("hevc.mp4"), VideoEncoder::hevc, std::nullopt, QStringLiteral("hvc1")},
        {QStringLiteral("hevc.mov"), VideoEncoder::hevc, 120, QStringLiteral("hvc1")},
        {QStringLiteral("hevc.MP4"), VideoEncoder::hevc, 120, QStringLiteral("hvc1")},
        {QStringLiteral("hevc.mkv"), VideoEncoder::hevc, std::nullopt, QStringLiteral("[0][0][0][0]")},
        {QStringLiteral("avc.mp4"), VideoEncoder::h264, std::nullopt, QStringLiteral("avc1")},
    };
    for (const Case &c : cases) {
        const QString output = path(c.destination);
        const TranscodeResult result =
            waitFor(engine->compress(fileUrl(source), fileUrl(output), 300, c.height, c.encoder, true, {}, {}));
        ASSERT_TRUE(result.succeeded()) << c.destination.toStdString() << ": " << describe(result);
        EXPECT_EQ(streamEntry(output, QStringLiteral("v:0"), QStringLiteral("codec_tag_string")), c.tag)
            << c.destination.toStdString();
    }

    // Two pictures, H.264 then HEVC, copied beside a new subtitle track:
    // only the second is tagged.
    const QString twoPictures = path(QStringLiteral("two-pictures.mkv"));
    // The numbered codec options encode the first picture with H.264 and the second with HEVC. A
    // tag applied to all pictures at once would therefore be seen on the wrong one.
    testsupport::makeMediaFixture(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=size=160x120:rate=10:duration=2"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("testsrc=size=160x120:rate=10:duration=2"), QStringLiteral("-map"),
         QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-c:v:0"),
         QStringLiteral("libx264"), QStringLiteral("-c:v:1"), QStringLiteral("libx265"), QStringLiteral("-preset"),
         QStringLiteral("ultrafast"), QStringLiteral("-x265-params"), QStringLiteral("log-level=error"),
         QStringLiteral("file:") + twoPictures});
    SubtitleSoftPlan plan;
    plan.cues = {{0.2, 0.9, QStringLiteral("第一句")}};
    // The MOV output is also muxed with "mp4" as its container argument, so here the tag has to
    // follow from the destination and the codecs in the source.
    for (const QString &name : {QStringLiteral("soft.mp4"), QStringLiteral("soft.mov")}) {
        const QString output = path(name);
        const TranscodeResult result =
            waitFor(engine->muxSoftSubtitles(fileUrl(twoPictures), fileUrl(output), plan, QStringLiteral("mp4"), false, {}, {}));
        ASSERT_TRUE(result.succeeded()) << name.toStdString() << ": " << describe(result);
        EXPECT_EQ(streamEntry(output, QStringLiteral("v:0"), QStringLiteral("codec_tag_string")), QStringLiteral("avc1"));
        EXPECT_EQ(streamEntry(output, QStringLiteral("v:1"), QStringLiteral("codec_tag_string")), QStringLiteral("hvc1"))
            << name.toStdString();
    }
}

TEST_F(FFmpegEngineRun, EachAudioFormatDecodesBack)
{
    const QString source = path(QStringLiteral("clip.mp4"));
    transcodetest::makeH264Clip(source);
    struct Case {
        AudioExportFormat format;
        QString destination;
        QString codec;
    };
    // The passthrough row expects AAC because that is what the source clip holds; the other rows
    // name the codec that the sound is encoded to.
    const std::vector<Case> cases{
        {AudioExportFormat::aac(192), QStringLiteral("aac.m4a"), QStringLiteral("aac")},
        {AudioExportFormat::mp3(320), QStringLiteral("mp3.mp3"), QStringLiteral("mp3")},
        {AudioExportFormat::wav(), QStringLiteral("wav.wav"), QStringLiteral("pcm_s16le")},
        {AudioExportFormat::flac(), QStringLiteral("flac.flac"), QStringLiteral("flac")},
        {AudioExportFormat::alac(), QStringLiteral("alac.m4a"), QStringLiteral("alac")},
        {AudioExportFormat::passthrough(), QStringLiteral("copy.m4a"), QStringLiteral("aac")},
    };
    for (const Case &c : cases) {
        const QString output = path(c.destination);
        // Stream 1 is the clip's sound; stream 0 is its picture, which must not reach the output.
        const TranscodeResult result =
            waitFor(engine->extractAudio(fileUrl(source), fileUrl(output), 1, c.format, {}, {}));
        ASSERT_TRUE(result.succeeded()) << c.destination.toStdString() << ": " << describe(result);
        // One audio stream of the codec, nothing else, and the whole length.
        const QStringList entries =
            transcodetest::probe(output, {QStringLiteral("-show_entries"), QStringLiteral("stream=codec_type,codec_name:format=duration"),
                                          QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1")})
                .split(QLatin1Char('\n'));
        // One audio stream gives two lines, its name and its type, and the duration gives the
        // third. A leftover picture or second sound stream would add two more lines and fail here,
        // before the entries are read by position.
        ASSERT_EQ(entries.size(), 3) << entries.join(QLatin1Char(' ')).toStdString();
        // ffprobe prints the fields in its own order and not in the order asked for, which is why
        // the codec's name comes before its type.
        EXPECT_EQ(entries.at(0), QStringLiteral("codec_name=") + c.codec);
        EXPECT_EQ(entries.at(1), QStringLiteral("codec_type=audio"));
        // The tolerance allows for the padding that lossy encoders add at the start and the end of
        // the sound.
        EXPECT_NEAR(entries.at(2).section(QLatin1Char('='), 1).toDouble(), 2.0, 0.15) << c.destination.toStdString();
        EXPECT_TRUE(decodesCleanly(output)) << c.destination.toStdString();
    }
}

TEST_F(FFmpegEngineRun, SoftSubtitleTrackInMP4AndMatroskaAndTheTemporarySRTIsGone)
{
    const QString source = path(QStringLiteral("clip.mp4"));
    transcodetest::makeH264Clip(source);
    SubtitleSoftPlan plan;
    // The times are in seconds. The second cue has a line break in its text, which must survive
    // the way into the container and back.
    plan.cues = {{0.2, 0.9, QStringLiteral("第一句")}, {1.1, 1.8, QStringLiteral("Second\nline")}};

    struct Case {
        QString destination;
        QString container;
        QString codec;
    };
    // The container is given in capitals for Matroska, so the choice of the subtitle codec has to
    // ignore case in a real run too.
    const std::vector<Case> cases{
        {QStringLiteral("soft.mp4"), QStringLiteral("mp4"), QStringLiteral("mov_text")},
        {QStringLiteral("soft.mkv"), QStringLiteral("MKV"), QStringLiteral("subrip")},
    };
    for (const Case &c : cases) {
        const QString output = path(c.destination);
        const TranscodeResult result = waitFor(
            engine->muxSoftSubtitles(fileUrl(source), fileUrl(output), plan, c.container, true, {}, {}));
        ASSERT_TRUE(result.succeeded()) << describe(result);
        EXPECT_EQ(streamEntry(output, QStringLiteral("s:0"), QStringLiteral("codec_name")), c.codec);
        EXPECT_EQ(streamEntry(output, QStringLiteral("v:0"), QStringLiteral("codec_name")), QStringLiteral("h264"));
        EXPECT_EQ(streamEntry(output, QStringLiteral("a:0"), QStringLiteral("codec_name")), QStringLiteral("aac"));

        // Read the track back: the same two cues.
        const QString back = path(c.destination + QStringLiteral(".srt"));
        // ffmpeg turns either kind of track back into SRT, so mov_text and subrip can be checked
        // with the same reader.
        testsupport::makeMediaFixture({QStringLiteral("-i"), QStringLiteral("file:") + output, QStringLiteral("-map"),
                                       QStringLiteral("0:s:0"), QStringLiteral("-c:s"), QStringLiteral("subrip"),
                                       QStringLiteral("file:") + back});
        // Timestamps may move by the audio's priming delay, with the picture.
        const TimedTexts cues = SRTCodec::read(QString::fromUtf8(testsupport::readFile(back))).cues;
        // Has to stop the test on a mismatch, because the loop below reads both lists with the
        // same index.
        ASSERT_EQ(cues.size(), plan.cues.size()) << c.destination.toStdString();
        for (qsizetype i = 0; i < cues.size(); ++i) {
            EXPECT_EQ(cues[i].text, plan.cues[i].text);
            EXPECT_NEAR(cues[i].start, plan.cues[i].start, 0.05);
            EXPECT_NEAR(cues[i].end, plan.cues[i].end, 0.05);
        }
    }
    // The engine writes the plan to an SRT file before it starts ffmpeg. This looks for leftovers
    // in the temporary folder after all runs, in any spelling of the extension.
    for (const QString &file : transcodetest::filesUnder(transcodetest::temporaryFolder()))
        EXPECT_FALSE(file.endsWith(QStringLiteral(".srt"), Qt::CaseInsensitive)) << file.toStdString();
}

// A document timed past the video (thousands of cues over a short clip)
// still gives a copy as long as the source: later cues are left out, one
// running past the end stops there, in every container.
TEST_F(FFmpegEngineRun, SoftSubtitleCuesEndWithTheVideo)
{
    const QString mp4 = path(QStringLiteral("three.mp4"));
    transcodetest::makeH264Clip(mp4, 3);
    // A transport stream tells only an estimate of its length.
    const QString ts = path(QStringLiteral("three.ts"));
    testsupport::makeMediaFixture({QStringLiteral("-i"), QStringLiteral("file:") + mp4, QStringLiteral("-c"),
                                   QStringLiteral("copy"), QStringLiteral("file:") + ts});
    SubtitleSoftPlan plan;
    // The clip lasts 3 s. The first cue lies inside it and must stay as it is; the second starts
    // inside and runs on to 5000 s, so it must be cut at about 3.0.
    plan.cues = {{0.5, 1.5, QStringLiteral("在画面里")}, {2.0, 5000.0, QStringLiteral("跑出画面")}};
    // These cues start at 10.0 s and reach 10 + 1999 * 2.5 = 5007.5 s, all past the end. If they
    // were muxed, the copy would claim to last well over an hour.
    for (int i = 0; i < 2000; ++i)
        plan.cues << TimedText{10.0 + i * 2.5, 11.0 + i * 2.5, QStringLiteral("画面之后 %1").arg(i)};
    for (const auto &[source, name] : {std::pair{mp4, QStringLiteral("soft.mp4")}, std::pair{mp4, QStringLiteral("soft.mov")},
                                       std::pair{mp4, QStringLiteral("soft.mkv")}, std::pair{ts, QStringLiteral("from-ts.mp4")}}) {
        SCOPED_TRACE(name.toStdString());
        const QString output = path(name);
        // The suffix of the name serves as the container here, so each row tests the matching
        // subtitle codec along with the length.
        const TranscodeResult result = waitFor(engine->muxSoftSubtitles(
            fileUrl(source), fileUrl(output), plan, QFileInfo(name).suffix(), false, {}, {}));
        ASSERT_TRUE(result.succeeded()) << describe(result);
        EXPECT_NEAR(transcodetest::probe(output, {QStringLiteral("-show_entries"), QStringLiteral("format=duration"),
                                                  QStringLiteral("-of"), QStringLiteral("csv=p=0")})
                        .toDouble(),
                    3.0, 0.1);
        const QString back = path(name + QStringLiteral(".srt"));
        testsupport::makeMediaFixture({QStringLiteral("-i"), QStringLiteral("file:") + output, QStringLiteral("-map"),
                                       QStringLiteral("0:s:0"), QStringLiteral("-c:s"), QStringLiteral("subrip"),
                                       QStringLiteral("file:") + back});
        const TimedTexts cues = SRTCodec::read(QString::fromUtf8(testsupport::readFile(back))).cues;
        // Of 2002 cues just the two that start within the video are left.
        ASSERT_EQ(cues.size(), 2);
        EXPECT_NEAR(cues[0].end, 1.5, 0.05);
        EXPECT_EQ(cues[1].text, QStringLiteral("跑出画面"));
        // The tolerance is wider than for the first cue because this end comes from the measured
        // length of the source, which is less exact for the transport stream.
        EXPECT_NEAR(cues[1].end, 3.0, 0.2);
    }

    // Nothing within the video: nothing to mux.
    SubtitleSoftPlan late;
    // The first cue starts at 3.0 s, exactly where the video ends, and counts as outside. With
    // both cues dropped the plan is treated like an empty one.
    late.cues = {{3.0, 4.0, QStringLiteral("刚好在结尾")}, {10.0, 11.0, QStringLiteral("更晚")}};
    const TranscodeResult refused =
        waitFor(engine->muxSoftSubtitles(fileUrl(mp4), fileUrl(path(QStringLiteral("late.mp4"))), late,
                                         QStringLiteral("mp4"), false, {}, {}));
    ASSERT_FALSE(refused.succeeded());
    EXPECT_EQ(refused.failure->localizedDescription(), QStringLiteral("没有可封装的字幕内容"));
    // The refusal must leave nothing at the destination, not even an empty file.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("late.mp4"))));
}

TEST_F(FFmpegEngineRun, SoftSubtitleMuxHandsFFmpegTheMarkedNumbersAndCleansUpAfterAFailure)
{
    // A stand-in ffmpeg that keeps a copy of the subtitle input and fails.
    const QString captured = path(QStringLiteral("captured.srt"));
    const QString fake = path(QStringLiteral("fake-ffmpeg"));
    // The script picks the subtitle file by position: after "-y -nostdin -i file:SOURCE -i" it is
    // the sixth argument, and the shell strips "file:" from it. A change to the options at the
    // front of softSubtitleArguments has to be matched here. The copy is made because the engine
    // deletes its own file once the run ends.
    testsupport::writeFile(fake, QByteArray("#!/bin/sh\ncp \"${6#file:}\" '") + QFile::encodeName(captured)
                                     + "'\necho 'first line' >&2\necho 'fake mux failure' >&2\nexit 1\n");
    // The file is started directly as a program, so it needs the execute permission as well as its
    // first line.
    ASSERT_TRUE(QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    FFmpegTranscodeEngine fakeEngine({[fake] { return std::optional<QString>(fake); }, &ProcessRunner::ffprobePath, {}},
                                     std::make_shared<SoftwareVideoEncoderSelector>());

    const QString source = path(QStringLiteral("in.mov"));
    // The source is no real media file, so it offers no length to cut the cues by, and all three
    // must still reach ffmpeg.
    testsupport::writeFile(source, "not really a movie");
    const QString destination = path(QStringLiteral("out.mp4"));
    testsupport::writeFile(destination, "an earlier output");
    // Chosen to be replaced, as a save dialog's pick: only a finished run may.
    const ReplaceableDestinations::Grant chosen(destination, *OutputCommit::chosenInSaveDialog(destination));
    SubtitleSoftPlan plan;
    plan.cues = {{1, 2, QStringLiteral("A")}, {3, 4, QStringLiteral("B")}, {5, 6, QStringLiteral("C")}};
    // Counts from zero, so this marks the third cue. In the captured file that cue has the number
    // 300, while the first two keep their plain numbers 1 and 2.
    plan.markedIndices = {2};

    const TranscodeResult result =
        waitFor(fakeEngine.muxSoftSubtitles(fileUrl(source), fileUrl(destination), plan, QStringLiteral("mp4"), false, {}, {}));
    ASSERT_FALSE(result.succeeded());
    // The script's last words are no known cause, so the user gets the general message and not the
    // text "fake mux failure".
    EXPECT_EQ(result.failure->localizedDescription(), QStringLiteral("转换失败：ffmpeg 报了错，原话已写入日志"));
    EXPECT_EQ(QString::fromUtf8(testsupport::readFile(captured)),
              QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n\n"
                             "300\n00:00:05,000 --> 00:00:06,000\nC\n"));
    // The permission to replace the file does not allow its loss: after a failed run the old
    // content has to be intact.
    EXPECT_EQ(testsupport::readFile(destination), QByteArray("an earlier output"));
    for (const QString &file : transcodetest::filesUnder(transcodetest::temporaryFolder()))
        EXPECT_FALSE(file.endsWith(QStringLiteral(".srt"), Qt::CaseInsensitive)) << file.toStdString();
}

TEST_F(FFmpegEngineRun, RefusalsComeBeforeAnyWork)
{
    const QString source = path(QStringLiteral("source.mkv"));
    testsupport::writeFile(source, "precious");
    // The link's target is relative and so resolves to the source in the same folder. Its name and
    // extension differ from the source's, so comparing paths as text would not notice that both
    // are one file.
    ASSERT_EQ(::symlink("source.mkv", QFile::encodeName(path(QStringLiteral("link.mp4"))).constData()), 0);
    const QString sameMessage = QStringLiteral("输出路径不能和源文件相同，请选择另一个位置或文件名");

    SubtitleSoftPlan emptyPlan;
    SubtitleSoftPlan onePlan;
    onePlan.cues = {{0, 1, QStringLiteral("A")}};
    const QUrl link = fileUrl(path(QStringLiteral("link.mp4")));
    // The second way to name the source: the same path with a "./" segment, which differs as text
    // and leads to the same file.
    const QUrl dotted = fileUrl(folder + QStringLiteral("/./source.mkv"));

    struct Case {
        const char *name;
        QFuture<TranscodeResult> future;
        QString message;
    };
    std::vector<Case> cases;
    // Each call starts its operation at once, and the results are collected in the loop below. All
    // of them share one source, which must therefore not be touched by any of them.
    cases.push_back({"remux to a link of the source", engine->remux(fileUrl(source), link, {}, std::nullopt, true, {}, {}), sameMessage});
    cases.push_back({"remux with a ./ segment", engine->remux(fileUrl(source), dotted, {}, std::nullopt, false, {}, {}), sameMessage});
    cases.push_back({"compress", engine->compress(fileUrl(source), link, 1000, std::nullopt, VideoEncoder::h264, false, {}, {}), sameMessage});
    cases.push_back({"audio", engine->extractAudio(fileUrl(source), dotted, 1, AudioExportFormat::wav(), {}, {}), sameMessage});
    cases.push_back({"mux", engine->muxSoftSubtitles(fileUrl(source), link, onePlan, QStringLiteral("mp4"), false, {}, {}), sameMessage});
    // This row breaks two rules at once, an empty plan and a destination equal to the source. The
    // expected message shows that the plan is checked first.
    cases.push_back({"empty plan first", engine->muxSoftSubtitles(fileUrl(source), fileUrl(source), emptyPlan, QStringLiteral("mp4"), false, {}, {}),
                     QStringLiteral("没有可封装的字幕内容")});
    for (Case &c : cases) {
        const TranscodeResult result = waitFor(c.future);
        ASSERT_FALSE(result.succeeded()) << c.name;
        // The kind tells a refusal from a failed run: "unsupported" here, where a run that ffmpeg
        // gave up on is reported as "ffmpegFailed".
        EXPECT_EQ(result.failure->error->kind(), TranscodeError::Kind::unsupported) << c.name;
        EXPECT_EQ(result.failure->localizedDescription(), c.message) << c.name;
    }
    EXPECT_EQ(testsupport::readFile(source), QByteArray("precious"));
    // The link is still there and no partial file was added, so the folder is just as it was
    // before the calls.
    EXPECT_EQ(transcodetest::filesUnder(folder), (QStringList{QStringLiteral("link.mp4"), QStringLiteral("source.mkv")}));
}

TEST_F(FFmpegEngineRun, MissingFFmpegIsReportedByEveryOperation)
{
    // Neither program can be found, and the in-process reader is left empty, so the operations
    // have to report the problem before they would need it.
    FFmpegTranscodeEngine missing({[] { return std::optional<QString>(); }, [] { return std::optional<QString>(); }, {}},
                                  std::make_shared<SoftwareVideoEncoderSelector>());
    // Neither file exists. The expected message therefore also shows that the missing program is
    // reported before the missing source.
    const QUrl source = fileUrl(path(QStringLiteral("a.mkv")));
    const QUrl destination = fileUrl(path(QStringLiteral("a.mp4")));
    SubtitleSoftPlan emptyPlan;
    for (QFuture<TranscodeResult> future :
         {missing.remux(source, destination, {}, std::nullopt, false, {}, {}),
          missing.compress(source, destination, 500, std::nullopt, VideoEncoder::hevc, false, {}, {}),
          missing.extractAudio(source, destination, 1, AudioExportFormat::flac(), {}, {}),
          // The missing executable is reported before the empty plan.
          missing.muxSoftSubtitles(source, destination, emptyPlan, QStringLiteral("mkv"), false, {}, {})}) {
        const TranscodeResult result = waitFor(future);
        ASSERT_FALSE(result.succeeded());
        EXPECT_EQ(result.failure->localizedDescription(), QStringLiteral("这台电脑没有安装 ffmpeg / ffprobe"));
    }
}

TEST_F(FFmpegEngineRun, AFailedRunLeavesAnEarlierFileAtTheDestinationAlone)
{
    const QString source = path(QStringLiteral("broken.mkv"));
    // 4096 equal bytes are no media format, so the file exists and can be opened but its content
    // cannot be read as a video.
    testsupport::writeFile(source, QByteArray(4096, '\x07'));
    const QString destination = path(QStringLiteral("out.mp4"));
    testsupport::writeFile(destination, "an earlier output");
    // Chosen to be replaced, as a save dialog's pick: only a finished run may.
    const ReplaceableDestinations::Grant chosen(destination, *OutputCommit::chosenInSaveDialog(destination));
    const TranscodeResult result =
        waitFor(engine->remux(fileUrl(source), fileUrl(destination), {}, std::nullopt, false, {}, {}));
    ASSERT_FALSE(result.succeeded());
    // Tells this case from a refusal up front, which would be "unsupported": here the run itself
    // has failed.
    EXPECT_EQ(result.failure->error->kind(), TranscodeError::Kind::ffmpegFailed);
    EXPECT_FALSE(result.failure->localizedDescription().trimmed().isEmpty());
    EXPECT_EQ(testsupport::readFile(destination), QByteArray("an earlier output"));
    // The folder holds the same two names as before, so the failed run's partial file has been
    // removed as well.
    EXPECT_EQ(transcodetest::filesUnder(folder), (QStringList{QStringLiteral("broken.mkv"), QStringLiteral("out.mp4")}));
}

TEST_F(FFmpegEngineRun, PauseStopsProgressAndCancelWhilePausedEndsQuicklyWithNoPartialFile)
{
    const QString source = path(QStringLiteral("long.mkv"));
    // Forty seconds of video keep the HEVC encoder busy long enough for the test to pause, resume
    // and cancel while the run is still going.
    testsupport::makeMediaFixture({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("testsrc2=size=480x270:rate=25:duration=40"), QStringLiteral("-c:v"),
                                   QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("5"),
                                   QStringLiteral("file:") + source});
    const QString destination = path(QStringLiteral("out.mp4"));
    Observer observer;
    QFuture<TranscodeResult> future = engine->compress(fileUrl(source), fileUrl(destination), 800, std::nullopt,
                                                       VideoEncoder::hevc, false, observer.onHandle(), observer.onProgress());
    // Waits for a first report, so the encoder is known to be working before it is paused. A pause
    // before that would prove little.
    ASSERT_TRUE(waitUntil([&] { return observer.progressCount.load() >= 1; }, 30000));
    const std::shared_ptr<TranscodeControlHandle> handle = observer.currentHandle();
    ASSERT_TRUE(handle);

    handle->pause();
    // Reports already in the pipe may still arrive: wait until none has come
    // for a second, then no more may come while paused.
    const int whilePaused = settledProgressCount(observer);
    ASSERT_GE(whilePaused, 0) << "progress never stopped";
    QThread::msleep(1000);
    // The settled count is the baseline: one more second without a report shows that the encoder
    // stands still and is not just slow.
    EXPECT_EQ(observer.progressCount.load(), whilePaused);
    // A paused run is suspended and not ended, so its future must stay open.
    EXPECT_FALSE(future.isFinished());

    handle->resume();
    // More reports after resuming show that the earlier silence came from the pause and not from a
    // run that had died.
    EXPECT_TRUE(waitUntil([&] { return observer.progressCount.load() > whilePaused; }, 30000));

    // Pausing first is the hard case: a suspended process cannot react to a request to stop until
    // it is woken or killed.
    handle->pause();
    handle->cancel();
    // Cancelling a paused run must end it (no hang); the deadline catches only that.
    const TranscodeResult result = waitFor(future, 30000);
    ASSERT_FALSE(result.succeeded());
    // A cancelled run is reported with the same kind as a failed one, so a caller that needs to
    // tell them apart has to remember that it cancelled.
    EXPECT_EQ(result.failure->error->kind(), TranscodeError::Kind::ffmpegFailed);
    // The partial was never a usable file: deleted, not moved to a Trash.
    EXPECT_EQ(transcodetest::filesUnder(folder), QStringList{QStringLiteral("long.mkv")});
    // Hidden files are listed too, because the partial's name starts with a dot and would
    // otherwise be missed.
    EXPECT_TRUE(QDir(transcodetest::trashFilesFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The result still names the deleted partial: a hidden file beside the destination, built from
    // the destination's full name.
    EXPECT_TRUE(result.removedPartialPath.startsWith(folder + QStringLiteral("/.out.mp4.")));
    // The handle of an ended run ignores everything.
    handle->pause();
    handle->resume();
    handle->cancel();
}

TEST(FFmpegTranscodeEngineShared, OneInstanceThatReadsByExtension)
{
    const std::shared_ptr<TranscodeEngine> engine = FFmpegTranscodeEngine::shared();
    // Compares addresses, so two equal but separate engines would fail. The same object has to
    // come back from each call.
    EXPECT_EQ(engine.get(), FFmpegTranscodeEngine::shared().get());
    // The cast to the base class makes both sides the same pointer type, so the comparison holds
    // even if the base does not start at the object's own address.
    EXPECT_EQ(static_cast<TranscodeEngine *>(&FFmpegTranscodeEngine::sharedInstance()), engine.get());
    // These files do not exist, so the answers come from the extension alone. Capitals are
    // accepted, and a name without an extension is refused.
    EXPECT_TRUE(engine->canRead(fileUrl(QStringLiteral("/m/Clip.MKV"))));
    EXPECT_TRUE(engine->canRead(fileUrl(QStringLiteral("/m/a.m2ts"))));
    EXPECT_FALSE(engine->canRead(fileUrl(QStringLiteral("/m/a.m4b"))));
    EXPECT_FALSE(engine->canRead(fileUrl(QStringLiteral("/m/noextension"))));
    // The reason repeats the codec and the container as the caller wrote them, in capitals.
    EXPECT_EQ(engine->remuxCapability(QStringLiteral("VP9"), {QStringLiteral("AAC")}, QStringLiteral("MOV")).reason.text(),
              QStringLiteral("视频编码 VP9 与 MOV 封装不兼容，需要重新编码"));
    EXPECT_TRUE(engine->supportsSubtitleCodec(QStringLiteral("SRT"), QStringLiteral("MKV")));
}

TEST(ProbingVideoEncoderSelectorOnThisMachine, ChoosesAnEncoderThatWorks)
{
    // This test does not use the fixture, so it has to check for ffmpeg itself before the path is
    // dereferenced below.
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    // Built without replacements, so it looks at the real machine. Which encoder wins differs from
    // one machine to the next, and the test asks only that the chosen one works.
    ProbingVideoEncoderSelector selector;
    for (VideoEncoder encoder : VideoEncoders::allCases()) {
        const VideoEncoderProfile profile = selector.profile(encoder);
        // Runs the selector's own test encode once more on its answer. An exit code of 0 means
        // that ffmpeg could open the encoder and use it here.
        const ProcessResult result =
            ProcessRunner::run(*ProcessRunner::ffmpegPath(), ProbingVideoEncoderSelector::testEncodeArguments(profile));
        EXPECT_EQ(result.exitCode, 0) << profile.encoderName.toStdString();
    }
}

} // namespace

// A source's text subtitles go along on every plan that writes the file
// anew: copied into Matroska, as MP4's and MOV's own text track there, for a
// remux of the picked streams as for a compression (and a file within its
// size cap is such a remux).
TEST_F(FFmpegEngineRun, TextSubtitlesGoWhereverTheContainerHoldsThem)
{
    const QString cues = path(QStringLiteral("cues.srt"));
    testsupport::writeFile(cues, "1\n00:00:00,200 --> 00:00:00,800\nhello\n\n");
    const QString source = path(QStringLiteral("talk.mkv"));
    // The maps put the picture at 0, the sound at 1 and the subtitles at 2, the indices that the
    // remux below picks.
    testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=1", "-f", "lavfi", "-i",
                                   "sine=duration=1", "-i", cues, "-map", "0:v", "-map", "1:a", "-map", "2:s", "-c:v",
                                   "libx264", "-preset", "ultrafast", "-c:a", "aac", "-c:s", "srt", "-shortest", source});
    FFmpegTranscodeEngine engine(FFmpegTranscodeEngine::Tools::application(),
                                 std::make_shared<SoftwareVideoEncoderSelector>());
    struct Case {
        // MP4 and MOV get their own text format, so there the track is converted, while Matroska
        // takes the SRT track as it is.
        const char *container;
        const char *subtitleCodec;
    } cases[] = {{"mp4", "mov_text"}, {"mov", "mov_text"}, {"mkv", "subrip"}};
    for (const Case &c : cases) {
        const QString container = QString::fromLatin1(c.container);
        SCOPED_TRACE(c.container);
        const QString remuxed = path(QStringLiteral("remuxed.") + container);
        const TranscodeResult remux =
            waitFor(engine.remux(fileUrl(source), fileUrl(remuxed), {0, 1, 2}, std::nullopt, false, {}, {}));
        // The failure is dereferenced only in the message, which gtest evaluates just when the
        // assertion fails, so a successful result without a failure is not touched.
        ASSERT_TRUE(remux.succeeded()) << remux.failure->localizedDescription().toStdString();
        EXPECT_EQ(streamEntry(remuxed, QStringLiteral("s:0"), QStringLiteral("codec_name")), QString::fromLatin1(c.subtitleCodec));
        // All picked streams have a place in these containers, so the result must not carry a
        // notice.
        EXPECT_TRUE(remux.notice.isEmpty()) << remux.notice.text().toStdString();

        const QString compressed = path(QStringLiteral("compressed.") + container);
        // The last argument is the size cap. A one-second clip of 64x48 is far below it, so this
        // compression takes the remux route, and the subtitles have to come along there too.
        const TranscodeResult compress = waitFor(engine.compress(fileUrl(source), fileUrl(compressed), 200, std::nullopt,
                                                                 VideoEncoder::h264, false, {}, {}, 10'000'000));
        ASSERT_TRUE(compress.succeeded()) << compress.failure->localizedDescription().toStdString();
        EXPECT_EQ(streamEntry(compressed, QStringLiteral("s:0"), QStringLiteral("codec_name")),
                  QString::fromLatin1(c.subtitleCodec));
    }
}
