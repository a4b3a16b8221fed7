// Every kind of queue job, run for real on a clip made here, meets a file
// standing at its destination: one it was not given leaves that file's
// bytes as they were and fails with the reason, leaving no partial behind;
// the one the user chose in a save dialog is replaced.
#include "QueueTestFakes.h"
#include "TranscodeTestSandbox.h"

#include "TestSupport.h"
#include "media/MediaProbe.h"
#include "services/OutputCommit.h"
#include "subtitles/text/SubtitleBurnPlan.h"
#include "subtitles/text/SubtitleSoftPlan.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"
#include "transcode/queue/QueueManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace {

using JobPointer = QueueManager::JobPointer;

// One row of the table both tests loop over. The name only labels failures through SCOPED_TRACE,
// and the destination is a bare file name that the fixture's path() turns into a full one.
struct Writer {
    const char *name;
    const char *destination;
    // A factory rather than a finished operation: it is called once for each job, so the two tests
    // share no plan or settings.
    std::function<TranscodeOperation()> operation;
};

// Each row's extension has to suit the container or codec its operation asks for. A row added here
// is run by both tests, against a file that was not chosen and against one that was.
QList<Writer> writers()
{
    return {
        {"remux", "out.mkv", [] { return TranscodeOperation::remux(QStringLiteral("mkv"), {}); }},
        {"compression", "out.mp4",
         [] { return TranscodeOperation::compress(QStringLiteral("mp4"), 150, 120, VideoEncoder::h264); }},
        {"audio extraction", "out.m4a", [] { return TranscodeOperation::audioExtract(1, AudioExportFormat::aac(96)); }},
        {"soft subtitles", "out.mp4",
         [] {
             SubtitleSoftPlan plan;
             plan.cues = {{0.2, 1.2, QStringLiteral("软字幕")}};
             return TranscodeOperation::subtitle(plan, QStringLiteral("mp4"));
         }},
        {"cut", "out.mp4",
         [] {
             EditExportPlan plan;
             plan.keptRanges = {{0.2, 1.4}};
             return TranscodeOperation::edit(plan, QStringLiteral("mp4"));
         }},
        {"burned subtitles", "out.mp4",
         [] {
             EditExportPlan plan;
             // The kept range 0 to 1.5 encloses the cue at 0.2 to 1.2, so the cut does not remove
             // the text that is to be burned in.
             plan.keptRanges = {{0, 1.5}};
             SubtitleBurnPlan burn;
             burn.cues = {{0.2, 1.2, QStringLiteral("烧录字幕")}};
             plan.subtitleBurn = burn;
             return TranscodeOperation::edit(plan, QStringLiteral("mp4"));
         }},
    };
}

class QueueOutputCommit : public transcodetest::FFmpegScratchTest {
protected:
    // The clip has to be on disk before the probe, since the item's metadata is read from the real
    // file.
    MediaItem clipItem()
    {
        const QString clip = path(QStringLiteral("clip.mp4"));
        if (!QFileInfo::exists(clip))
            transcodetest::makeH264Clip(clip, 2, QStringLiteral("320x240"));
        MediaItem item = MediaItem::make(QUrl::fromLocalFile(clip));
        item.metadata = MediaProbe::probe(item.url);
        return item;
    }

    // Runs one job to its end through a queue over the real engine.
    void run(const JobPointer &job)
    {
        // The engine and the log recorder are declared before the queue that uses them, so they
        // are destroyed after it.
        FFmpegTranscodeEngine engine;
        queuetest::LogRecorder logs;
        QueueManager::Services services;
        services.log = logs.function();
        QueueManager queue(engine, services);
        queue.enqueue(job);
        // Everything the job runs on is local to this function, so it must not return while the
        // loop is active. A timeout ends only this helper; the calling test still goes on to check
        // the job's status.
        ASSERT_TRUE(queuetest::waitUntil([&] { return !queue.isRunLoopActive(); }, 120000));
    }
};

