// Cut exports run for real: ffmpeg on clips made at test time.
#include "TranscodeTestSandbox.h"

#include "TestSupport.h"
#include "services/OutputCommit.h"
#include "services/ProcessRunner.h"
#include "transcode/common/ReplaceableDestinations.h"
#include "transcode/export/CompositionBuildError.h"
#include "transcode/export/EditExportSession.h"
#include "transcode/burn/SubtitleBurnError.h"
#include "media/TranscodeError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSize>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

using transcodetest::probe;
using transcodetest::streamEntry;

using transcodetest::fileUrl;

// The static folder is created on the first call and then stays the same, so a clip made for one
// step is found again by the next.
QString fixtures()
{
    static const QString folder = transcodetest::makeScratchFolder(QStringLiteral("edit-export-fixtures"));
    return folder;
}

// Encodes a generated picture and a 440 Hz tone of equal length. `video` must be a lavfi source
// that already has options, because ":duration=" is appended to it. The file: prefix keeps ffmpeg
// from reading a path as a protocol or an option.
void makeClip(const QString &path, const QString &video, double seconds)
{
    const QString duration = QString::number(seconds);
    testsupport::makeMediaFixture(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         video + QStringLiteral(":duration=") + duration, QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=") + duration, QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
         QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"),
         QStringLiteral("file:") + path});
}

// A clip made on first use (each test runs in a process of its own under
// CTest, so only what a test needs is made).
QString fixture(const QString &name)
{
    const QString path = fixtures() + QLatin1Char('/') + name;
    if (QFileInfo::exists(path))
        return path;
    if (name == u"five.mp4") {
        makeClip(path, QStringLiteral("testsrc2=size=320x240:rate=25"), 5);
    } else if (name == u"black.mp4") {
        makeClip(path, QStringLiteral("color=c=black:size=320x240:rate=25"), 3);
    } else if (name == u"hd.mp4") {
        makeClip(path, QStringLiteral("testsrc2=size=1920x1080:rate=25"), 1);
    } else if (name == u"ntsc.mp4") {
        makeClip(path, QStringLiteral("testsrc2=size=320x240:rate=30000/1001"), 2);
    } else if (name == u"long.mp4") {
        makeClip(path, QStringLiteral("testsrc2=size=1280x720:rate=25"), 6);
    } else if (name == u"rotated.mp4") {
        // A phone clip: stored landscape, shown turned a quarter.
        const QString stored = fixtures() + QStringLiteral("/stored-landscape.mp4");
        makeClip(stored, QStringLiteral("color=c=black:size=320x240:rate=25"), 2);
        testsupport::makeMediaFixture({QStringLiteral("-i"), QStringLiteral("file:") + stored, QStringLiteral("-c"),
                                       QStringLiteral("copy"), QStringLiteral("-metadata:s:v:0"),
                                       QStringLiteral("rotate=90"), QStringLiteral("file:") + path});
    } else if (name == u"one-keyframe.ts") {
        // A transport stream whose only keyframe is its first picture: a
        // seek before the input lands past it and decodes no picture.
        testsupport::makeMediaFixture(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc2=size=320x240:rate=25:duration=6"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=6"), QStringLiteral("-c:v"),
             QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-g"),
             QStringLiteral("1000"), QStringLiteral("-x264-params"), QStringLiteral("keyint=1000:scenecut=0"),
             QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
             QStringLiteral("-shortest"), QStringLiteral("-f"), QStringLiteral("mpegts"),
             QStringLiteral("file:") + path});
    } else if (name == u"late-picture.mp4") {
        // The picture starts a second after the sound, as in a recording
        // whose camera started late.
        const QString both = fixtures() + QStringLiteral("/both-at-zero.mp4");
        // The same clip is opened twice below: the first input is shifted by one second and gives
        // the picture, the second is not shifted and gives the sound. Copying the streams keeps
        // the encoded data as it is.
        makeClip(both, QStringLiteral("testsrc2=size=320x240:rate=25"), 7);
        testsupport::makeMediaFixture({QStringLiteral("-itsoffset"), QStringLiteral("1.0"), QStringLiteral("-i"),
                                       QStringLiteral("file:") + both, QStringLiteral("-i"),
                                       QStringLiteral("file:") + both, QStringLiteral("-map"), QStringLiteral("0:v"),
                                       QStringLiteral("-map"), QStringLiteral("1:a"), QStringLiteral("-c"),
                                       QStringLiteral("copy"), QStringLiteral("file:") + path});
    } else if (name.startsWith(u"marked-late-picture.")) {
        // Marks to measure sync by: the picture flashes white and the sound
        // beeps together at 1.6 s and 5.6 s of the file, while the picture
        // itself only starts at 1.0 s (the sound at 0). The same in each
        // container: the extension names it.
        const QString picture = fixtures() + QStringLiteral("/marked-picture.mkv");
        // The picture and sound files are shared by the containers, so every variant carries the
        // same encoded marks and a difference between them comes from the container.
        const QString sound = fixtures() + QStringLiteral("/marked-sound.mka");
        if (!QFileInfo::exists(picture))
            testsupport::makeMediaFixture(
                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("color=c=black:size=160x120:rate=25:duration=7,drawbox=x=0:y=0:w=iw:h=ih:"
                                "color=white:t=fill:enable='between(t,0.6,0.79)+between(t,4.6,4.79)'"),
                 QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                 QStringLiteral("ultrafast"), QStringLiteral("-g"), QStringLiteral("25"), QStringLiteral("-pix_fmt"),
                 QStringLiteral("yuv420p"), QStringLiteral("file:") + picture});
        if (!QFileInfo::exists(sound))
            testsupport::makeMediaFixture(
                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("sine=frequency=1000:duration=8,"
                                "volume=volume='between(t,1.6,1.8)+between(t,5.6,5.8)':eval=frame"),
                 QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("file:") + sound});
        // The shift of one second moves the flashes from 0.6 and 4.6 s to 1.6 and 5.6 s, onto the
        // beeps. It also makes the 7 s picture end at 8 s, together with the sound.
        testsupport::makeMediaFixture({QStringLiteral("-itsoffset"), QStringLiteral("1.0"), QStringLiteral("-i"),
                                       QStringLiteral("file:") + picture, QStringLiteral("-i"),
                                       QStringLiteral("file:") + sound, QStringLiteral("-map"), QStringLiteral("0:v"),
                                       QStringLiteral("-map"), QStringLiteral("1:a"), QStringLiteral("-c"),
                                       QStringLiteral("copy"), QStringLiteral("file:") + path});
    } else if (name.startsWith(u"short-picture.") || name.startsWith(u"short-sound.")) {
        // One stream stops at 3 s while the other goes on to 6 s, as when a
        // camera stopped before its microphone (or the other way round).
        // The extension names the container.
        const bool pictureShort = name.startsWith(u"short-picture.");
        // There is no -shortest here, unlike in makeClip, since it would cut the longer stream
        // down to 3 s and leave nothing to test.
        testsupport::makeMediaFixture(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc2=size=320x240:rate=25:duration=") + (pictureShort ? u"3"_qs : u"6"_qs),
             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("sine=frequency=440:duration=") + (pictureShort ? u"6"_qs : u"3"_qs),
             QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
             QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
             QStringLiteral("file:") + path});
    } else if (name == u"audio.m4a") {
        testsupport::makeMediaFixture({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                       QStringLiteral("sine=frequency=440:duration=2"), QStringLiteral("-c:a"),
                                       QStringLiteral("aac"), QStringLiteral("file:") + path});
    } else {
        // An unknown name fails the test but still returns a path, so the export that follows
        // fails as well on a file that was never made.
        ADD_FAILURE() << "no such fixture: " << name.toStdString();
    }
    return path;
}

// Software encoders are fixed so that results do not depend on the graphics hardware of the
// machine. The ffmpeg tools are those the application itself would use.
EditExportEnvironment softwareEnvironment()
{
    EditExportEnvironment environment;
    environment.tools = FFmpegTranscodeEngine::Tools::application();
    environment.encoders = std::make_shared<SoftwareVideoEncoderSelector>();
    return environment;
}

// Asks for the container's length, not that of one stream. Output that is not a number becomes 0.
double durationOf(const QString &path)
{
    return probe(path, {QStringLiteral("-show_entries"), QStringLiteral("format=duration"), QStringLiteral("-of"),
                        QStringLiteral("default=noprint_wrappers=1:nokey=1")})
        .toDouble();
}

