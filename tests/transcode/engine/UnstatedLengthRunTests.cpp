// Sources whose container states no length (Matroska and WebM written to a
// pipe): the length every run bounds its cues by, measures its progress
// against and checks its output with is measured from the streams; an
// output whose length cannot be checked is not called done without a word;
// a cue that ends before it starts is left out and counted.
#include "PipedMediaClips.h"
#include "QueueTestFakes.h"
#include "TestSupport.h"
#include "TranscodeTestSandbox.h"

#include "media/MediaProbe.h"
#include "services/AppLanguage.h"
#include "services/ProcessRunner.h"
#include "subtitles/text/SRTCodec.h"
#include "subtitles/text/SubtitleBurnPlan.h"
#include "subtitles/text/SubtitleSoftPlan.h"
#include "transcode/engine/CuesWithinMedia.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"
#include "transcode/export/EditExportSession.h"
#include "transcode/engine/OutputCheck.h"
#include "transcode/queue/QueueManager.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using pipedclips::Shape;
using transcodetest::waitFor;

using transcodetest::fileUrl;

double formatDuration(const QString &path)
{
    return transcodetest::probe(path, {QStringLiteral("-show_entries"), QStringLiteral("format=duration"),
                                       QStringLiteral("-of"), QStringLiteral("csv=p=0")})
        .toDouble();
}

// The subtitle track of an output, read back as SRT.
TimedTexts subtitleTrack(const QString &output)
{
    const QString back = output + QStringLiteral(".srt");
    testsupport::makeMediaFixture({QStringLiteral("-i"), QStringLiteral("file:") + output, QStringLiteral("-map"),
                                   QStringLiteral("0:s:0"), QStringLiteral("-c:s"), QStringLiteral("subrip"),
                                   QStringLiteral("file:") + back});
    return SRTCodec::read(QString::fromUtf8(testsupport::readFile(back))).cues;
}

using transcodetest::describe;

class UnstatedLengthRun : public transcodetest::FFmpegScratchTest {
protected:
    void SetUp() override
    {
        FFmpegScratchTest::SetUp();
        if (IsSkipped())
            return;
        engine = std::make_unique<FFmpegTranscodeEngine>(FFmpegTranscodeEngine::Tools::application(),
                                                         std::make_shared<SoftwareVideoEncoderSelector>());
    }
    void TearDown() override { AppLanguage::apply(AppLanguage::zhHans); }

    std::unique_ptr<FFmpegTranscodeEngine> engine;
};

} // namespace

