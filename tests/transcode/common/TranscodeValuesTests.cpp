/*
 * Pins down the small values that transcoding passes around: formats, encoders, failures, job
 * states and operations, along with the job object that carries them. Many checks compare exact
 * text, both the wording shown to users and the form written to logs, so rewording either one
 * breaks a test here. The job tests also fix which setters emit a signal when the value stays the
 * same. The last test trims a subtitle plan to the length of its media. Paths such as /m/a.mkv
 * only serve to build URLs, and the tests create no files.
 */
#include "transcode/common/AudioExportFormat.h"
#include "transcode/engine/CuesWithinMedia.h"
#include "transcode/queue/TranscodeJob.h"
#include "transcode/common/TranscodeResult.h"
#include "transcode/engine/VideoEncoder.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Equality takes in both the kind and the bitrate: aac(192) differs from aac(128) and from
// mp3(192). Formats built without a bitrate are equal when their kind is.
TEST(AudioExportFormat, EqualityAndPassthroughExtensions)
{
    EXPECT_EQ(AudioExportFormat::aac(192), AudioExportFormat::aac(192));
    EXPECT_NE(AudioExportFormat::aac(192), AudioExportFormat::aac(128));
    EXPECT_NE(AudioExportFormat::aac(192), AudioExportFormat::mp3(192));
    EXPECT_EQ(AudioExportFormat::wav(), AudioExportFormat::wav());
    EXPECT_NE(AudioExportFormat::flac(), AudioExportFormat::alac());

    // The lookup is by exact spelling, so "AAC" gives m4a while "aac" gives nothing. AAC and ALAC
    // share one extension, which means the codec cannot be told back from it.
    const std::vector<std::pair<QString, std::optional<QString>>> cases{
        {QStringLiteral("AAC"), QStringLiteral("m4a")},  {QStringLiteral("ALAC"), QStringLiteral("m4a")},
        {QStringLiteral("MP3"), QStringLiteral("mp3")},  {QStringLiteral("FLAC"), QStringLiteral("flac")},
        {QStringLiteral("aac"), std::nullopt},           {QStringLiteral("Opus"), std::nullopt},
        {QStringLiteral("PCM"), std::nullopt},
    };
    for (const auto &[codec, extension] : cases)
        EXPECT_EQ(AudioExportFormat::passthroughFileExtension(codec), extension) << codec.toStdString();
}

TEST(VideoEncoder, RawValues)
{
    // Compared as a list, so the order of the encoders is fixed as well as the set.
    EXPECT_EQ(VideoEncoders::allCases(), (QList<VideoEncoder>{VideoEncoder::h264, VideoEncoder::hevc}));
    EXPECT_EQ(VideoEncoders::fromRawValue(QStringLiteral("h264")), VideoEncoder::h264);
    EXPECT_EQ(VideoEncoders::fromRawValue(QStringLiteral("hevc")), VideoEncoder::hevc);
    // Raw values have no aliases and ignore no case. An unknown one gives an empty optional, not a
    // default encoder.
    EXPECT_FALSE(VideoEncoders::fromRawValue(QStringLiteral("h265")).has_value());
    EXPECT_FALSE(VideoEncoders::fromRawValue(QStringLiteral("HEVC")).has_value());
}

TEST(TranscodeFailure, DescriptionsForTheUserAndForTheLog)
{
    // An ffmpeg failure without any text falls back to a general sentence, so the user never sees
    // a blank error. The unsupported case below has no such fallback and returns its empty message
    // as it is.
    const TranscodeFailure emptyFFmpeg = TranscodeFailure::transcode(TranscodeError::ffmpegFailed(verbatimMessage(QString())));
    EXPECT_EQ(emptyFFmpeg.localizedDescription(), QStringLiteral("ffmpeg 执行失败"));
    EXPECT_EQ(TranscodeFailure::transcode(TranscodeError::unsupported(verbatimMessage(QString()))).localizedDescription(), QString());
    EXPECT_EQ(TranscodeFailure::transcode(TranscodeError::binaryMissing()).localizedDescription(),
              QStringLiteral("这台电脑没有安装 ffmpeg / ffprobe"));
    const TranscodeFailure launch = TranscodeFailure::launch(verbatimMessage(QStringLiteral("cannot execute")));
    EXPECT_EQ(launch.localizedDescription(), QStringLiteral("cannot execute"));
    // Only the presence of the message is required here; the ffmpegFailed check below fixes the
    // whole debug form, with case name and quotes.
    EXPECT_NE(launch.debugDescription().indexOf(QStringLiteral("cannot execute")), -1);
    EXPECT_EQ(TranscodeFailure::transcode(TranscodeError::ffmpegFailed(verbatimMessage(QStringLiteral("Conversion failed!")))).debugDescription(),
              QStringLiteral("TranscodeError.ffmpegFailed(\"Conversion failed!\")"));
}

// Both jobs get the same item, destination and operation, so only the identity made for each job
// can tell them apart.
TEST(TranscodeJob, NewJobsAreQueuedWithTheirOwnIdentity)
{
    const MediaItem item = MediaItem::make(QUrl::fromLocalFile(QStringLiteral("/m/a.mkv")));
    const QUrl destination = QUrl::fromLocalFile(QStringLiteral("/m/a.mp4"));
    TranscodeJob first(item, destination, TranscodeOperation::remux(QStringLiteral("mp4"), {}), true);
    TranscodeJob second(item, destination, TranscodeOperation::remux(QStringLiteral("mp4"), {}), true);
    EXPECT_TRUE(first.status().is<TranscodeJobStatus::Queued>());
    EXPECT_EQ(first.retryCount(), 0);
    EXPECT_NE(first.id(), second.id());
    EXPECT_EQ(first.shortID().size(), 8);
    // Comparing with its own upper-case form allows digits and still rejects any lower-case
    // letter.
    EXPECT_EQ(first.shortID(), first.shortID().toUpper());
    EXPECT_TRUE(first.optimizeForStreaming());
}

