/*
 * Runs the transcode queue end to end over the real ffmpeg engine and checks the statuses it
 * reports and the files it writes. A test makes a clip in its own scratch folder, probes it so
 * that the item carries metadata, wraps it in jobs, enqueues them and waits before it reads
 * anything back. The engine and the log recorder are declared ahead of the queue, so they are
 * destroyed after it. Without ffmpeg on the machine the tests skip rather than fail.
 */
#include "QueueTestFakes.h"
#include "TranscodeTestSandbox.h"

#include "TestSupport.h"
#include "media/MediaCompatibility.h"
#include "media/MediaProbe.h"
#include "services/ProcessRunner.h"
#include "subtitles/text/SubtitleBurnPlan.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"
#include "transcode/queue/QueueManager.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using JobPointer = QueueManager::JobPointer;

// The queue over the real ffmpeg engine: a remux, a compression and an
// audio extraction of clips made here, run one after the other.
TEST(QueueWithTheFFmpegEngine, RemuxCompressionAndAudioExtractionCompleteInOrder)
{
    // GTEST_SKIP returns from the test body, so nothing below may be needed for cleanup when
    // ffmpeg is absent.
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString folder = transcodetest::makeScratchFolder(QStringLiteral("queue-real-run"));
    const QString clip = folder + QStringLiteral("/clip.mp4");
    transcodetest::makeH264Clip(clip, 2, QStringLiteral("320x240"));

    MediaItem item = MediaItem::make(QUrl::fromLocalFile(clip));
    item.metadata = MediaProbe::probe(item.url);
    // The progress checks need a clip of real length. Two seconds were asked for, and 1.5 leaves
    // room for rounding in the container.
    ASSERT_GT(item.metadata->duration, 1.5);

    FFmpegTranscodeEngine engine;
    queuetest::LogRecorder logs;
    QueueManager::Services services;
    services.log = logs.function();
    QueueManager queue(engine, services);

    const auto output = [&](const QString &name) { return QUrl::fromLocalFile(folder + QLatin1Char('/') + name); };
    // The three jobs share one source item and differ in destination and operation. Their file
    // names are distinct because the lists below tell the jobs apart by name.
    const QList<JobPointer> jobs{
        std::make_shared<TranscodeJob>(item, output(QStringLiteral("remuxed.mkv")),
                                       TranscodeOperation::remux(QStringLiteral("mkv"), {}), false),
        std::make_shared<TranscodeJob>(item, output(QStringLiteral("compressed.mp4")),
                                       TranscodeOperation::compress(QStringLiteral("mp4"), 200, 120, VideoEncoder::h264),
                                       true),
        std::make_shared<TranscodeJob>(item, output(QStringLiteral("audio.m4a")),
                                       TranscodeOperation::audioExtract(1, AudioExportFormat::aac(96)), false),
    };

    QStringList started;
    QStringList finished;
    double highestProgress = 0;
    for (const JobPointer &job : jobs) {
        // The raw pointer keeps the connection from holding its own job alive in a cycle; the jobs
        // list owns the jobs for the whole test. The queue is the context object, so the
        // connection ends with it.
        QObject::connect(job.get(), &TranscodeJob::statusChanged, &queue, [&, raw = job.get()] {
            // The pointer is null for a status of another kind, so waiting and finished states
            // fall through unrecorded.
            if (const auto *running = raw->status().as<TranscodeJobStatus::Running>()) {
                // A job's start shows as Running with progress 0 and no speed measured yet. That
                // state may be signalled more than once, so a name already listed is left out and
                // the list keeps one entry per job in order of start.
                if (running->progress == 0 && !running->speedFactor && !started.contains(raw->destinationURL().fileName()))
                    started << raw->destinationURL().fileName();
                highestProgress = std::max(highestProgress, running->progress);
                // One job at a time: nobody else is active meanwhile.
                int active = 0;
                // The count includes the job that sent the signal, so the right total is 1 and not
                // 0. A total of 2 would mean that a second job was active beside it.
                for (const JobPointer &other : queue.jobs())
                    active += other->status().isActive() ? 1 : 0;
                EXPECT_EQ(active, 1);
            }
        });
    }
    // The second record, taken at the end of a job. Set against the list of starts, it shows that
    // jobs both begin and end in the order they were queued.
    queue.setJobFinishedHandler([&](const JobPointer &job) { finished << job->destinationURL().fileName(); });
    // Enqueued only after the signals and the handler are in place, so that no early status change
    // can slip past the records.
    for (const JobPointer &job : jobs)
        queue.enqueue(job);

    // The run loop goes idle once the queue has nothing left to do, whether jobs went well or not.
    // A fatal check is used because the statuses read below would not be final after a timeout.
    ASSERT_TRUE(queuetest::waitUntil([&] { return !queue.isRunLoopActive(); }, 120000));

    const QStringList order{"remuxed.mkv", "compressed.mp4", "audio.m4a"};
    EXPECT_EQ(started, order);
    EXPECT_EQ(finished, order);
    // The value is the highest over all three jobs. Above 0.5 it proves that progress was reported
    // during the work and did not stay at 0 until the job succeeded.
    EXPECT_GT(highestProgress, 0.5);
    for (const JobPointer &job : jobs) {
        const QString path = job->destinationURL().toLocalFile();
        // Null when the job ended in any other way; the failure text then carries the path and the
        // status log text, which is the quickest clue to what ffmpeg objected to.
        const auto *succeeded = job->status().as<TranscodeJobStatus::Succeeded>();
        ASSERT_TRUE(succeeded) << path.toStdString() << " " << job->status().logText().toStdString();
        ASSERT_TRUE(succeeded->fileSize);
        // The size stored in the status must be that of the file now on disk, so it has to be
        // taken after the output is complete and in its final place.
        EXPECT_EQ(*succeeded->fileSize, QFileInfo(path).size());
        EXPECT_GT(*succeeded->fileSize, 0);
    }
    // The clip is 240 lines high and the compression asked for 120, so this tells a scaled output
    // from a plain copy of the source.
    EXPECT_EQ(transcodetest::streamEntry(folder + QStringLiteral("/compressed.mp4"), QStringLiteral("v:0"),
                                         QStringLiteral("height")),
              QStringLiteral("120"));
    EXPECT_EQ(transcodetest::streamEntry(folder + QStringLiteral("/audio.m4a"), QStringLiteral("a:0"),
                                         QStringLiteral("codec_name")),
              QStringLiteral("aac"));
    // The selector "v" matches any video stream, so an empty answer means that the extraction
    // dropped the picture altogether.
    EXPECT_TRUE(transcodetest::streamEntry(folder + QStringLiteral("/audio.m4a"), QStringLiteral("v"),
                                           QStringLiteral("codec_name"))
                    .isEmpty());
    // ffprobe names the container by its demuxer, which Matroska and WebM share, hence the double
    // name for an .mkv file. An extension alone would not prove that the container was changed.
    EXPECT_EQ(transcodetest::probe(folder + QStringLiteral("/remuxed.mkv"),
                                   {QStringLiteral("-show_entries"), QStringLiteral("format=format_name"),
                                    QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1:nokey=1")}),
              QStringLiteral("matroska,webm"));
    // Nothing in this test marks a result as seen, so all three completed jobs still count.
    EXPECT_EQ(queue.unseenFinishedCount(), 3);
    // The run's progress is still there after the loop goes idle, and it ends at exactly 1.0
    // rather than close to it.
    EXPECT_EQ(queue.runProgress()->fraction, 1.0);
}

// A cut of a Matroska clip through the queue's standard services: probed,
// exported from the file itself, measured against its kept ranges.
TEST(QueueWithTheFFmpegEngine, ACutExportOfAMatroskaClipSucceeds)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString folder = transcodetest::makeScratchFolder(QStringLiteral("queue-real-cut"));
    const QString clip = folder + QStringLiteral("/clip.mkv");
    transcodetest::makeH264Clip(clip, 2, QStringLiteral("320x240"));
    MediaItem item = MediaItem::make(QUrl::fromLocalFile(clip));
    item.metadata = MediaProbe::probe(item.url);

    FFmpegTranscodeEngine engine;
    queuetest::LogRecorder logs;
    // Only the log is replaced. The other services keep their default values, so probing and
    // measuring are the queue's own.
    QueueManager::Services services;
    services.log = logs.function();
    QueueManager queue(engine, services);
    EditExportPlan plan;
    // Keeps the second between 0.5 and 1.5 of a two second clip, so both ends are cut and neither
    // edge falls on the start or end of the file.
    plan.keptRanges = {{0.5, 1.5}};
    const auto job = std::make_shared<TranscodeJob>(item, QUrl::fromLocalFile(folder + QStringLiteral("/cut.mp4")),
                                                    TranscodeOperation::edit(plan, QStringLiteral("mp4")), true);
    queue.enqueue(job);
    ASSERT_TRUE(queuetest::waitUntil([&] { return !queue.isRunLoopActive(); }, 120000));

    const auto *succeeded = job->status().as<TranscodeJobStatus::Succeeded>();
    ASSERT_TRUE(succeeded) << job->status().logText().toStdString();
    const double duration = transcodetest::probe(folder + QStringLiteral("/cut.mp4"),
                                                 {QStringLiteral("-show_entries"), QStringLiteral("format=duration"),
                                                  QStringLiteral("-of"),
                                                  QStringLiteral("default=noprint_wrappers=1:nokey=1")})
                                .toDouble();
    // 1.5 − 0.5 gives 1.0 s. The tolerance takes in whole frames and audio packets at the cut
    // edges, yet it is far too small to let the uncut 2 s pass.
    EXPECT_NEAR(duration, 1.0, 0.15);
    EXPECT_EQ(logs.messagesStartingWith(QStringLiteral("开始 job ")).size(), 1);
    // The base for progress is the kept second, not the clip's two. Measured against 2 s, a
    // finished cut would only reach about one half.
    EXPECT_TRUE(logs.messagesStartingWith(QStringLiteral("开始 job ")).first().contains(QStringLiteral("进度基准时长 1.0 秒，faststart=true")));
}

// A VP9 WebM clip: this ffmpeg decodes VP9, so the queue cuts it and burns
// a cue into it rather than calling the file unsupported.
TEST(QueueWithTheFFmpegEngine, AVP9WebMCutExportsWithABurnedCue)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString folder = transcodetest::makeScratchFolder(QStringLiteral("queue-real-vp9"));
    const QString clip = folder + QStringLiteral("/clip.webm");
    // Three seconds of plain black: any bright pixel found later must come from the burned cue.
    // The "file:" prefix makes ffmpeg take the rest as a path, even if it holds a colon.
    testsupport::makeMediaFixture({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("color=black:size=320x240:rate=25:duration=3"),
                                   QStringLiteral("-c:v"), QStringLiteral("libvpx-vp9"), QStringLiteral("-deadline"),
                                   QStringLiteral("realtime"), QStringLiteral("-cpu-used"), QStringLiteral("8"),
                                   QStringLiteral("file:") + clip});
    MediaItem item = MediaItem::make(QUrl::fromLocalFile(clip));
    item.metadata = MediaProbe::probe(item.url);
    // Fatal, because the rest of the test means nothing unless the clip really is VP9 and was
    // probed as such.
    ASSERT_EQ(item.metadata->videoCodec, QStringLiteral("VP9"));
    EXPECT_EQ(MediaCompatibility::access(*item.metadata), MediaCompatibility::DecoderAccess::remux);

    FFmpegTranscodeEngine engine;
    queuetest::LogRecorder logs;
    QueueManager::Services services;
    services.log = logs.function();
    QueueManager queue(engine, services);
    EditExportPlan plan;
    // Keeps 2.0 s, from 0.5 to 2.5, so the output is longer than the cue and part of it carries no
    // subtitle.
    plan.keptRanges = {{0.5, 2.5}};
    SubtitleBurnPlan burn;
    // Cue times count from the start of the source, not of the cut. With the kept range starting
    // at 0.5, the cue runs from 0.0 to 1.0 in the output, and the frame taken at 0.5 lies in its
    // middle.
    burn.cues = {{0.5, 1.5, QStringLiteral("白色字幕 White")}};
    plan.subtitleBurn = burn;
    const QString destination = folder + QStringLiteral("/cut.mp4");
    const auto job = std::make_shared<TranscodeJob>(item, QUrl::fromLocalFile(destination),
                                                    TranscodeOperation::edit(plan, QStringLiteral("mp4")), false);
    queue.enqueue(job);
    ASSERT_TRUE(queuetest::waitUntil([&] { return !queue.isRunLoopActive(); }, 120000));
    ASSERT_TRUE(job->status().as<TranscodeJobStatus::Succeeded>()) << job->status().logText().toStdString();

    // The cue (0.5–1.5 s of the source) shows in the bottom band 0.5 s into the cut.
    const ProcessResult frame = ProcessRunner::run(
        *ProcessRunner::ffmpegPath(),
        {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-ss"),
         QStringLiteral("0.5"), QStringLiteral("-i"), QStringLiteral("file:") + destination, QStringLiteral("-frames:v"),
         QStringLiteral("1"), QStringLiteral("-s"), QStringLiteral("320x240"), QStringLiteral("-f"),
         QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("gray"), QStringLiteral("-")});
    // Gray raw video has one byte per pixel, so one frame is 320 × 240 = 76800 bytes. The check is
    // fatal since the loops below index up to 239 × 320 + 319 = 76799.
    ASSERT_EQ(frame.standardOutput.size(), 320 * 240);
    int bright = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            // The cast matters where char is signed: a white pixel of 255 would read as −1 and
            // never exceed 200. The threshold leaves out the dim edges of the glyphs.
            if (uchar(frame.standardOutput.at(y * 320 + x)) > 200) {
                // Rows 180 to 239 are the lowest quarter of the picture. Bright pixels higher up
                // would mean that the text was placed or scaled wrongly.
                EXPECT_GE(y, 180) << "ink above the bottom band";
                ++bright;
            }
        }
    }
    // The position check above passes on an all black frame too, so a minimum of bright pixels is
    // needed to show that the cue was drawn at all.
    EXPECT_GT(bright, 50) << "the burned cue";
    EXPECT_NEAR(transcodetest::probe(destination, {QStringLiteral("-show_entries"), QStringLiteral("format=duration"),
                                                   QStringLiteral("-of"),
                                                   QStringLiteral("default=noprint_wrappers=1:nokey=1")})
                    .toDouble(),
                2.0, 0.15);
}