// These are the stored sides, before any rotation tag is applied, so a turned picture shows here
// only when its pixels were really turned. Anything but two values gives an invalid size.
QSize sizeOf(const QString &path)
{
    const QStringList sides = probe(path, {QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                                           QStringLiteral("-show_entries"), QStringLiteral("stream=width,height"),
                                           QStringLiteral("-of"), QStringLiteral("csv=p=0")})
                                  .split(QLatin1Char(','));
    return sides.size() == 2 ? QSize(sides[0].toInt(), sides[1].toInt()) : QSize();
}

// One grey frame at `seconds`, one byte a pixel.
QImage frameAt(const QString &path, double seconds)
{
    // The seek comes before the input, and ffmpeg decodes from the keyframe up to the wanted time,
    // so the frame is the one at `seconds` and not merely the nearest keyframe.
    const ProcessResult result = ProcessRunner::run(
        *ProcessRunner::ffmpegPath(),
        {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-ss"),
         QString::number(seconds), QStringLiteral("-i"), QStringLiteral("file:") + path, QStringLiteral("-frames:v"),
         QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
         QStringLiteral("gray"), QStringLiteral("-")});
    const QSize size = sizeOf(path);
    // One byte a pixel makes the expected size width times height. A time past the last picture
    // yields no bytes, and the result is a null image instead of a partly filled one.
    if (result.exitCode != 0 || result.standardOutput.size() != qsizetype(size.width()) * size.height())
        return {};
    QImage image(size, QImage::Format_Grayscale8);
    // Copied row by row because QImage pads each row to a multiple of four bytes, while the raw
    // output has no padding.
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(image.scanLine(y), result.standardOutput.constData() + qsizetype(y) * size.width(),
                    size_t(size.width()));
    return image;
}

// Pixels brighter than `level` in rows [top, bottom).
int brightPixels(const QImage &frame, int top, int bottom, int level = 200)
{
    // The rows are clamped to the frame, so a band may reach past its edge. A null image has no
    // rows and gives 0.
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, frame.height()); ++y) {
        const uchar *line = frame.constScanLine(y);
        for (int x = 0; x < frame.width(); ++x)
            count += line[x] > level ? 1 : 0;
    }
    return count;
}

// The loudest sample or the mean level in dB, as volumedetect reports them.
double volumeLevel(const QString &path, const QString &which)
{
    // volumedetect writes its figures to the log, so they are read from standard error and -v
    // error must not be given here. `which` is "mean" or "max", the beginning of the name in the
    // log line.
    const ProcessResult result = ProcessRunner::run(
        *ProcessRunner::ffmpegPath(),
        {QStringLiteral("-nostdin"), QStringLiteral("-i"), QStringLiteral("file:") + path, QStringLiteral("-map"),
         QStringLiteral("0:a:0"), QStringLiteral("-af"), QStringLiteral("volumedetect"), QStringLiteral("-f"),
         QStringLiteral("null"), QStringLiteral("-")});
    const QRegularExpression pattern(which + QStringLiteral(R"(_volume: (-?[0-9.]+) dB)"));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(result.standardError));
    // 1000 stands for no figure found, for instance because the file has no sound stream. Real
    // levels lie far below it, so a caller can test for it.
    return match.hasMatch() ? match.captured(1).toDouble() : 1000;
}

// How many frames the first picture stream holds.
int pictureFrames(const QString &path)
{
    // Counts packets without decoding them, which is quicker than videoFrames() but also counts a
    // packet that would not decode.
    return probe(path, {QStringLiteral("-count_packets"), QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                        QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_packets"), QStringLiteral("-of"),
                        QStringLiteral("csv=p=0")})
        .toInt();
}

// Where each stream starts and where the picture turns white and the sound
// turns loud, in seconds from the file's start: each stream's own marks,
// read from its timestamps and samples, so a picture slid onto its sound
// shows.
struct Marks {
    // Length of the container as ffprobe reports it.
    double duration = 0;
    // -1 means no such stream was found. Real starts are counted from the file's start.
    double pictureStart = -1;
    double soundStart = -1;
    // One time for each change from dark to white, not one for each white picture.
    QList<double> picture;
    QList<double> sound;
};