// The two setters differ on purpose in this contract: a listener hears each setStatus() call, but
// hears setRetryCount() only when the number really changes.
TEST(TranscodeJob, StatusAlwaysNotifiesRetryCountOnlyOnChange)
{
    TranscodeJob job(MediaItem::make(QUrl::fromLocalFile(QStringLiteral("/m/a.mkv"))),
                     QUrl::fromLocalFile(QStringLiteral("/m/a.mp4")),
                     TranscodeOperation::compress(QStringLiteral("mp4"), 1000, 720, VideoEncoder::hevc), false);
    // Both spies must be connected before the first setter call, because a QSignalSpy records only
    // what is emitted after it is attached.
    QSignalSpy statusSpy(&job, &TranscodeJob::statusChanged);
    QSignalSpy retrySpy(&job, &TranscodeJob::retryCountChanged);
    job.setStatus(TranscodeJobStatus::running(0.5, 1.2));
    job.setStatus(TranscodeJobStatus::running(0.5, 1.2));
    EXPECT_EQ(statusSpy.count(), 2);
    EXPECT_DOUBLE_EQ(job.status().progress(), 0.5);
    EXPECT_TRUE(job.status().isActive());
    // A new job already has a count of 0, so setting 0 is no change. Setting 1 twice then gives
    // one signal, not two.
    job.setRetryCount(0);
    EXPECT_EQ(retrySpy.count(), 0);
    job.setRetryCount(1);
    job.setRetryCount(1);
    EXPECT_EQ(retrySpy.count(), 1);
}

// Finished and active are not opposites: a queued job is neither, so one cannot be computed by
// negating the other. A paused job still counts as active.
TEST(TranscodeJobStatus, FinishedAndActive)
{
    struct Case {
        TranscodeJobStatus status;
        bool finished;
        bool active;
    };
    const std::vector<Case> cases{
        {TranscodeJobStatus::queued(), false, false},
        {TranscodeJobStatus::running(0.1), false, true},
        {TranscodeJobStatus::paused(0.2), false, true},
        {TranscodeJobStatus::succeeded(QUrl::fromLocalFile(QStringLiteral("/o.mp4")), 12), true, false},
        {TranscodeJobStatus::failed(verbatimMessage(QStringLiteral("x"))), true, false},
        {TranscodeJobStatus::cancelled(), true, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.status.isFinished(), c.finished) << c.status.logText().toStdString();
        EXPECT_EQ(c.status.isActive(), c.active) << c.status.logText().toStdString();
    }
}

TEST(TranscodeOperation, LogTextNamesTheCaseAndItsPayload)
{
    // The stream indices keep the order given, [2, 0], and are not sorted. The range prints its
    // real start of 1.5 apart from the requested start of 2.
    EXPECT_EQ(TranscodeOperation::remux(QStringLiteral("mp4"), {2, 0}, ConvertTimeRange{1.5, 4, 2}).logText(),
              QStringLiteral("remux(container: mp4, streamIndices: [2, 0], timeRange: "
                             "ConvertTimeRange(start: 1.5, end: 4, requestedStart: 2))"));
    EXPECT_EQ(TranscodeOperation::audioExtract(1, AudioExportFormat::mp3(320)).logText(),
              QStringLiteral("audioExtract(audioStreamIndex: 1, format: mp3(bitrateKbps: 320))"));
}

} // namespace

TEST(CuesWithinMedia, CuesEndWithTheMediaAndMarksFollowTheirCues)
{
    SubtitleSoftPlan plan;
    // The cues are deliberately out of time order, with "d" at 4 s after "c" at 10 s, so stopping
    // at the first cue past the end would lose "d".
    plan.cues = {{0, 1, QStringLiteral("a")},  {9, 12, QStringLiteral("b")}, {10, 11, QStringLiteral("c")},
                 {4, 5, QStringLiteral("d")},  {12, 13, QStringLiteral("e")}};
    // Marks are positions in the cue list, here "c", "d" and "e". With the media ending at 10, "c"
    // and "e" are dropped and "d" moves from position 3 to 2, so the marks become {2}. Left
    // unshifted, 3 would point past the end of the three remaining cues.
    plan.markedIndices = {2, 3, 4};
    struct Case {
        const char *name;
        double mediaEnd;
        TimedTexts cues;
        QSet<int> marked;
    };
    // An end of 0 stands for an unknown length and leaves the plan alone; taken as a real end it
    // would remove every cue. In the last row "a" is shortened to 0.5 and no marked cue remains,
    // so the marks are empty.
    const QList<Case> cases{
        // A cue starting exactly at the end shows nothing; a later cue out
        // of order keeps its place.
        {"ten seconds", 10, {{0, 1, QStringLiteral("a")}, {9, 10, QStringLiteral("b")}, {4, 5, QStringLiteral("d")}},
         {2}},
        {"longer than every cue", 20, plan.cues, plan.markedIndices},
        {"unknown length", 0, plan.cues, plan.markedIndices},
        {"before the first end", 0.5, {{0, 0.5, QStringLiteral("a")}}, {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // Each row clips the same full plan, never the result of the row before it.
        const SubtitleSoftPlan within = CuesWithinMedia::clipped(plan, test.mediaEnd);
        EXPECT_EQ(within.cues, test.cues);
        EXPECT_EQ(within.markedIndices, test.marked);
    }
}