// A real ffmpeg run cancelled while it works: the engine's partial file is
// deleted and nothing is left at the destination.
TEST(QueueWithTheFFmpegEngine, CancellingARunningCompressionLeavesNothingBehind)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString folder = transcodetest::makeScratchFolder(QStringLiteral("queue-real-cancel"));
    const QString clip = folder + QStringLiteral("/long.mp4");
    // Ten seconds at 640x480, longer and larger than the other clips, to give the encoder enough
    // work to be still busy when the cancel arrives.
    transcodetest::makeH264Clip(clip, 10, QStringLiteral("640x480"));
    MediaItem item = MediaItem::make(QUrl::fromLocalFile(clip));
    item.metadata = MediaProbe::probe(item.url);

    FFmpegTranscodeEngine engine;
    QueueManager::Services services;
    queuetest::LogRecorder logs;
    services.log = logs.function();
    QueueManager queue(engine, services);
    const auto job = std::make_shared<TranscodeJob>(
        item, QUrl::fromLocalFile(folder + QStringLiteral("/slow.mp4")),
        TranscodeOperation::compress(QStringLiteral("mp4"), 4000, std::nullopt, VideoEncoder::h264), false);
    queue.enqueue(job);
    // An active handle shows that the engine has been started. Cancelling earlier would only take
    // a waiting job out of the queue and leave the path under test unused.
    ASSERT_TRUE(queuetest::waitUntil([&] { return queue.activeHandle() != nullptr; }, 30000));
    queue.cancel(job->id());
    // Waits for the job itself to settle, since the cancel takes effect while the event loop runs
    // and the folder must not be listed before that.
    ASSERT_TRUE(queuetest::waitUntil([&] { return job->status().isFinished(); }, 30000));

    // A job that succeeded or failed is finished as well, so the kind of ending is checked apart.
    EXPECT_TRUE(job->status().is<TranscodeJobStatus::Cancelled>()) << job->status().logText().toStdString();
    // The whole folder is compared, not just slow.mp4, so a partial file under another name would
    // be caught too. The source clip has to survive.
    EXPECT_EQ(transcodetest::filesUnder(folder), QStringList{"long.mp4"});
}

} // namespace