// Takes the timestamps from ffprobe and the contents from one ffmpeg run, then matches the two by
// position. `scratch` is a folder for the raw sound, which is deleted again before returning.
Marks marksOf(const QString &path, const QString &scratch)
{
    Marks marks;
    const QJsonObject report =
        QJsonDocument::fromJson(probe(path, {QStringLiteral("-show_entries"),
                                             QStringLiteral("format=start_time,duration:stream=codec_type,start_time:"
                                                            "frame=media_type,pts_time"),
                                             QStringLiteral("-of"), QStringLiteral("json")})
                                    .toUtf8())
            .object();
    // Some containers do not start at zero, a transport stream above all, so this start is
    // subtracted from each timestamp to make the containers comparable.
    const double fileStart = report.value(u"format").toObject().value(u"start_time").toString().toDouble();
    marks.duration = report.value(u"format").toObject().value(u"duration").toString().toDouble();
    for (const QJsonValue &stream : report.value(u"streams").toArray()) {
        const double start = stream.toObject().value(u"start_time").toString().toDouble() - fileStart;
        const QString type = stream.toObject().value(u"codec_type").toString();
        // The negative default doubles as "not seen yet", so the first stream of each kind sets
        // the value.
        if (type == u"video" && marks.pictureStart < 0)
            marks.pictureStart = start;
        else if (type == u"audio" && marks.soundStart < 0)
            marks.soundStart = start;
    }
    // Presentation times of the pictures in output order; entry i belongs to the i-th decoded
    // picture below.
    QList<double> times;
    for (const QJsonValue &frame : report.value(u"frames").toArray()) {
        if (frame.toObject().value(u"media_type").toString() == u"video")
            times << frame.toObject().value(u"pts_time").toString().toDouble() - fileStart;
    }

    // Every picture as 8x8 grey, and the sound as 8 kHz mono, in one run.
    const QString soundFile = scratch + QStringLiteral("/marks-sound.raw");
    // passthrough keeps ffmpeg from doubling or dropping pictures to even out the rate. Without it
    // the i-th picture would no longer belong to the i-th timestamp.
    const ProcessResult decoded = ProcessRunner::run(
        *ProcessRunner::ffmpegPath(),
        {QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"),
         QStringLiteral("-i"), QStringLiteral("file:") + path, QStringLiteral("-map"), QStringLiteral("0:v:0"),
         QStringLiteral("-fps_mode"), QStringLiteral("passthrough"), QStringLiteral("-vf"),
         QStringLiteral("scale=8:8,format=gray"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
         QStringLiteral("pipe:1"), QStringLiteral("-map"), QStringLiteral("0:a:0"), QStringLiteral("-ac"),
         QStringLiteral("1"), QStringLiteral("-ar"), QStringLiteral("8000"), QStringLiteral("-f"),
         QStringLiteral("s16le"), QStringLiteral("file:") + soundFile});
    EXPECT_EQ(decoded.exitCode, 0);
    const QByteArray &pictures = decoded.standardOutput;
    // A picture is 8 x 8 pixels at one byte each, hence 64 bytes.
    const qsizetype frames = pictures.size() / 64;
    EXPECT_EQ(frames, times.size()) << "every frame decoded once";
    bool white = false;
    // Bounded by the shorter of the two lists, because the check above reports a mismatch without
    // stopping.
    for (qsizetype i = 0; i < std::min<qsizetype>(frames, times.size()); ++i) {
        int sum = 0;
        for (int b = 0; b < 64; ++b)
            sum += uchar(pictures.at(i * 64 + b));
        // The mean of the 64 pixels decides between dark and white. Only the step from dark to
        // white adds a mark, so a flash lasting several pictures counts once.
        const bool now = sum / 64 > 128;
        if (now && !white)
            marks.picture << times.at(i);
        white = now;
    }

    const QByteArray sound = testsupport::readFile(soundFile);
    const auto *samples = reinterpret_cast<const qint16 *>(sound.constData());
    // Starts one second before the first sample, so that a sound already loud at sample 0 still
    // counts as following quiet.
    qsizetype lastLoud = -8000;
    for (qsizetype i = 0; i < sound.size() / 2; ++i) {
        // ffmpeg's sine source has an eighth of full scale, about 4096 at its peak, so 3000 is
        // passed in each swing of the tone but not by faint coding noise. The samples near its
        // zero crossings are skipped too, but those gaps are a few samples long and stay far below
        // the 800 that end a beep.
        if (std::abs(int(samples[i])) < 3000)
            continue;
        if (i - lastLoud > 800) // a tenth of a second of quiet before it
            marks.sound << marks.soundStart + double(i) / 8000;
        lastLoud = i;
    }
    QFile::remove(soundFile);
    return marks;
}

// Collects what an export reports while it runs. The members are locked or atomic because the
// callbacks may come from another thread than the one the test waits in.
struct Observer {
    std::mutex mutex;
    std::shared_ptr<TranscodeControlHandle> handle;
    std::atomic<int> reports{0};
    std::atomic<double> largest{0};
    // Must be set before the export starts, as it is read without the lock.
    std::function<void(TranscodeControlHandle &)> onHandleArrived;

    // The returned callback captures this object, so the observer has to live until the export has
    // ended. The same goes for onProgress().
    EditExportHandleCallback onHandle()
    {
        return [this](std::shared_ptr<TranscodeControlHandle> given) {
            // The hook runs before the handle is stored. A test that sees a handle in
            // currentHandle() therefore knows that its pause or cancel has already been given. It
            // also runs outside the lock, so it may itself call currentHandle().
            if (onHandleArrived)
                onHandleArrived(*given);
            std::lock_guard lock(mutex);
            handle = std::move(given);
        };
    }
    EditExportProgressCallback onProgress()
    {
        return [this](double seconds, std::optional<double> speed) {
            // These exports report a position only; a speed would be unexpected here.
            EXPECT_FALSE(speed.has_value());
            // Keeps the furthest position seen, so a later, smaller report cannot hide one that
            // ran past the end.
            if (seconds > largest)
                largest = seconds;
            ++reports;
        };
    }
    // Hands out a copy of the shared pointer, so the handle stays valid after the lock is
    // released.
    std::shared_ptr<TranscodeControlHandle> currentHandle()
    {
        std::lock_guard lock(mutex);
        return handle;
    }
};

// Runs the export; returns the error description, empty on success.
QString exportPlan(const QString &source, const QString &destination, const EditExportPlan &plan,
                   Observer *observer = nullptr, bool optimizeForStreaming = false,
                   const EditExportEnvironment &environment = softwareEnvironment())
{
    // Serves when the caller has no interest in the reports. It lives until the wait below is
    // over, as the callbacks refer to it.
    Observer local;
    Observer &used = observer ? *observer : local;
    QFuture<void> future = EditExportSession::exportEditPlan(fileUrl(source), fileUrl(destination), plan,
                                                             optimizeForStreaming, used.onHandle(), used.onProgress(),
                                                             environment);
    try {
        // The wait rethrows what the export threw. Turning it into the text a user would see lets
        // a test compare one string for success and failure alike.
        future.waitForFinished();
    } catch (...) {
        return EditExportSession::errorMessage(std::current_exception()).text();
    }
    return {};
}

// Leaves subtitleBurn unset, which selects the plain cutting route.
EditExportPlan cut(QList<EditExportPlan::Range> ranges)
{
    EditExportPlan plan;
    plan.keptRanges = std::move(ranges);
    return plan;
}

// Sets subtitleBurn even when `cues` is empty, and that alone selects the burn route.
EditExportPlan burn(QList<EditExportPlan::Range> ranges, TimedTexts cues)
{
    EditExportPlan plan = cut(std::move(ranges));
    SubtitleBurnPlan burnPlan;
    burnPlan.cues = std::move(cues);
    plan.subtitleBurn = burnPlan;
    return plan;
}

// Exports go into a scratch folder of their own, apart from the fixtures, so listing that folder
// shows exactly what an export left behind.
class EditExportRunTest : public transcodetest::FFmpegScratchTest {
protected:
    QString output(const QString &name) const { return path(name); }
};

// Keeps 2 s and 1 s, so the result should last 3 s. The tolerance of 0.05 s leaves room for AAC
// frames, which do not end exactly where a picture does.
TEST_F(EditExportRunTest, KeptRangesGiveTheirTotalLengthWithProgress)
{
    Observer observer;
    const QString destination = output(QStringLiteral("cut.mp4"));
    ASSERT_EQ(exportPlan(fixture("five.mp4"), destination, cut({{0, 2}, {3, 4}}), &observer), QString());
    EXPECT_NEAR(durationOf(destination), 3.0, 0.05);
    EXPECT_EQ(streamEntry(destination, QStringLiteral("v:0"), QStringLiteral("codec_name")), QStringLiteral("h264"));
    EXPECT_EQ(streamEntry(destination, QStringLiteral("a:0"), QStringLiteral("codec_name")), QStringLiteral("aac"));
    EXPECT_GT(observer.reports.load(), 0);
    EXPECT_LE(observer.largest.load(), 3.0) << "progress never passes the cut's length";
    EXPECT_EQ(transcodetest::filesUnder(folder), QStringList{QStringLiteral("cut.mp4")}) << "no partial left";
}

TEST_F(EditExportRunTest, OutOfOrderAndOverlappingRangesPlayInTheGivenOrder)
{
    const QString destination = output(QStringLiteral("reordered.mp4"));
    // The stretch from 0.5 to 1 s lies in two ranges and is played twice. Merging the overlap
    // would give 2.5 s instead of 3.
    ASSERT_EQ(exportPlan(fixture("five.mp4"), destination, cut({{3, 4}, {0, 1}, {0.5, 1.5}})), QString());
    EXPECT_NEAR(durationOf(destination), 3.0, 0.05);
}

TEST_F(EditExportRunTest, MuteGivesSilenceAndVolumeChangesLoudness)
{
    const QString source = fixture("five.mp4");
    const double original = volumeLevel(source, QStringLiteral("mean"));
    // volumeLevel gives 1000 when it finds no figure, so this also makes sure that the source was
    // measured before anything is compared with it.
    ASSERT_LT(original, 0);

    // Both settings are given at once: muting must win over the volume of 0.7.
    EditExportPlan muted = cut({{0, 2}});
    muted.isMuted = true;
    muted.volume = 0.7;
    const QString silent = output(QStringLiteral("muted.mp4"));
    ASSERT_EQ(exportPlan(source, silent, muted), QString());
    // Digital silence has no level of its own; volumedetect reports about -91 dB for 16-bit
    // samples that are all zero.
    EXPECT_LE(volumeLevel(silent, QStringLiteral("max")), -90.0);

    EditExportPlan quieter = cut({{0, 2}});
    quieter.volume = 0.5;
    const QString half = output(QStringLiteral("half.mp4"));
    ASSERT_EQ(exportPlan(source, half, quieter), QString());
    // Halving the amplitude lowers the level by 20 * log10(2), about 6 dB. The tolerance takes up
    // what the second AAC encode changes.
    EXPECT_NEAR(volumeLevel(half, QStringLiteral("mean")), original - 6.0, 1.0);
}

TEST_F(EditExportRunTest, BurnedCueShowsOnlyDuringItsTime)
{
    const QString destination = output(QStringLiteral("burned.mp4"));
    ASSERT_EQ(exportPlan(fixture("black.mp4"), destination,
                         burn({{0, 3}}, {{0.5, 1.5, QStringLiteral("白色字幕 White")}})),
              QString());
    // 1.0 s lies inside the cue's 0.5 to 1.5 s, while 2.5 s and 0.2 s lie after and before it. The
    // source is plain black, so a bright pixel can only come from the cue.
    const QImage during = frameAt(destination, 1.0);
    const QImage after = frameAt(destination, 2.5);
    ASSERT_FALSE(during.isNull());
    ASSERT_FALSE(after.isNull());
    EXPECT_GT(brightPixels(during, 180, 240), 50) << "white text in the bottom band";
    EXPECT_EQ(brightPixels(during, 0, 180), 0) << "nothing above the band";
    EXPECT_EQ(brightPixels(after, 0, 240), 0);
    EXPECT_EQ(brightPixels(frameAt(destination, 0.2), 0, 240), 0);
}

// Cues timed past the video (a document for a longer recording) end with
// it: the burned file is as long as the picture and sound, also when the
// kept range itself reaches past them.
TEST_F(EditExportRunTest, BurnedCuesEndWithTheVideo)
{
    // The first cue begins inside the 3 s clip and runs far past it; the second begins after the
    // clip is over and must not lengthen it.
    const TimedTexts cues{{2.0, 5000.0, QStringLiteral("跑出画面 Past")}, {60.0, 70.0, QStringLiteral("之后 Later")}};
    // The second range asks for 100 s of a 3 s file, so the length has to come from what the
    // streams hold and not from the plan.
    for (const QList<EditExportPlan::Range> &ranges :
         {QList<EditExportPlan::Range>{{0, 3}}, QList<EditExportPlan::Range>{{0, 100}}}) {
        SCOPED_TRACE(ranges.constFirst().end);
        const QString destination = output(QStringLiteral("burned-past.mkv"));
        QFile::remove(destination); // each case writes a new file
        ASSERT_EQ(exportPlan(fixture("black.mp4"), destination, burn(ranges, cues)), QString());
        EXPECT_NEAR(durationOf(destination), 3.0, 0.15);
        // 3 s at 25 pictures a second.
        EXPECT_NEAR(pictureFrames(destination), 75, 3);
        // 2.8 s is near the end of the file and inside the first cue, so the cue must not stop
        // early when its end is cut.
        EXPECT_GT(brightPixels(frameAt(destination, 2.8), 180, 240), 50) << "the running cue to the end";
    }
}

TEST_F(EditExportRunTest, BurningLeavesThePictureAroundTheCuesAlone)
{
    // The cue band is cut out, drawn on and stacked back: what lies above
    // and below it must come out as it would without cues.
    const QString withCue = output(QStringLiteral("with-cue.mp4"));
    const QString without = output(QStringLiteral("without.mp4"));
    EditExportPlan plan = burn({{0, 2}}, {{0, 2, QStringLiteral("字幕在中间")}});
    // Moves the cue up towards the middle, so that there is untouched picture both above and below
    // it to compare.
    plan.subtitleBurn->verticalPosition = 0.4;
    ASSERT_EQ(exportPlan(fixture("five.mp4"), withCue, plan), QString());
    // Only the cues are removed. The second export still takes the burn route, so the two files
    // differ by the drawn text and not by the route.
    plan.subtitleBurn->cues.clear();
    ASSERT_EQ(exportPlan(fixture("five.mp4"), without, plan), QString());
    const QImage a = frameAt(withCue, 1.0);
    const QImage b = frameAt(without, 1.0);
    ASSERT_EQ(a.size(), QSize(320, 240));
    ASSERT_EQ(b.size(), a.size());
    // Mean difference in grey level per pixel over rows [top, bottom). It is not required to be
    // zero, because a lossy encoder spends its bits differently once a cue is in the picture.
    auto meanDifference = [&](int top, int bottom) {
        double total = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < a.width(); ++x)
                total += std::abs(int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x]));
        return total / (double(bottom - top) * a.width());
    };
    EXPECT_LT(meanDifference(0, 100), 2.0) << "above the cue";
    EXPECT_LT(meanDifference(150, 240), 2.0) << "below the cue";
    EXPECT_GT(meanDifference(100, 144), 4.0) << "the cue itself";
}