// Plain text, so no media output could match it and a byte comparison reveals any write to the
// file.
const QByteArray usersBytes("the user's own file, not made by the application\n");

TEST_F(QueueOutputCommit, AFileAtTheDestinationThatWasNotChosenStaysAndTheJobFails)
{
    const MediaItem item = clipItem();
    for (const Writer &writer : writers()) {
        SCOPED_TRACE(writer.name);
        const QString destination = path(QString::fromUtf8(writer.destination));
        testsupport::writeFile(destination, usersBytes);
        // No replaceable file is passed here, which is the one difference from the jobs in the
        // next test that are expected to succeed.
        const auto job = std::make_shared<TranscodeJob>(item, QUrl::fromLocalFile(destination), writer.operation(),
                                                        false);
        run(job);
        const auto *failed = job->status().as<TranscodeJobStatus::Failed>();
        ASSERT_TRUE(failed) << job->status().logText().toStdString();
        // Failing is not enough: the message must name the file in the way, for example
        // 「out.mkv」已经存在, so an unrelated encoding error cannot pass for the refusal.
        EXPECT_TRUE(failed->message.text().contains(QStringLiteral("「") + QFileInfo(destination).fileName()
                                                    + QStringLiteral("」已经存在")))
            << failed->message.text().toStdString();
        EXPECT_EQ(testsupport::readFile(destination), usersBytes);
        // Nothing but the clip and the user's file: no partial, no temporary file.
        EXPECT_EQ(transcodetest::filesUnder(folder),
                  (QStringList{QStringLiteral("clip.mp4"), QFileInfo(destination).fileName()}));
        // Without this, out.mkv from the first row would be a third entry in the next row's folder
        // listing.
        QFile::remove(destination);
    }
}

TEST_F(QueueOutputCommit, TheFileChosenInASaveDialogIsReplacedAndNoOtherOne)
{
    const MediaItem item = clipItem();
    for (const Writer &writer : writers()) {
        SCOPED_TRACE(writer.name);
        const QString destination = path(QString::fromUtf8(writer.destination));
        testsupport::writeFile(destination, usersBytes);
        // The choice is recorded after the user's bytes are written, so it refers to the very file
        // the job will meet.
        const auto job = std::make_shared<TranscodeJob>(item, QUrl::fromLocalFile(destination), writer.operation(),
                                                        false, OutputCommit::chosenInSaveDialog(destination));
        run(job);
        ASSERT_TRUE(job->status().as<TranscodeJobStatus::Succeeded>()) << job->status().logText().toStdString();
        // A format name can be read back only if media now stands where the text was.
        EXPECT_FALSE(transcodetest::probe(destination, {QStringLiteral("-show_entries"),
                                                        QStringLiteral("format=format_name")})
                         .isEmpty());
        QFile::remove(destination);
    }

    // Chosen, then put aside for another file of the same name before the
    // job ran: that other file is nobody's choice.
    const QString destination = path(QStringLiteral("again.mkv"));
    testsupport::writeFile(destination, QByteArrayLiteral("chosen"));
    const std::optional<OutputCommit::Replaceable> chosen = OutputCommit::chosenInSaveDialog(destination);
    // An empty choice would make the last job the same as one given no choice, and its failure
    // would then prove nothing about a swapped file.
    ASSERT_TRUE(chosen.has_value());
    // Renaming keeps the chosen file in existence, so the one written next is a different file at
    // the same path, not the old one with new content.
    ASSERT_TRUE(QFile::rename(destination, path(QStringLiteral("aside.mkv"))));
    testsupport::writeFile(destination, usersBytes);
    const auto job = std::make_shared<TranscodeJob>(
        item, QUrl::fromLocalFile(destination), TranscodeOperation::remux(QStringLiteral("mkv"), {}), false, chosen);
    run(job);
    EXPECT_TRUE(job->status().as<TranscodeJobStatus::Failed>()) << job->status().logText().toStdString();
    EXPECT_EQ(testsupport::readFile(destination), usersBytes);
}

} // namespace