// A recording of 6 s whose document runs on to 5,299 s (a cue left
// running), with and without a cue that ends before it starts, in every
// container a recording comes in: the copy is as long as the recording,
// its cues end with it, and a reversed cue is left out and counted.
TEST_F(UnstatedLengthRun, SoftSubtitlesEndWithTheRecordingWhateverItsContainerStates)
{
    struct Source {
        const char *name;
        Shape shape;
        bool piped;
        QString container; // of the output
    };
    const std::vector<Source> sources{
        {"matroska from a pipe", Shape::matroska, true, QStringLiteral("mkv")},
        {"matroska from a pipe into mp4", Shape::matroska, true, QStringLiteral("mp4")},
        {"webm from a pipe", Shape::webm, true, QStringLiteral("mkv")},
        {"matroska with its length", Shape::matroska, false, QStringLiteral("mkv")},
        {"webm with its length", Shape::webm, false, QStringLiteral("mkv")},
        {"mp4 with its length", Shape::mp4, false, QStringLiteral("mp4")},
        {"mp4 from a pipe (fragmented)", Shape::mp4, true, QStringLiteral("mp4")},
    };
    const TimedTexts good{{0.5, 1.5, QStringLiteral("开头")}, {2.0, 5299.0, QStringLiteral("一直没结束")}};
    TimedTexts reversed = good;
    reversed.insert(1, TimedText{1.8, 1.6, QStringLiteral("结束早于开始")});

    int made = 0;
    for (const Source &source : sources) {
        const QString input = path(QStringLiteral("source-%1.%2").arg(made++).arg(pipedclips::extension(source.shape)));
        if (source.piped)
            pipedclips::makePiped(input, source.shape, 6, 800);
        else
            pipedclips::makeStated(input, source.shape, 6, 800);
        for (const bool withReversed : {false, true}) {
            SCOPED_TRACE(std::string(source.name) + (withReversed ? ", with a reversed cue" : ", good cues"));
            SubtitleSoftPlan plan;
            plan.cues = withReversed ? reversed : good;
            plan.markedIndices = {int(plan.cues.size()) - 1};
            const QString output = path(QStringLiteral("soft-%1-%2.%3").arg(made).arg(withReversed).arg(source.container));
            const TranscodeResult result = waitFor(
                engine->muxSoftSubtitles(fileUrl(input), fileUrl(output), plan, source.container, false, {}, {}));
            ASSERT_TRUE(result.succeeded()) << describe(result);
            EXPECT_NEAR(formatDuration(output), 6.0, 0.3);
            EXPECT_EQ(result.notice.text(), withReversed ? QStringLiteral("有 1 条字幕的结束时间早于开始时间，已略去") : QString());

            const TimedTexts cues = subtitleTrack(output);
            ASSERT_EQ(cues.size(), 2);
            EXPECT_EQ(cues[1].text, QStringLiteral("一直没结束"));
            EXPECT_NEAR(cues[1].end, 6.0, 0.3);
        }
    }
}

// Every reader of a piped recording's length through the queue, from the
// probe the import runs: the soft track and the burned cue end with it,
// every output is held to it, and progress counts against it.
TEST_F(UnstatedLengthRun, EveryQueueJobOfAPipedRecordingIsBoundedCheckedAndProgresses)
{
    const QString input = path(QStringLiteral("recording.mkv"));
    pipedclips::makePiped(input, Shape::matroska, 6, 800);
    MediaItem item = MediaItem::make(fileUrl(input));
    item.metadata = MediaProbe::probe(item.url);
    ASSERT_NEAR(item.metadata->duration, 6.0, 0.15);

    queuetest::LogRecorder logs;
    QueueManager::Services services;
    services.log = logs.function();
    QueueManager queue(*engine, services);

    SubtitleSoftPlan soft;
    soft.cues = {{0.5, 1.5, QStringLiteral("开头")}, {2.0, 5299.0, QStringLiteral("一直没结束")}};
    EditExportPlan whole;
    whole.keptRanges = {{0.0, item.metadata->duration}};
    EditExportPlan burned = whole;
    SubtitleBurnPlan burn;
    burn.cues = soft.cues;
    burned.subtitleBurn = burn;

    struct Job {
        const char *reader;
        QString output;
        TranscodeOperation operation;
        double length;
    };
    const std::vector<Job> jobs{
        {"soft track", QStringLiteral("soft.mkv"), TranscodeOperation::subtitle(soft, QStringLiteral("mkv")), 6},
        {"remux", QStringLiteral("remuxed.mp4"), TranscodeOperation::remux(QStringLiteral("mp4"), {}), 6},
        {"compression", QStringLiteral("compressed.mp4"),
         TranscodeOperation::compress(QStringLiteral("mp4"), 300, std::nullopt, VideoEncoder::h264), 6},
        {"audio", QStringLiteral("audio.m4a"), TranscodeOperation::audioExtract(1, AudioExportFormat::aac(96)), 6},
        {"cut", QStringLiteral("cut.mp4"), TranscodeOperation::edit(whole, QStringLiteral("mp4")), 6},
        {"burn", QStringLiteral("burned.mp4"), TranscodeOperation::edit(burned, QStringLiteral("mp4")), 6},
    };
    std::map<QString, double> highest;
    QList<QueueManager::JobPointer> queued;
    for (const Job &job : jobs) {
        auto queuedJob = std::make_shared<TranscodeJob>(item, fileUrl(path(job.output)), job.operation, false);
        QObject::connect(queuedJob.get(), &TranscodeJob::statusChanged, &queue, [&, raw = queuedJob.get()] {
            if (const auto *running = raw->status().as<TranscodeJobStatus::Running>())
                highest[raw->destinationURL().fileName()] =
                    std::max(highest[raw->destinationURL().fileName()], running->progress);
        });
        queued << queuedJob;
        queue.enqueue(queuedJob);
    }
    ASSERT_TRUE(queuetest::waitUntil([&] { return !queue.isRunLoopActive(); }, 300000));

    for (qsizetype i = 0; i < queued.size(); ++i) {
        SCOPED_TRACE(jobs[i].reader);
        const auto *succeeded = queued[i]->status().as<TranscodeJobStatus::Succeeded>();
        ASSERT_TRUE(succeeded) << queued[i]->status().logText().toStdString();
        EXPECT_EQ(succeeded->notice.text(), QString()) << "the length was checked";
        EXPECT_NEAR(formatDuration(path(jobs[i].output)), jobs[i].length, 0.3);
        EXPECT_GT(highest[jobs[i].output], 0.5) << "progress against the measured length";
    }
    EXPECT_NEAR(subtitleTrack(path(QStringLiteral("soft.mkv"))).constLast().end, 6.0, 0.3);
}