TEST_F(EditExportRunTest, BurnedCuesFollowTheCut)
{
    // The cue lies in source 3.2–3.8 s; after removing 1–3 s it shows at 1.2–1.8 s.
    const QString destination = output(QStringLiteral("burned-cut.mp4"));
    // The empty range {3, 3} is dropped, which leaves 1 s and the last 0.1 s of the clip, 1.1 s in
    // all.
    ASSERT_EQ(exportPlan(fixture("black.mp4"), destination,
                         burn({{0, 1}, {3, 3}, {2.9, 3}}, {{0.2, 0.4, QStringLiteral("甲")}})),
              QString());
    EXPECT_NEAR(durationOf(destination), 1.1, 0.05);
    EXPECT_GT(brightPixels(frameAt(destination, 0.3), 150, 240), 10);
    // 1.05 s falls into the second kept range, long after the cue ended at 0.4 s.
    EXPECT_EQ(brightPixels(frameAt(destination, 1.05), 0, 240), 0);
}

TEST_F(EditExportRunTest, ARangeBeforeTheFirstPictureExportsWhatItHolds)
{
    const QString source = fixture("late-picture.mp4");
    // Each range keeps 2 s, so both files should last 4 s. Only the first range begins before the
    // picture, which starts at 1.0 s.
    const EditExportPlan plan =
        burn({{0.5, 2.5}, {3.5, 5.5}}, {{0.6, 1.4, QStringLiteral("甲")}, {3.6, 4.4, QStringLiteral("乙")}});
    const QString direct = output(QStringLiteral("direct.mp4"));
    ASSERT_EQ(exportPlan(source, direct, plan), QString());
    const QString queued = output(QStringLiteral("queued.mp4"));
    // The queue takes its own entry point, so the same plan is run through it as well. It returns
    // a result object, and the default environment decides about the encoder there.
    const TranscodeResult result = EditExportSession::exportEditPlanForQueue({fileUrl(source), false}, fileUrl(queued),
                                                                             plan, false, {}, {})
                                       .result();
    ASSERT_TRUE(result.succeeded()) << result.failure->localizedDescription().toStdString();
    for (const QString &written : {direct, queued}) {
        SCOPED_TRACE(written.toStdString());
        // Both ranges whole: the first one's picture is black until the
        // first picture at 1.0 s, under the sound that was there.
        EXPECT_NEAR(durationOf(written), 4.0, 0.15);
        // (Rows above the cue band.)
        EXPECT_EQ(brightPixels(frameAt(written, 0.2), 0, 120, 40), 0);
        // 0.8 s of the output is 1.3 s of the source, where the picture has begun; 0.2 s is source
        // 0.7 s, still before it. The low level of 40 counts even dim parts of the test pattern as
        // picture.
        EXPECT_GT(brightPixels(frameAt(written, 0.8), 0, 120, 40), 1000);
    }
}

// Picture and sound keep their source times whatever the container and
// whether a range reaches before the first picture; a range wholly before
// it still exports, with a black picture over its sound.
TEST_F(EditExportRunTest, APictureStartingAfterItsSoundStaysInSyncInEveryContainer)
{
    struct Case {
        const char *name;
        QList<EditExportPlan::Range> ranges;
        QList<double> marks; // where the marks fall in the output
    };
    // A mark at source time t lands at t minus the range's start plus the length kept before it.
    // With {0, 3} and {5, 7} the second mark falls at 5.6 - 5 + 3 = 3.6 s. With {3.5, 5.5} the
    // mark at 5.6 s is just outside, so one mark remains, at 1.6 - 0.5 = 1.1 s. The fixture has a
    // keyframe every 25 pictures, so 1.5 s lies between two of them.
    const QList<Case> cases{
        {"the start, picture a second in", {{0, 3}}, {1.6}},
        {"two ranges, the first before the picture", {{0, 3}, {5, 7}}, {1.6, 3.6}},
        {"ranges that start between sound and picture", {{0.5, 2.5}, {3.5, 5.5}}, {1.1}},
        {"a seek into a group of pictures", {{1.5, 3}}, {0.1}},
    };
    for (const QString &container : {QStringLiteral("mp4"), QStringLiteral("mkv"), QStringLiteral("ts")}) {
        const QString source = fixture(QStringLiteral("marked-late-picture.") + container);
        for (const Case &test : cases) {
            SCOPED_TRACE(container.toStdString() + ": " + test.name);
            const QString destination = output(QStringLiteral("synced.mp4"));
            QFile::remove(destination); // each case writes a new file
            ASSERT_EQ(exportPlan(source, destination, cut(test.ranges)), QString());
            const Marks marks = marksOf(destination, folder);
            double kept = 0;
            for (const EditExportPlan::Range &range : test.ranges)
                kept += range.end - range.start;
            EXPECT_NEAR(marks.duration, kept, 0.1);
            // Both streams must start together in the output, even where the source picture came
            // later: the gap is filled, not carried over as an offset.
            EXPECT_NEAR(marks.pictureStart, marks.soundStart, 0.05);
            // Checked with ASSERT because the loop below indexes both lists by the expected marks.
            // A wrong count would also mean a mark was lost or shown twice.
            ASSERT_EQ(marks.picture.size(), test.marks.size());
            ASSERT_EQ(marks.sound.size(), test.marks.size());
            for (qsizetype i = 0; i < test.marks.size(); ++i) {
                // 0.08 s is two pictures at 25 a second, far less than the one second by which
                // picture and sound would slip if the late start were lost.
                EXPECT_NEAR(marks.picture.at(i), test.marks.at(i), 0.08) << "picture mark " << i;
                EXPECT_NEAR(marks.sound.at(i), test.marks.at(i), 0.08) << "sound mark " << i;
            }
        }

        SCOPED_TRACE(container.toStdString() + ": only sound before the picture");
        // The range ends at 0.8 s, before the first picture at 1.0 s, so no source picture is
        // decoded for it and the pictures in the output have to be made. Both the cutting and the
        // burn route are tried.
        for (const EditExportPlan &plan : {cut({{0, 0.8}}), burn({{0, 0.8}}, {})}) {
            const QString destination = output(QStringLiteral("sound-only-stretch.mkv"));
            QFile::remove(destination); // each case writes a new file
            ASSERT_EQ(exportPlan(source, destination, plan), QString());
            EXPECT_NEAR(pictureFrames(destination), 20, 2) << "0.8 s of black at 25 fps";
            EXPECT_EQ(brightPixels(frameAt(destination, 0.4), 0, 120, 40), 0);
            EXPECT_NEAR(durationOf(destination), 0.8, 0.1);
        }
    }
}

