// The recognise phase on its own: one video handed in, the recogniser and
// the run under way faked, the outputs and record real.

#include "BatchPhaseFixture.h"

#include "batch/run/BatchRecognizePhase.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace batchtest;
using Kind = BatchSubtitleStage::Kind;

namespace {

struct RecognizeFixture : PhaseFixture {
    // Shared with every recogniser the factory makes, so a test can change the ending before the
    // run and read the number of starts after it.
    std::shared_ptr<batchruntest::RecognitionScript> script = std::make_shared<batchruntest::RecognitionScript>();
    // The phase reads the services at each use.
    BatchRecognizePhase phase{services, list, outputs, readiness, record, run};

    RecognizeFixture()
    {
        // Captures a copy of the shared pointer, not the fixture, and ignores its argument: the
        // same script answers whichever way the phase asks.
        services.makeRecognizer = [script = script](bool) -> std::unique_ptr<BatchRecognizer> {
            return std::make_unique<batchruntest::FakeRecognizer>(script);
        };
        // Start and end are in seconds and together fill the two seconds addVideo gives a video.
        // The second segment, 1.0 to 2.0, is the one expected in the file as 00:00:01,000 -->
        // 00:00:02,000.
        script->segments = {
            {0.0, 1.0, QStringLiteral("Hello there, this is the first line."), {}, {}, {}},
            {1.0, 2.0, QStringLiteral("And here comes the second line of speech."), {}, {}, {}},
        };
    }

    // Hands the phase one video and waits for it; whether the phase ends
    // at it.
    bool recognize(const BatchSubtitleItem &item)
    {
        // The task reports through this pointer, so the local has to stay alive until the task is
        // done; it is read only after the wait.
        bool endsPhase = false;
        BatchTask task = phase.runItem(item, &endsPhase);
        EXPECT_TRUE(waitFor([&] { return task.isDone(); }));
        return endsPhase;
    }
};

TEST(BatchRecognizePhase, AVideoGetsTheSubtitleItsRecognitionGivesBesideIt)
{
    RecognizeFixture fixture;
    const BatchSubtitleItem item = fixture.addVideo(QStringLiteral("a.mp4"), Kind::pendingSRT);
    // Asked before the phase runs, so the expected place is settled before there is a written
    // file.
    const std::optional<BatchOutputs::SubtitleDestination> destination =
        fixture.outputs.originalSubtitleDestination(item);
    ASSERT_TRUE(destination);
    // The test is about a subtitle written beside the video, so it stops here if the outputs would
    // choose their own folder.
    ASSERT_FALSE(destination->inOutputFolder);

    EXPECT_FALSE(fixture.recognize(item));

    const QString path = destination->url.toLocalFile();
    EXPECT_EQ(fixture.script->started, 1);
    EXPECT_EQ(fixture.stage(QStringLiteral("a.mp4")), BatchSubtitleStage(Kind::srtReady));
    // The list must point at the very file that was written, because the prepare phase takes its
    // original subtitle from there.
    EXPECT_EQ(fixture.list.originals.value(QStringLiteral("a.mp4")), destination->url);
    const QString written = QString::fromUtf8(testsupport::readFile(path));
    EXPECT_TRUE(written.contains(QStringLiteral("Hello there, this is the first line."))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("00:00:01,000 --> 00:00:02,000"))) << written.toStdString();
    EXPECT_EQ(fixture.run.subtitlesWritten, QStringList{path});
    EXPECT_EQ(fixture.record.tally().subtitled, 1);
    EXPECT_TRUE(fixture.run.stoppedAt.isEmpty());
}

// Each way the item ends without a subtitle of its own: what its stage
// says, whether the recogniser was started and whether the phase stops.
TEST(BatchRecognizePhase, AVideoLeftWithoutASubtitleSaysWhy)
{
    struct Case {
        const char *what;
        std::function<void(RecognizeFixture &, const BatchSubtitleItem &)> arrange;
        Kind kind;
        QString failure; // part of the failure's text
        // Tells an ending before recognition, 0, from one after it, 1.
        int started;
        bool endsPhase;
    };
    // The swapped folder and the occupied name are both found before the recogniser starts, so no
    // recognition is spent on a result that could not be written. Only the swapped folder ends the
    // phase; the other endings concern this video alone. The swap and the cancellation leave the
    // video pending, so it can be taken up again, while the rest mark it failed.
    const Case cases[] = {
        {"its folder was swapped since the run found it",
         [](RecognizeFixture &f, const BatchSubtitleItem &) { f.run.swapped.insert(QDir::cleanPath(f.videoFolder())); },
         Kind::pendingSRT, {}, 0, true},
        {"a file beside it holds the subtitle's name",
         [](RecognizeFixture &f, const BatchSubtitleItem &item) {
             // Uses the path the outputs themselves give, so the file sits exactly where the phase
             // would write; the failure then names it.
             testsupport::writeFile(f.outputs.originalSubtitleDestination(item)->url.toLocalFile(), "not a subtitle");
         },
         Kind::failed, QStringLiteral("a.srt"), 0, false},
        {"the recogniser failed",
         [](RecognizeFixture &f, const BatchSubtitleItem &) {
             f.script->ending = BatchRecognizer::Outcome::Kind::failed;
             f.script->failureMessage = QStringLiteral("模型崩了");
         },
         Kind::failed, QStringLiteral("模型崩了"), 1, false},
        {"the recognition was cancelled",
         [](RecognizeFixture &f, const BatchSubtitleItem &) {
             f.script->ending = BatchRecognizer::Outcome::Kind::cancelled;
         },
         Kind::pendingSRT, {}, 1, false},
        {"the recogniser gave nothing",
         [](RecognizeFixture &f, const BatchSubtitleItem &) {
             f.script->ending = BatchRecognizer::Outcome::Kind::noResult;
         },
         Kind::failed, QStringLiteral("识别没有返回结果"), 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RecognizeFixture fixture;
        const BatchSubtitleItem item = fixture.addVideo(QStringLiteral("a.mp4"), Kind::pendingSRT);
        // Runs after the video is listed, since a row may need the item to work out its
        // destination.
        c.arrange(fixture, item);

        EXPECT_EQ(fixture.recognize(item), c.endsPhase);
        EXPECT_EQ(fixture.script->started, c.started);
        const BatchSubtitleStage stage = fixture.stage(QStringLiteral("a.mp4"));
        EXPECT_EQ(stage.kind, c.kind) << stage.debugText().toStdString();
        EXPECT_TRUE(stage.message.text().contains(c.failure)) << stage.debugText().toStdString();
        // Holds for each row: no original is registered, no file is reported as written and the
        // tally does not move.
        EXPECT_FALSE(fixture.list.originals.contains(QStringLiteral("a.mp4")));
        EXPECT_TRUE(fixture.run.subtitlesWritten.isEmpty());
        EXPECT_EQ(fixture.record.tally().subtitled, 0);
        // The run is told of a stop, with the video it happened at, only when the phase ends
        // there.
        EXPECT_EQ(fixture.run.stoppedAt, c.endsPhase ? QStringList{QStringLiteral("a.mp4")} : QStringList{});
    }
}

} // namespace
