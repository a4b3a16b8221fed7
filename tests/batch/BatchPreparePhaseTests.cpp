// The prepare phase on its own: one video with its original subtitle handed
// in, the provider and the run under way faked, the outputs and record real.

#include "BatchPhaseFixture.h"

#include "batch/outputs/BatchOutputNaming.h"
#include "batch/run/BatchPreparePhase.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace batchtest;
using Kind = BatchSubtitleStage::Kind;

namespace {

const QByteArray originalText = "1\n00:00:00,000 --> 00:00:01,000\nHello there, this is the first line.\n\n"
                                "2\n00:00:01,000 --> 00:00:02,000\nAnd here comes the second line of speech.\n";

struct PrepareFixture : PhaseFixture {
    BatchPreparePhase phase{services, list, outputs, record, run};
    BatchRunStop stop = std::make_shared<BatchRunCancellation>();

    PrepareFixture()
    {
        // Into Chinese with the wording rewritten: the English goes to the
        // (fake) service.
        list.batchStyle.chineseScriptMode = ChineseScriptConversion::Mode::idiomatic;
    }

    // A listed video waiting for translation, with its original beside it.
    BatchSubtitleItem addReadyVideo(const QString &name)
    {
        const BatchSubtitleItem item = addVideo(name, Kind::srtReady);
        const QString subtitle = path(QFileInfo(name).completeBaseName() + QStringLiteral(".srt"));
        testsupport::writeFile(subtitle, originalText);
        list.originals.insert(name, QUrl::fromLocalFile(subtitle));
        return item;
    }