// The other end of the same rule: a range after the picture's end shows
// black over its sound, one after the sound's end plays its picture over
// silence, in whatever container, and nothing is added past the end of
// both.
TEST_F(EditExportRunTest, ARangePastTheEndOfOneStreamIsFilledAsOneBeforeItsStartIs)
{
    struct Case {
        const char *name;
        // Fixture name without its extension, which the container loop adds.
        QString fixture;
        QList<EditExportPlan::Range> ranges;
        // Expected length, counted only up to where the longer stream ends.
        double duration;
        QList<double> pictureAt; // times where the test picture shows
        QList<double> blackAt;   // times where the picture is black
    };
    // In both fixtures one stream ends at 3 s and the other at 6 s. A range of 5 to 9 s therefore
    // holds 1 s, and 4 to 5 s followed by 1 to 2 s shows black first and the picture second.
    const QList<Case> cases{
        {"wholly after the picture", u"short-picture"_qs, {{4, 5}}, 1.0, {}, {0.1, 0.5, 0.9}},
        {"across the picture's end", u"short-picture"_qs, {{2, 4}}, 2.0, {0.5}, {1.5}},
        {"after the picture and then on it", u"short-picture"_qs, {{4, 5}, {1, 2}}, 2.0, {1.5}, {0.5}},
        // Up to where the sound ends, nothing after.
        {"past the end of both", u"short-picture"_qs, {{5, 9}}, 1.0, {}, {0.5}},
        {"wholly after the sound", u"short-sound"_qs, {{4, 5}}, 1.0, {0.5}, {}},
    };
    // Source container first, then the one written, so three kinds of input and three kinds of
    // output are covered in three runs.
    const QList<std::pair<QString, QString>> containers{{u"mp4"_qs, u"mov"_qs},
                                                         {u"mkv"_qs, u"mkv"_qs},
                                                         {u"ts"_qs, u"mp4"_qs}};
    for (const auto &[sourceContainer, destinationContainer] : containers) {
        for (const Case &test : cases) {
            const QString source = fixture(test.fixture + QLatin1Char('.') + sourceContainer);
            // The burn route shares the graph: one case of it is enough.
            const QList<bool> routes = &test == &cases.front() ? QList<bool>{false, true} : QList<bool>{false};
            for (const bool burned : routes) {
                SCOPED_TRACE(sourceContainer.toStdString() + " to " + destinationContainer.toStdString() + ", "
                             + test.name + (burned ? ", burned" : ""));
                const QString destination = output(QStringLiteral("filled.") + destinationContainer);
                QFile::remove(destination); // each case writes a new file
                const EditExportPlan plan = burned ? burn(test.ranges, {}) : cut(test.ranges);
                ASSERT_EQ(exportPlan(source, destination, plan), QString());
                EXPECT_NEAR(durationOf(destination), test.duration, 0.15);
                // A transport stream tells only an estimate of where its
                // sound ends (here 0.17 s early); the black goes that far.
                const double pictureEnd =
                    sourceContainer == u"ts" ? test.duration - 0.2 : test.duration;
                // For a one-second range from a transport stream this allows (1.0 - 0.2) * 25 - 3
                // = 17 pictures at least; the line below allows 25 + 3 = 28 at most. The other
                // containers must reach 22.
                EXPECT_GE(pictureFrames(destination), pictureEnd * 25 - 3);
                EXPECT_LE(pictureFrames(destination), test.duration * 25 + 3);
                // Any measured level will do, silence included: 1000 is what volumeLevel returns
                // when there is no sound stream to measure.
                EXPECT_LT(volumeLevel(destination, QStringLiteral("max")), 1000) << "a sound stream is there";
                for (double at : test.pictureAt)
                    EXPECT_GT(brightPixels(frameAt(destination, at), 0, 240, 40), 1000) << "at " << at;
                for (double at : test.blackAt)
                    EXPECT_EQ(brightPixels(frameAt(destination, at), 0, 240, 40), 0) << "at " << at;
            }
        }
    }
}

TEST_F(EditExportRunTest, TargetHeightScalesDown)
{
    const QString destination = output(QStringLiteral("720.mp4"));
    // Reduces 1920x1080 to a height of 720, and the width follows in proportion: 1920 * 720 / 1080
    // = 1280.
    EditExportPlan plan = burn({{0, 1}}, {{0, 1, QStringLiteral("高清")}});
    plan.subtitleBurn->targetHeight = 720;
    plan.subtitleBurn->videoBitrate = SubtitleExportBitrateOption::custom(2000);
    plan.subtitleBurn->audioBitrate = SubtitleExportBitrateOption::custom(96);
    ASSERT_EQ(exportPlan(fixture("hd.mp4"), destination, plan), QString());
    EXPECT_EQ(sizeOf(destination), QSize(1280, 720));
    // The option is given in kilobits and ffprobe reports bits. An AAC encoder only comes near its
    // target in one second of sound, hence the margin.
    EXPECT_NEAR(streamEntry(destination, QStringLiteral("a:0"), QStringLiteral("bit_rate")).toInt(), 96000, 6000);
}

TEST_F(EditExportRunTest, RotatedSourceExportsUprightOnBothRoutes)
{
    const QString plain = output(QStringLiteral("plain.mp4"));
    // The fixture is stored as 320x240 with a quarter turn to be applied on display. The export
    // has to turn the pixels, which gives 240x320.
    ASSERT_EQ(exportPlan(fixture("rotated.mp4"), plain, cut({{0, 2}})), QString());
    EXPECT_EQ(sizeOf(plain), QSize(240, 320));
    // If the tag survived next to the turned pixels, a player would turn the picture a second
    // time.
    EXPECT_EQ(probe(plain, {QStringLiteral("-show_entries"), QStringLiteral("stream_side_data=rotation"),
                            QStringLiteral("-of"), QStringLiteral("csv=p=0")}),
              QString())
        << "the picture itself is upright; no rotation is left to apply";

    const QString burned = output(QStringLiteral("burned.mp4"));
    ASSERT_EQ(exportPlan(fixture("rotated.mp4"), burned, burn({{0, 2}}, {{0, 2, QStringLiteral("竖屏字幕")}})),
              QString());
    EXPECT_EQ(sizeOf(burned), QSize(240, 320));
    // In the upright picture the last quarter is rows 240 to 320. A cue laid out for the stored
    // landscape size would land elsewhere.
    const QImage frame = frameAt(burned, 1.0);
    EXPECT_GT(brightPixels(frame, 240, 320), 20) << "the cue sits at the bottom of the upright picture";
    EXPECT_EQ(brightPixels(frame, 0, 240), 0);
}

TEST_F(EditExportRunTest, FrameRateStaysExact)
{
    const QString plain = output(QStringLiteral("plain.mp4"));
    // The cut starts and ends between pictures of this rate, yet the rate must come out as the
    // same fraction and not as a rounded 29.97.
    ASSERT_EQ(exportPlan(fixture("ntsc.mp4"), plain, cut({{0.5, 1.5}})), QString());
    EXPECT_EQ(streamEntry(plain, QStringLiteral("v:0"), QStringLiteral("r_frame_rate")), QStringLiteral("30000/1001"));

    const QString burned = output(QStringLiteral("burned.mov"));
    ASSERT_EQ(exportPlan(fixture("ntsc.mp4"), burned, burn({{0, 2}}, {{0, 1, QStringLiteral("帧率")}})), QString());
    EXPECT_EQ(streamEntry(burned, QStringLiteral("v:0"), QStringLiteral("r_frame_rate")), QStringLiteral("30000/1001"));
    // The average is computed from the number of pictures and their length, so it would show one
    // picture too many or too few even when the nominal rate is right.
    EXPECT_EQ(streamEntry(burned, QStringLiteral("v:0"), QStringLiteral("avg_frame_rate")),
              QStringLiteral("30000/1001"));
}

