// What a compression's output is held to: smaller than its source, or, for
// a file re-encoded into another codec within a size cap, no more than the
// cap. Real runs through the queue, so the limit travels with the job.
#include "QueueTestFakes.h"
#include "TestSupport.h"
#include "TranscodeTestSandbox.h"

#include "media/MediaProbe.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"
#include "transcode/queue/QueueManager.h"

#include <QFileInfo>

#include <gtest/gtest.h>

// Sends three compressions of one source through a single queue. They differ only in the limit
// they carry and in their output name, so a different outcome can come only from how the limit is
// applied.
TEST(CompressionLimit, AnOutputIsHeldToItsSourceOrToTheLimitItCarries)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString folder = transcodetest::makeScratchFolder(QStringLiteral("compress-limit"));
    // A thin source: a compression at 2000 kbps comes out bigger.
    const QString source = folder + QStringLiteral("/thin.mp4");
    // Nominally 60 + 32 kbps for 3 s, about 35 kB, while 2000 kbps for 3 s is about 750 kB. That
    // wide gap is what makes every output larger than the source. The "file:" prefix stops ffmpeg
    // from reading a part of the path as a protocol.
    testsupport::makeMediaFixture({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("testsrc2=size=320x240:rate=25:duration=3"), QStringLiteral("-f"),
                                   QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("sine=frequency=440:duration=3"), QStringLiteral("-c:v"),
                                   QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                                   QStringLiteral("-b:v"), QStringLiteral("60k"), QStringLiteral("-c:a"),
                                   QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("32k"),
                                   QStringLiteral("file:") + source});
    MediaItem item = MediaItem::make(QUrl::fromLocalFile(source));
    // Filled in before the jobs are built, since each of them is constructed from this item.
    item.metadata = MediaProbe::probe(item.url);
    const qint64 sourceBytes = QFileInfo(source).size();

    FFmpegTranscodeEngine engine(FFmpegTranscodeEngine::Tools::application(),
                                 std::make_shared<SoftwareVideoEncoderSelector>());
    queuetest::LogRecorder logs;
    QueueManager::Services services;
    services.log = logs.function();
    QueueManager queue(engine, services);

    struct Case {
        const char *name;
        std::optional<qint64> largestOutputBytes;
        std::optional<QString> failureStart; // nothing: done
    };
    // Without a limit the source's size is the bound. A limit takes the place of that bound, so
    // the second row succeeds although its file grew. The third uses the source's size as the
    // limit: the bound is the same number as in the first row, but the failure has its own
    // wording.
    const std::vector<Case> cases{
        {"no limit: must come out smaller", std::nullopt, QStringLiteral("压缩后的文件没有比原文件小")},
        {"within a roomy limit", 50'000'000, std::nullopt},
        {"above a tight limit", sourceBytes, QStringLiteral("重新编码后约 ")},
    };
    QList<QueueManager::JobPointer> jobs;
    for (const Case &c : cases) {
        // The size is read before the job is appended, so outputs are numbered 0, 1, 2 and jobs[i]
        // always belongs to cases[i].
        const QString output = folder + QStringLiteral("/out-%1.mp4").arg(jobs.size());
        jobs << std::make_shared<TranscodeJob>(
            item, QUrl::fromLocalFile(output),
            TranscodeOperation::compress(QStringLiteral("mp4"), 2000, std::nullopt, VideoEncoder::h264,
                                         c.largestOutputBytes),
            false);
        queue.enqueue(jobs.last());
    }
    // Enqueueing alone sets the queue going. The statuses are read only after its loop has
    // stopped, and a timeout ends the test here.
    ASSERT_TRUE(queuetest::waitUntil([&] { return !queue.isRunLoopActive(); }, 120000));
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QString output = jobs[i]->destinationURL().toLocalFile();
        if (!cases[i].failureStart) {
            ASSERT_TRUE(jobs[i]->status().is<TranscodeJobStatus::Succeeded>()) << jobs[i]->status().logText().toStdString();
            EXPECT_GT(QFileInfo(output).size(), sourceBytes) << "the run did not grow the file; the case shows nothing";
            continue;
        }
        // as() gives a null pointer for any other status, so it is asserted before the message is
        // read.
        const auto *failed = jobs[i]->status().as<TranscodeJobStatus::Failed>();
        ASSERT_TRUE(failed) << jobs[i]->status().logText().toStdString();
        // Only the fixed part of the text is matched, because the size that follows it depends on
        // the encoder.
        EXPECT_TRUE(failed->message.text().contains(*cases[i].failureStart)) << failed->message.text().toStdString();
        EXPECT_FALSE(QFileInfo::exists(output));
        // The folder still holds the source and the successful output, so the listing is filtered
        // for partials instead of being expected to be empty.
        EXPECT_EQ(transcodetest::filesUnder(folder).filter(QStringLiteral(".partial")), QStringList());
    }
}