    // Hands the phase one video and waits for it; whether a stop in a
    // quota's wait ended it.
    bool prepare(const BatchSubtitleItem &item)
    {
        bool stoppedInQuotaWait = false;
        BatchTask task = phase.prepareItem(item, stop, &stoppedInQuotaWait);
        EXPECT_TRUE(waitFor([&] { return task.isDone(); }));
        return stoppedInQuotaWait;
    }
};

// What the video is left with, by the mode its subtitles are made in and
// whether the run goes on to burn.
TEST(BatchPreparePhase, AVideosSubtitleIsWrittenInTheFormTheStyleAsks)
{
    struct Case {
        const char *what;
        BilingualDisplayMode mode;
        bool burns;
        Kind kind;
        QString firstLine; // the main file's first cue
        bool sent;         // the provider was asked
    };
    const Case cases[] = {
        {"translated, for a run that burns", BilingualDisplayMode::translatedOnly, true, Kind::translated,
         QStringLiteral("译文：Hello there, this is the first line."), true},
        {"translated, for a run that burns nothing", BilingualDisplayMode::translatedOnly, false, Kind::done,
         QStringLiteral("译文：Hello there, this is the first line."), true},
        {"the original only", BilingualDisplayMode::originalOnly, true, Kind::translated,
         QStringLiteral("Hello there, this is the first line."), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PrepareFixture fixture;
        fixture.list.batchStyle.subtitleMode = c.mode;
        fixture.record.tally().burns = c.burns;
        const BatchSubtitleItem item = fixture.addReadyVideo(QStringLiteral("a.mp4"));

        EXPECT_FALSE(fixture.prepare(item));

        EXPECT_EQ(fixture.stage(QStringLiteral("a.mp4")).kind, c.kind)
            << fixture.stage(QStringLiteral("a.mp4")).debugText().toStdString();
        ASSERT_EQ(fixture.run.subtitlesWritten.size(), 1);
        const QString main = fixture.run.subtitlesWritten.first();
        EXPECT_EQ(QFileInfo(main).absolutePath(), QDir::cleanPath(fixture.outputs.outputFolderPath(item)));
        const QStringList lines = QString::fromUtf8(testsupport::readFile(main)).split(u'\n');
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[2], c.firstLine);
        EXPECT_EQ(!fixture.adapter->sentBatches.isEmpty(), c.sent);
        EXPECT_EQ(fixture.record.runTranslatedCharacters() > 0, c.sent);
        // The burn reads the very file and the settings it was made with.
        ASSERT_TRUE(fixture.run.snapshots.contains(QStringLiteral("a.mp4")));
        const BatchOutputSnapshot snapshot = fixture.run.snapshots.value(QStringLiteral("a.mp4"));
        EXPECT_EQ(snapshot.subtitlePath, main);
        EXPECT_EQ(snapshot.style, fixture.list.batchStyle);
        EXPECT_EQ(snapshot.mode, c.mode);
        EXPECT_TRUE(fixture.run.stoppedAt.isEmpty());
    }
}

// Each way the video ends without its subtitle: its stage, and nothing
// written or sent.
TEST(BatchPreparePhase, AVideoItCannotPrepareIsLeftAsItSays)
{
    struct Case {
        const char *what;
        std::function<void(PrepareFixture &, const BatchSubtitleItem &)> arrange;
        Kind kind;
        QString failure; // part of the failure's text
        bool stopped;    // the run stopped at it
    };
    const Case cases[] = {
        {"it has no original subtitle",
         [](PrepareFixture &f, const BatchSubtitleItem &) { f.list.originals.clear(); }, Kind::pendingSRT, {}, false},
        {"its original cannot be read",
         [](PrepareFixture &f, const BatchSubtitleItem &) { QFile::remove(f.path(QStringLiteral("a.srt"))); },
         Kind::failed, QStringLiteral("a.srt"), false},
        {"its output folder was swapped since the run found it",
         [](PrepareFixture &f, const BatchSubtitleItem &item) {
             f.run.swapped.insert(QDir::cleanPath(f.outputs.outputFolderPath(item)));
         },
         Kind::srtReady, {}, true},
        {"a file the batch did not write holds the subtitle's name",
         [](PrepareFixture &f, const BatchSubtitleItem &item) {
             QDir().mkpath(f.outputs.outputFolderPath(item));
             const BatchSubtitleStyle &style = f.list.batchStyle;
             const BatchSubtitleLayout &layout = style.layout(item);
             const QString name = BatchOutputNaming::srtFileName(style.effectiveSubtitleMode(), layout.splitTier,
                                                                 layout.maxCharsPerCue, style.splitTiming);
             testsupport::writeFile(f.outputs.outputURL(item, QString(), name, style.outputLocation).toLocalFile(),
                                    "the user's own");
         },
         Kind::failed, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PrepareFixture fixture;
        const BatchSubtitleItem item = fixture.addReadyVideo(QStringLiteral("a.mp4"));
        c.arrange(fixture, item);

        EXPECT_FALSE(fixture.prepare(item));

        const BatchSubtitleStage stage = fixture.stage(QStringLiteral("a.mp4"));
        EXPECT_EQ(stage.kind, c.kind) << stage.debugText().toStdString();
        EXPECT_TRUE(stage.message.text().contains(c.failure)) << stage.debugText().toStdString();
        EXPECT_TRUE(fixture.run.subtitlesWritten.isEmpty());
        EXPECT_TRUE(fixture.adapter->sentBatches.isEmpty());
        EXPECT_EQ(fixture.run.stoppedAt, c.stopped ? QStringList{QStringLiteral("a.mp4")} : QStringList{});
    }
}

// The provider's quota closes the gate; a stop while the video waits there
// sends it back to waiting for translation with nothing written.
TEST(BatchPreparePhase, AStopWhileAQuotaHoldsTheVideoSendsItBackToWaiting)
{
    PrepareFixture fixture;
    fixture.adapter->rateLimitsLeft = 1;
    fixture.adapter->rateLimitedText = QStringLiteral("Hello there, this is the first line.");
    fixture.run.onQuotaPause = [&fixture] { fixture.stop->cancel(); };
    const BatchSubtitleItem item = fixture.addReadyVideo(QStringLiteral("a.mp4"));

    EXPECT_TRUE(fixture.prepare(item));

    EXPECT_EQ(fixture.run.quotaPauses, QStringList{QStringLiteral("a.mp4")});
    EXPECT_EQ(fixture.stage(QStringLiteral("a.mp4")), BatchSubtitleStage(Kind::srtReady));
    EXPECT_TRUE(fixture.run.subtitlesWritten.isEmpty());
}

// Resumed after the quota, the video is translated and written.
TEST(BatchPreparePhase, AVideoWaitingOutAQuotaGoesOnWhenTheGateOpens)
{
    PrepareFixture fixture;
    fixture.adapter->rateLimitsLeft = 1;
    fixture.adapter->rateLimitedText = QStringLiteral("Hello there, this is the first line.");
    fixture.run.onQuotaPause = [&fixture] { QTimer::singleShot(0, [&fixture] { fixture.run.paused = false; }); };
    const BatchSubtitleItem item = fixture.addReadyVideo(QStringLiteral("a.mp4"));

    EXPECT_FALSE(fixture.prepare(item));

    EXPECT_EQ(fixture.run.quotaPauses, QStringList{QStringLiteral("a.mp4")});
    EXPECT_EQ(fixture.stage(QStringLiteral("a.mp4")), BatchSubtitleStage(Kind::translated));
    ASSERT_EQ(fixture.run.subtitlesWritten.size(), 1);
    EXPECT_TRUE(QString::fromUtf8(testsupport::readFile(fixture.run.subtitlesWritten.first()))
                    .contains(QStringLiteral("译文：Hello there")));
}

} // namespace