// Decodes the stream and counts the pictures that come out, where pictureFrames() only counts
// packets.
int videoFrames(const QString &path)
{
    return probe(path, {QStringLiteral("-count_frames"), QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                        QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_frames"), QStringLiteral("-of"),
                        QStringLiteral("csv=p=0")})
        .trimmed()
        .toInt();
}

TEST_F(EditExportRunTest, BurningKeepsTheSourceFrameCount)
{
    // A cue image that changes after the last picture but before the end of
    // the timeline once timed a frame of its own; a cue running to the end
    // must still be on the last picture.
    TimedTexts manyShort;
    // The last of the 16 cues runs from 4.5 to 4.78 s, inside the 5 s clip. The gaps of 0.02 s are
    // shorter than one picture at 25 a second, so the cue image changes between pictures again and
    // again.
    for (int i = 0; i < 16; ++i)
        manyShort.append({i * 0.3, i * 0.3 + 0.28, QStringLiteral("短句 %1").arg(i)});
    struct Case {
        const char *name;
        QString source;
        TimedTexts cues;
        // Set where the cue covers the last picture's time; only then is the end of the output
        // looked at.
        bool cueOnLastPicture;
    };
    // At 25 pictures a second the last one of the 3 s clip is at 2.96 s. A cue ending at 2.98 s
    // therefore changes the cue image after that picture and before the end at 3.0 s.
    const QList<Case> cases{
        {"cue ends between the last picture and the end", fixture("black.mp4"),
         {{0.5, 2.98, QStringLiteral("末尾之前")}}, false},
        {"cue runs to the end", fixture("black.mp4"), {{1.0, 3.0, QStringLiteral("到结尾")}}, true},
        {"cue runs past the end", fixture("black.mp4"), {{2.5, 9.0, QStringLiteral("超出结尾")}}, true},
        {"many short cues", fixture("five.mp4"), manyShort, false},
        {"29.97 frames a second", fixture("ntsc.mp4"), {{0.2, 1.99, QStringLiteral("帧率")}}, false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const int sourceFrames = videoFrames(test.source);
        ASSERT_GT(sourceFrames, 0);
        // The measured length is used as the range, so the plan keeps the whole file whatever
        // length the encoder gave the fixture.
        const double whole = durationOf(test.source);
        const QString destination = output(QStringLiteral("frames.mp4"));
        QFile::remove(destination); // each case writes a new file
        ASSERT_EQ(exportPlan(test.source, destination, burn({{0, whole}}, test.cues)), QString());
        EXPECT_EQ(videoFrames(destination), sourceFrames);
        if (test.cueOnLastPicture) {
            // One picture back from the end at 25 a second: 3.0 - 0.04 = 2.96 s, the time of the
            // last picture.
            const QImage last = frameAt(destination, whole - 0.04);
            ASSERT_FALSE(last.isNull());
            EXPECT_GT(brightPixels(last, 150, 240), 10) << "the cue is still drawn on the last picture";
        }
    }
}

TEST_F(EditExportRunTest, TheWholeFileKeepsItsOwnRateAndEveryPicture)
{
    // Kept whole, the file is encoded as it plays: no picture is dropped or
    // doubled to meet a rate, on either route, with or without a mix.
    const QString source = fixture("ntsc.mp4");
    const double whole = durationOf(source);
    const int sourceFrames = videoFrames(source);
    ASSERT_GT(sourceFrames, 0);
    // Muting needs a filter on the sound, so this case has a filter graph although nothing is cut.
    EditExportPlan muted = cut({{0, whole}});
    muted.isMuted = true;
    struct Case {
        const char *name;
        EditExportPlan plan;
    };
    // The empty burn list differs from the plain case by its route only, and must not change the
    // rate or the number of pictures either.
    const QList<Case> cases{
        {"plain", cut({{0, whole}})},
        {"muted", muted},
        {"burned", burn({{0, whole}}, {{0.5, 1.5, QStringLiteral("整段")}})},
        {"burn list empty", burn({{0, whole}}, {})},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const QString destination = output(QStringLiteral("whole.mp4"));
        QFile::remove(destination); // each case writes a new file
        ASSERT_EQ(exportPlan(source, destination, test.plan), QString());
        // An exact count, since even one doubled or dropped picture would mean that the file was
        // laid on a new rate.
        EXPECT_EQ(videoFrames(destination), sourceFrames);
        EXPECT_EQ(streamEntry(destination, QStringLiteral("v:0"), QStringLiteral("r_frame_rate")),
                  QStringLiteral("30000/1001"));
        EXPECT_NEAR(durationOf(destination), whole, 0.05);
    }
}

// Encodes without loss, so what the filter graph drew is what decodes back.
class LosslessEncoderSelector final : public VideoEncoderSelector {
public:
    // Gives H.264 whichever codec is asked for. A quantizer of 0 makes libx264 lossless, and the
    // pixel format is fixed so that both exports compared below store the same samples.
    VideoEncoderProfile profile(VideoEncoder) override
    {
        VideoEncoderProfile profile;
        profile.encoderName = QStringLiteral("libx264");
        profile.encoderOptions = {QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-qp"),
                                  QStringLiteral("0"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
        return profile;
    }
};

// The checksum of every decoded picture, in order.
QStringList pictureChecksums(const QString &path)
{
    // framemd5 prints header lines that start with # and then one line per picture, with the
    // checksum as the last field. The timestamps in the other fields are left out, so only the
    // contents are compared.
    const ProcessResult result = ProcessRunner::run(
        *ProcessRunner::ffmpegPath(),
        {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
         QStringLiteral("file:") + path, QStringLiteral("-map"), QStringLiteral("0:v:0"), QStringLiteral("-f"),
         QStringLiteral("framemd5"), QStringLiteral("-")});
    QStringList checksums;
    for (const QString &line : QString::fromUtf8(result.standardOutput).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty())
            continue;
        checksums << line.section(QLatin1Char(','), -1).trimmed();
    }
    return checksums;
}

TEST_F(EditExportRunTest, TheWholeFileBurnsPictureForPictureAsACutOfItWould)
{
    // The whole file skips the cutting filters; every picture it gives,
    // cues and all, must be the one the cutting route draws from the same
    // source. A lossless encode lets the pictures be compared exactly.
    EditExportEnvironment lossless;
    lossless.tools = FFmpegTranscodeEngine::Tools::application();
    lossless.encoders = std::make_shared<LosslessEncoderSelector>();
    const QString source = fixture("five.mp4");
    const double whole = durationOf(source);
    const TimedTexts cues{{0.3, 1.6, QStringLiteral("第一句 First")}, {2.2, 4.0, QStringLiteral("第二句\nSecond")}};
    const QString wholeFile = output(QStringLiteral("whole.mp4"));
    const QString cutAtTwo = output(QStringLiteral("cut.mp4"));
    ASSERT_EQ(exportPlan(source, wholeFile, burn({{0, whole}}, cues), nullptr, false, lossless), QString());
    // Splitting at 2 s keeps every picture, but two ranges are not the whole source in one piece,
    // so this export goes through the cutting filters.
    ASSERT_EQ(exportPlan(source, cutAtTwo, burn({{0, 2}, {2, whole}}, cues), nullptr, false, lossless), QString());
    const QStringList expected = pictureChecksums(cutAtTwo);
    // Makes sure the cutting route lost no picture. Otherwise two equally short lists could match
    // and the comparison below would prove little.
    ASSERT_EQ(expected.size(), videoFrames(source));
    EXPECT_EQ(pictureChecksums(wholeFile), expected);
}

TEST_F(EditExportRunTest, ContainerFollowsTheDestinationName)
{
    // The upper-case extension is deliberate: .MOV has to be recognised like .mov.
    const QString mov = output(QStringLiteral("Clip.MOV"));
    const QString mkv = output(QStringLiteral("clip.mkv"));
    ASSERT_EQ(exportPlan(fixture("five.mp4"), mov, cut({{0, 1}})), QString());
    // This export sets optimizeForStreaming, and with it the .mkv name still gets an MPEG-4 file.
    // Without the flag the same extension gives Matroska, as ACutToAnMkvNameWritesMatroska checks.
    ASSERT_EQ(exportPlan(fixture("five.mp4"), mkv, cut({{0, 1}}), nullptr, true), QString());
    const QStringList brand{QStringLiteral("-show_entries"), QStringLiteral("format_tags=major_brand"),
                            QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1:nokey=1")};
    EXPECT_EQ(probe(mov, brand), QStringLiteral("qt"));
    EXPECT_EQ(probe(mkv, brand), QStringLiteral("isom")) << "every name but .mov gets an MPEG-4 file";
}

TEST_F(EditExportRunTest, FileNamesThatLookLikeSyntaxAreStillFiles)
{
    // Names that would mean something to a shell, to ffmpeg's option parser
    // or to its filter-graph syntax.
    const QString source = output(QStringLiteral("-i [0:v];split 'a',b:c.mp4"));
    ASSERT_TRUE(QFile::copy(fixture("five.mp4"), source));
    const QString destination = output(QStringLiteral("-y out[1];concat=n=2:v=1 $(x).mp4"));
    ASSERT_EQ(exportPlan(source, destination, burn({{0, 1}}, {{0, 1, QStringLiteral("'; drawtext=text=x")}})),
              QString());
    EXPECT_NEAR(durationOf(destination), 1.0, 0.05);
}

TEST_F(EditExportRunTest, RefusalsLeaveTheDestinationAlone)
{
    const QString source = output(QStringLiteral("source.mp4"));
    ASSERT_TRUE(QFile::copy(fixture("five.mp4"), source));
    const QByteArray sourceBytes = testsupport::readFile(source);
    // The path goes through /sub/.. and so is spelled differently from the source while naming the
    // same file. Comparing the strings alone would miss it and overwrite the source.
    EXPECT_EQ(exportPlan(source, folder + QStringLiteral("/sub/../source.mp4"), cut({{0, 1}})),
              QStringLiteral("输出路径不能和源文件相同，请选择另一个位置或文件名"));
    EXPECT_EQ(testsupport::readFile(source), sourceBytes);

    const QString existing = output(QStringLiteral("existing.mp4"));
    testsupport::writeFile(existing, "keep me");
    // Each refusal names a destination that already exists, so that its contents can prove
    // afterwards that nothing was written to it.
    EXPECT_EQ(exportPlan(source, existing, cut({{2, 2}})), QStringLiteral("剪辑后没有保留任何片段，无法导出"));
    // Burning needs a picture to draw on. A plain cut of the same audio file is allowed, as the
    // next test shows.
    EXPECT_EQ(exportPlan(fixture("audio.m4a"), existing, burn({{0, 1}}, {{0, 1, QStringLiteral("x")}})),
              QStringLiteral("该文件没有视频轨道，无法烧录字幕"));
    EXPECT_EQ(testsupport::readFile(existing), QByteArray("keep me"));
    // No further names means that no partial or temporary file was left next to the destination.
    EXPECT_EQ(transcodetest::filesUnder(folder),
              (QStringList{QStringLiteral("existing.mp4"), QStringLiteral("source.mp4")}));
}

TEST_F(EditExportRunTest, AudioOnlyCutAndEmptyBurnListStillExport)
{
    const QString audio = output(QStringLiteral("audio.m4a"));
    ASSERT_EQ(exportPlan(fixture("audio.m4a"), audio, cut({{0.5, 1.5}})), QString());
    EXPECT_NEAR(durationOf(audio), 1.0, 0.05);

    const QString noCues = output(QStringLiteral("no-cues.mp4"));
    EditExportPlan plan = burn({{0, 1}}, {});
    // A target height belongs to the burn plan alone, so a picture of 160x120, half of 320x240,
    // shows that the burn route was taken.
    plan.subtitleBurn->targetHeight = 120;
    ASSERT_EQ(exportPlan(fixture("five.mp4"), noCues, plan), QString());
    EXPECT_EQ(sizeOf(noCues), QSize(160, 120)) << "an empty cue list still takes the burn route";
}

// ffmpeg behind a stand-in that notes every launch.
EditExportEnvironment countingEnvironment(const QString &folder, const QString &marker)
{
    // The script adds a line to `marker` and then replaces itself with the real ffmpeg through
    // exec. The process started by the export thus becomes ffmpeg itself, and signals for pausing
    // or stopping reach it directly. Both paths stand in single quotes in the script and must not
    // contain one.
    const QString script = folder + QStringLiteral("/ffmpeg-launch-note");
    testsupport::writeFile(script, QStringLiteral("#!/bin/sh\necho launched >> '%1'\nexec '%2' \"$@\"\n")
                                       .arg(marker, *ProcessRunner::ffmpegPath())
                                       .toUtf8());
    // The file is written without the right to execute, and the launch would fail without it.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EditExportEnvironment environment = softwareEnvironment();
    environment.tools.ffmpeg = [script] { return std::optional<QString>(script); };
    return environment;
}

TEST_F(EditExportRunTest, CancelBeforeTheStartNeverRunsFFmpeg)
{
    const QString marker = output(QStringLiteral("launches.txt"));
    const EditExportEnvironment environment = countingEnvironment(folder, marker);
    const QString existing = output(QStringLiteral("existing.mp4"));
    testsupport::writeFile(existing, "keep me");

    Observer cancelling;
    // Cancels inside the callback that delivers the handle, the earliest moment a caller can do
    // so.
    cancelling.onHandleArrived = [](TranscodeControlHandle &handle) { handle.cancel(); };
    EXPECT_EQ(exportPlan(fixture("five.mp4"), existing, cut({{0, 1}}), &cancelling, false, environment),
              QStringLiteral("导出已取消"));
    Observer cancellingBurn;
    cancellingBurn.onHandleArrived = [](TranscodeControlHandle &handle) { handle.cancel(); };
    EXPECT_EQ(exportPlan(fixture("five.mp4"), existing, burn({{0, 1}}, {{0, 1, QStringLiteral("x")}}),
                         &cancellingBurn, false, environment),
              QStringLiteral("导出已取消"));
    // Checked after both routes have been cancelled, since each of them could launch ffmpeg on its
    // own.
    EXPECT_FALSE(QFileInfo::exists(marker)) << "ffmpeg was launched";
    EXPECT_EQ(testsupport::readFile(existing), QByteArray("keep me"));

    // The stand-in does run ffmpeg when nothing cancels.
    ASSERT_EQ(exportPlan(fixture("five.mp4"), output(QStringLiteral("ran.mp4")), cut({{0, 1}}), nullptr, false,
                         environment),
              QString());
    EXPECT_TRUE(QFileInfo::exists(marker));
}

TEST_F(EditExportRunTest, PauseGivenEarlyHoldsTheRunUntilResumed)
{
    Observer observer;
    // The pause is given while the handle is being delivered. The observer stores the handle only
    // afterwards, so once the test sees it the export is already paused.
    observer.onHandleArrived = [](TranscodeControlHandle &handle) { handle.pause(); };
    const QString destination = output(QStringLiteral("paused.mp4"));
    QFuture<void> future = EditExportSession::exportEditPlan(fileUrl(fixture("five.mp4")), fileUrl(destination),
                                                             cut({{0, 1}}), false, observer.onHandle(),
                                                             observer.onProgress(), softwareEnvironment());
    QElapsedTimer timer;
    timer.start();
    // Ends on a handle, on a finished export or after 30 s, so a failure to deliver the handle
    // cannot hang the test.
    while (!observer.currentHandle() && !future.isFinished() && timer.elapsed() < 30000)
        QThread::msleep(10);
    ASSERT_TRUE(observer.currentHandle()) << "no control handle arrived";
    // Paused from its first moment, the one-second export cannot end however
    // long we look; a second is enough to see it hold.
    QThread::msleep(1000);
    EXPECT_FALSE(future.isFinished()) << "a paused export does not finish";
    // A resume must let the same run go on to a complete file, not only end the wait.
    observer.currentHandle()->resume();
    future.waitForFinished();
    EXPECT_NEAR(durationOf(destination), 1.0, 0.05);
}

TEST_F(EditExportRunTest, CancelDuringTheRunKeepsTheOldFileAndDeletesThePartial)
{
    const QString destination = output(QStringLiteral("existing.mp4"));
    testsupport::writeFile(destination, "keep me");
    // Chosen to be replaced, as a save dialog's pick: only a finished run may.
    const ReplaceableDestinations::Grant chosen(destination, *OutputCommit::chosenInSaveDialog(destination));
    // The trash may hold files already, so its contents are compared before and after instead of
    // being expected to be empty.
    const QStringList trashBefore = transcodetest::filesUnder(transcodetest::trashFilesFolder());

    Observer observer;
    // Many cues, so the cue pictures are still being written into ffmpeg
    // when it is stopped.
    TimedTexts cues;
    // 60 cues at steps of 0.1 s fill the clip's 6 s, and each leaves a short gap before the next,
    // so the cue image changes about 120 times.
    for (int i = 0; i < 60; ++i)
        cues.append({i * 0.1, i * 0.1 + 0.08, QStringLiteral("取消 %1").arg(i)});
    EditExportPlan plan = burn({{0, 6}}, cues);
    QFuture<void> future =
        EditExportSession::exportEditPlan(fileUrl(fixture("long.mp4")), fileUrl(destination), plan, false,
                                          observer.onHandle(), observer.onProgress(), softwareEnvironment());
    QElapsedTimer timer;
    timer.start();
    // A position above zero shows that ffmpeg is encoding, so the cancel meets a running process
    // and a partial file. The loop also ends when the export does or after 30 s.
    while (observer.largest.load() <= 0 && !future.isFinished() && timer.elapsed() < 30000)
        QThread::msleep(10);
    // A finished export would leave nothing to cancel, and the checks below would then fail for a
    // misleading reason.
    ASSERT_FALSE(future.isFinished()) << "the export ended before it could be cancelled";
    observer.currentHandle()->cancel();
    QString error;
    try {
        future.waitForFinished();
    } catch (...) {
        error = EditExportSession::errorMessage(std::current_exception()).text();
    }
    EXPECT_EQ(error, QStringLiteral("导出已取消"));
    // The permission to replace the file is used only when a run completes, so the old contents
    // must still be there.
    EXPECT_EQ(testsupport::readFile(destination), QByteArray("keep me"));
    EXPECT_EQ(transcodetest::filesUnder(folder), QStringList{QStringLiteral("existing.mp4")});
    const QStringList trashAfter = transcodetest::filesUnder(transcodetest::trashFilesFolder());
    EXPECT_EQ(trashAfter, trashBefore) << "a partial was never a usable file: deleted, not trashed";
}

TEST_F(EditExportRunTest, ABurnWhoseFFmpegFailsAtOnceEndsWithItsError)
{
    // ffmpeg never opens the pipe of cue pictures: the export must still
    // end, with the run's error, and leave nothing behind.
    EditExportEnvironment failing = softwareEnvironment();
    // /bin/false ends at once with an exit code of 1 and reads nothing. Whoever writes the cue
    // pictures must not wait forever for a reader.
    failing.tools.ffmpeg = [] { return std::optional<QString>(QStringLiteral("/bin/false")); };
    const QString destination = output(QStringLiteral("never.mp4"));
    EXPECT_EQ(exportPlan(fixture("five.mp4"), destination, burn({{0, 5}}, {{1, 4, QStringLiteral("失败")}}), nullptr,
                         false, failing),
              QStringLiteral("写入导出文件失败"));
    EXPECT_EQ(transcodetest::filesUnder(folder), QStringList());
}

TEST_F(EditExportRunTest, ACutPastTheOnlyKeyframeStillHasItsPicture)
{
    // ffmpeg exits 0 having written sound only; the export must notice and
    // decode from the start instead of calling an audio file a success.
    const QString source = fixture("one-keyframe.ts");
    // The range starts 3 s after the only keyframe, so pictures can be decoded only by reading
    // from the beginning. Both routes have to do so.
    for (const EditExportPlan &plan : {cut({{3, 4.5}}), burn({{3, 4.5}}, {{0.2, 1.0, QStringLiteral("关键帧")}})}) {
        SCOPED_TRACE(plan.subtitleBurn ? "burn" : "plain");
        const QString destination = output(QStringLiteral("late.mp4"));
        QFile::remove(destination); // each case writes a new file
        ASSERT_EQ(exportPlan(source, destination, plan), QString());
        // Checks for the picture stream itself; the length alone would look right in a file that
        // holds only the sound.
        EXPECT_EQ(streamEntry(destination, QStringLiteral("v:0"), QStringLiteral("codec_name")), QStringLiteral("h264"));
        const QString frames = probe(destination, {QStringLiteral("-count_frames"), QStringLiteral("-select_streams"),
                                                   QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                                                   QStringLiteral("stream=nb_read_frames"), QStringLiteral("-of"),
                                                   QStringLiteral("csv=p=0")});
        // 1.5 s at 25 pictures a second is 37.5.
        EXPECT_NEAR(frames.toInt(), 37, 3) << "1.5 s of pictures at 25 fps";
        EXPECT_NEAR(durationOf(destination), 1.5, 0.1);
        EXPECT_EQ(transcodetest::filesUnder(folder), QStringList{QStringLiteral("late.mp4")});
    }
}

TEST_F(EditExportRunTest, ACutToAnMkvNameWritesMatroska)
{
    const QString destination = output(QStringLiteral("cut.mkv"));
    // The streaming flag is left at false, and then the .mkv name decides the container.
    ASSERT_EQ(exportPlan(fixture("five.mp4"), destination, cut({{0, 1}})), QString());
    EXPECT_EQ(probe(destination, {QStringLiteral("-show_entries"), QStringLiteral("format=format_name"),
                                  QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1:nokey=1")}),
              QStringLiteral("matroska,webm"));
    // Looks at the file's own first bytes as well, so the result does not rest on what ffprobe
    // makes of the file.
    EXPECT_EQ(testsupport::readFile(destination).left(4), QByteArray("\x1A\x45\xDF\xA3"));
}

TEST_F(EditExportRunTest, BurnedMarkupIsDrawnAsStylesNotAsText)
{
    // Bright columns of a frame: how wide the drawn text is.
    const auto inkWidth = [](const QImage &frame) {
        // The start values lie outside the frame on both sides. If no pixel is bright, right stays
        // below left and the width is 0.
        int left = frame.width();
        int right = -1;
        for (int y = 0; y < frame.height(); ++y) {
            const uchar *line = frame.constScanLine(y);
            for (int x = 0; x < frame.width(); ++x) {
                if (line[x] > 200) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        return right < left ? 0 : right - left + 1;
    };
    const QString marked = output(QStringLiteral("marked.mp4"));
    const QString plain = output(QStringLiteral("plain.mp4"));
    // {\an8} is an override block that sets the alignment, so this cue may sit at another height
    // than the plain one. The width is measured over the whole frame, which makes the height
    // irrelevant.
    ASSERT_EQ(exportPlan(fixture("black.mp4"), marked, burn({{0, 2}}, {{0, 2, QStringLiteral("{\\an8}<i>Hi</i>")}})),
              QString());
    ASSERT_EQ(exportPlan(fixture("black.mp4"), plain, burn({{0, 2}}, {{0, 2, QStringLiteral("Hi")}})), QString());
    const int markedWidth = inkWidth(frameAt(marked, 1.0));
    const int plainWidth = inkWidth(frameAt(plain, 1.0));
    // Without visible plain text, two empty frames would agree and the test would pass for
    // nothing.
    ASSERT_GT(plainWidth, 5);
    // Slanted letters come out a little wider, hence the margin of a third. Drawn as text, the
    // tags would make the line several times as wide.
    EXPECT_NEAR(markedWidth, plainWidth, plainWidth / 3 + 4) << "tags and override blocks drew as text";
}

TEST_F(EditExportRunTest, QueueFormReportsEngineErrorsAsResults)
{
    const QString source = fixture("five.mp4");
    // Source and destination are the same file. The queue gets this refusal as a failed result
    // with the text that exportEditPlan reports, and no exception is thrown.
    QFuture<TranscodeResult> same = EditExportSession::exportEditPlanForQueue({fileUrl(source), false},
                                                                              fileUrl(source), cut({{0, 1}}), false,
                                                                              {}, {});
    const TranscodeResult result = same.result();
    ASSERT_FALSE(result.succeeded());
    EXPECT_EQ(result.failure->localizedDescription(), QStringLiteral("输出路径不能和源文件相同，请选择另一个位置或文件名"));

    QFuture<TranscodeResult> empty = EditExportSession::exportEditPlanForQueue(
        {fileUrl(source), false}, fileUrl(output(QStringLiteral("x.mp4"))), cut({}), false, {}, {});
    // An empty plan is different: it fails while the composition is built, and that error comes
    // out of the future as an exception. A caller of the queue form has to handle both ways.
    EXPECT_THROW(empty.waitForFinished(), CompositionBuildError);
}

} // namespace