// The check of an output reads a length the container does not state as
// well: a copy cut short is refused, one of the full length taken; without
// any length on either side the output is taken, but flagged.
TEST_F(UnstatedLengthRun, TheOutputCheckMeasuresUnstatedLengthsAndFlagsWhatItCannot)
{
    const QString full = path(QStringLiteral("full.mkv"));
    const QString shortened = path(QStringLiteral("short.mkv"));
    const QString webm = path(QStringLiteral("full.webm"));
    pipedclips::makePiped(full, Shape::matroska, 6, 800);
    pipedclips::makePiped(shortened, Shape::matroska, 3, 800);
    pipedclips::makePiped(webm, Shape::webm, 6, 800);
    QByteArray bytes = testsupport::readFile(full);
    // Ends right after the first cluster's ID: the tracks are there, no packet.
    bytes.truncate(bytes.indexOf(QByteArray("\x1F\x43\xB6\x75", 4)) + 4);
    const QString headerOnly = path(QStringLiteral("header-only.mkv"));
    testsupport::writeFile(headerOnly, bytes);

    for (const QString &source : {full, webm}) {
        const std::optional<OutputCheck::Shape> shape = OutputCheck::read(source);
        ASSERT_TRUE(shape);
        EXPECT_NEAR(shape->duration, 6.0, 0.15) << source.toStdString();
    }

    OutputCheck::Shape sixSeconds;
    sixSeconds.hasVideo = true;
    sixSeconds.duration = 6;
    OutputCheck::Shape unknown;
    unknown.hasVideo = true;
    struct Case {
        const char *name;
        OutputCheck::Shape expected;
        QString output;
        bool refused;
        bool unchecked;
    };
    const std::vector<Case> cases{
        {"full length", sixSeconds, full, false, false},
        {"cut short", sixSeconds, shortened, true, false},
        {"no length expected", unknown, full, false, true},
        {"no packet written", sixSeconds, headerOnly, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OutputCheck::Verdict verdict = OutputCheck::check(c.expected, c.output);
        EXPECT_EQ(verdict.mismatch.has_value(), c.refused);
        EXPECT_EQ(verdict.lengthUnchecked, c.unchecked);
    }

    // Through a run: an ffmpeg that writes a file without a single packet
    // is done, and says its length could not be checked.
    const QString fake = path(QStringLiteral("fake-ffmpeg"));
    testsupport::writeFile(fake, QByteArray("#!/bin/sh\nfor last; do :; done\ncp '") + QFile::encodeName(headerOnly)
                                     + "' \"${last#file:}\"\n");
    ASSERT_TRUE(QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    FFmpegTranscodeEngine fakeEngine({[fake] { return std::optional<QString>(fake); }, &ProcessRunner::ffprobePath, {}},
                                     std::make_shared<SoftwareVideoEncoderSelector>());
    const TranscodeResult result = waitFor(
        fakeEngine.remux(fileUrl(full), fileUrl(path(QStringLiteral("copy.mkv"))), {}, std::nullopt, false, {}, {}));
    ASSERT_TRUE(result.succeeded()) << describe(result);
    EXPECT_EQ(result.notice.text(), OutputCheck::uncheckedLengthNotice().text());

    // A cut through the same ffmpeg says the same, for its job's row.
    EditExportEnvironment environment;
    environment.tools = {[fake] { return std::optional<QString>(fake); }, &ProcessRunner::ffprobePath, {}};
    environment.encoders = std::make_shared<SoftwareVideoEncoderSelector>();
    environment.notice = std::make_shared<LocalizedMessage>();
    EditExportPlan cut;
    cut.keptRanges = {{0, 6}};
    QFuture<void> exported = EditExportSession::exportEditPlan(fileUrl(full), fileUrl(path(QStringLiteral("cut.mkv"))),
                                                               cut, false, {}, {}, environment);
    try {
        exported.waitForFinished();
    } catch (...) {
        FAIL() << EditExportSession::errorMessage(std::current_exception()).text().toStdString();
    }
    EXPECT_EQ(environment.notice->text(), OutputCheck::uncheckedLengthNotice().text());
}

// The count of reversed cues reaches the user in the interface's language,
// and a document of reversed cues only is refused with that count.
TEST_F(UnstatedLengthRun, ReversedCuesAreCountedInTheInterfaceLanguage)
{
    const QString input = path(QStringLiteral("clip.mkv"));
    pipedclips::makePiped(input, Shape::matroska, 3, 300);

    struct Case {
        AppLanguage language;
        TimedTexts cues;
        std::optional<QString> notice;
        std::optional<QString> refusal;
    };
    const TimedTexts one{{0.5, 1.0, QStringLiteral("好")}, {2.0, 1.0, QStringLiteral("反")}};
    const TimedTexts two{{0.5, 1.0, QStringLiteral("好")}, {2.0, 1.0, QStringLiteral("反")}, {2.5, 2.4, QStringLiteral("反")}};
    const TimedTexts onlyReversed{{2.0, 1.0, QStringLiteral("反")}};
    const std::vector<Case> cases{
        {AppLanguage::zhHans, one, QStringLiteral("有 1 条字幕的结束时间早于开始时间，已略去"), std::nullopt},
        {AppLanguage::en, one, QStringLiteral("1 subtitle ends before it starts and was left out"), std::nullopt},
        {AppLanguage::en, two, QStringLiteral("2 subtitles end before they start and were left out"), std::nullopt},
        {AppLanguage::en, onlyReversed, std::nullopt,
         QStringLiteral("There are no subtitles to embed.\n1 subtitle ends before it starts and was left out")},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(n);
        AppLanguage::apply(c.language);
        SubtitleSoftPlan plan;
        plan.cues = c.cues;
        const TranscodeResult result = waitFor(engine->muxSoftSubtitles(
            fileUrl(input), fileUrl(path(QStringLiteral("out-%1.mkv").arg(n++))), plan, QStringLiteral("mkv"), false, {}, {}));
        if (c.refusal) {
            ASSERT_FALSE(result.succeeded());
            EXPECT_EQ(result.failure->localizedDescription(), *c.refusal);
        } else {
            ASSERT_TRUE(result.succeeded()) << describe(result);
            EXPECT_EQ(result.notice.text(), *c.notice);
        }
    }
}
