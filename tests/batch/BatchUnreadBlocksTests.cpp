#include "BatchRunTestSupport.h"
#include "HostileSRTFixtures.h"

#include "batch/estimation/BatchRunEstimation.h"
#include "batch/intake/BatchIntake.h"
#include "batch/list/BatchSubtitleServices.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/run/BatchRunControl.h"
#include "subtitles/text/SRTCodec.h"
#include "subtitles/text/TextUnits.h"

#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <functional>

using namespace batchruntest;

// Every part of the batch that reads a subtitle the user gave says what of
// it could not be read: on the item's row and in the run's summary, and
// before the run in its estimate.
namespace {

// Three cues, the second with an end time that does not read.
const QString withUnreadBlock = u"1\n00:00:00,000 --> 00:00:00,800\nHello there, first line.\n\n"
                                "2\n00:00:00,800 --> soon\nThis line is lost.\n\n"
                                "3\n00:00:01,000 --> 00:00:01,900\nAnd the third line.\n"_qs;

QString translatedSubtitlePath(const BatchSubtitleManager &manager, const QString &relativePath)
{
    const BatchSubtitleItem *item = manager.item(relativePath);
    const BatchSubtitleStyle &style = manager.style();
    const BatchSubtitleLayout &layout = style.layout(*item);
    return manager.outputs()
        .outputURL(*item, QString(),
                   BatchOutputNaming::srtFileName(style.effectiveSubtitleMode(), layout.splitTier,
                                                  layout.maxCharsPerCue, style.splitTiming))
        .toLocalFile();
}

// Extraction that hands back a file holding `text`, as ffmpeg would have
// written it from the video's own track.
BatchSubtitleManager::Services extractingAs(const QString &text, const QString &folder)
{
    BatchSubtitleManager::Services services;
    services.extractSubtitle = [text, folder](const QUrl &, qint64) {
        return QtConcurrent::run([text, folder] {
            const QString path = QDir(folder).filePath(QStringLiteral("KlemvoEmbeddedSubtitle-test.srt"));
            testsupport::writeFile(path, text.toUtf8());
            return EmbeddedSubtitleExtraction{path, std::nullopt};
        });
    };
    return services;
}

struct BatchReader {
    const char *name;
    // Puts the text where this reader reads it, for the clip v.mp4 of the
    // harness, and starts the run that reads it.
    std::function<BatchRunStop(RunHarness &, const QString &text)> run;
    // What the row names as the subtitle (none: the finished subtitle's
    // file name), and whether it is the one burned.
    QString source;
    bool burned;
};

} // namespace

TEST(BatchUnreadBlocks, EveryRunReaderSaysWhatItLeftOutOnTheRowAndInTheSummary)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    QTemporaryDir scratch;
    const QList<BatchReader> readers{
        {"the subtitle beside the video, read by the prepare phase",
         [](RunHarness &harness, const QString &text) {
             QDir().mkpath(harness.videoFolder());
             QFile::copy(clipTemplate(), QDir(harness.videoFolder()).filePath(QStringLiteral("v.mp4")));
             testsupport::writeFile(QDir(harness.videoFolder()).filePath(QStringLiteral("v.srt")), text.toUtf8());
             harness.manager->intake().scan(QUrl::fromLocalFile(harness.videoFolder()));
             EXPECT_TRUE(batchtest::waitForIdleList(*harness.manager));
             EXPECT_EQ(harness.stage("v.mp4"), BatchSubtitleStage(BatchSubtitleStage::Kind::srtReady));
             harness.manager->setSelectedIDs({QStringLiteral("v.mp4")});
             return harness.manager->run().generateAndBurn();
         },
         u"v.srt"_qs, false},
        {"the video's own track, read by the prepare phase",
         [](RunHarness &harness, const QString &) {
             harness.addClips({QStringLiteral("v.mp4")}, BatchSubtitleStage::Kind::srtReady);
             SubtitleTrackInfo track;
             track.id = 2;
             track.rawCodec = QStringLiteral("subrip");
             harness.manager->setEmbeddedSubtitleTracks({{QStringLiteral("v.mp4"), track}});
             return harness.manager->run().generateAndBurn();
         },
         u"视频内嵌的字幕轨"_qs, false},
        {"a finished subtitle on disk, read by the burn phase",
         [](RunHarness &harness, const QString &text) {
             harness.addClips({QStringLiteral("v.mp4")}, BatchSubtitleStage::Kind::translated);
             const QString path = translatedSubtitlePath(*harness.manager, QStringLiteral("v.mp4"));
             QDir().mkpath(QFileInfo(path).absolutePath());
             testsupport::writeFile(path, text.toUtf8());
             return harness.manager->run().generateAndBurn();
         },
         QString(), true},
    };
    for (const BatchReader &reader : readers) {
        SCOPED_TRACE(reader.name);
        RunHarness harness(extractingAs(withUnreadBlock, scratch.path()));
        const auto stop = reader.run(harness, withUnreadBlock);
        ASSERT_TRUE(stop);
        ASSERT_TRUE(harness.waitForEnd(stop));
        EXPECT_EQ(harness.stage("v.mp4"), BatchSubtitleStage(BatchSubtitleStage::Kind::done))
            << harness.stage("v.mp4").message.text().toStdString();
        const BatchSubtitleItem &item = *harness.manager->item(QStringLiteral("v.mp4"));
        const QString source = reader.source.isEmpty()
                                   ? QFileInfo(translatedSubtitlePath(*harness.manager, "v.mp4")).fileName()
                                   : reader.source;
        const std::optional<BatchUnreadBlocks> &unread =
            reader.burned ? item.unreadBurnedBlocks : item.unreadOriginalBlocks;
        ASSERT_TRUE(unread);
        EXPECT_EQ(unread->count, 1);
        EXPECT_EQ(unread->source.text(), source);
        const std::optional<BatchContainerNote> note = item.unreadBlocksNote();
        ASSERT_TRUE(note);
        EXPECT_EQ(note->badge.text(), u"1 段没读成字幕"_qs);
        EXPECT_TRUE(note->detail.text().contains(u"「"_qs + source + u"」里有 1 段内容读不成字幕"_qs))
            << note->detail.text().toStdString();
        ASSERT_TRUE(harness.manager->runRecord().lastRunSummary());
        EXPECT_EQ(harness.manager->runRecord().lastRunSummary()->unreadBlocks, 1);
        EXPECT_EQ(harness.manager->runRecord().lastRunSummary()->videosWithUnreadBlocks, 1);
        EXPECT_TRUE(harness.logged(u"里有 1 段读不成字幕"_qs));
        // What was made holds the two cues that read, and no trace of the
        // third's number or time.
        const TimedTexts written =
            SRTCodec::read(QString::fromUtf8(testsupport::readFile(translatedSubtitlePath(*harness.manager, "v.mp4"))))
                .cues;
        ASSERT_EQ(written.size(), 2);
        EXPECT_FALSE(written[0].text.contains(u"-->"_qs));
    }
}

// A second run that reads the same subtitle whole forgets what the first
// could not read; an item read twice in a run counts once.
TEST(BatchUnreadBlocks, ARunThatReadsEverythingClearsTheRowsWord)
{
    RunHarness harness;
    BatchSubtitleManager &manager = *harness.manager;
    manager.setIncludesBurn(false);
    harness.addClips({QStringLiteral("v.mp4")}, BatchSubtitleStage::Kind::srtReady);
    const QString original = QDir(harness.videoFolder()).filePath(QStringLiteral("v.srt"));
    testsupport::writeFile(original, withUnreadBlock.toUtf8());
    manager.setOriginalSRTURLs({{QStringLiteral("v.mp4"), QUrl::fromLocalFile(original)}});
    auto stop = manager.run().generateSubtitles();
    ASSERT_TRUE(harness.waitForEnd(stop));
    ASSERT_TRUE(manager.item(QStringLiteral("v.mp4"))->unreadBlocksNote());

    testsupport::writeFile(original, SRTCodec::serialize({{0.0, 0.8, u"Hello there, first line."_qs}}).toUtf8());
    QFile::remove(translatedSubtitlePath(manager, "v.mp4"));
    manager.setStage(BatchSubtitleStage::Kind::srtReady, QStringLiteral("v.mp4"));
    stop = manager.run().generateSubtitles();
    ASSERT_TRUE(harness.waitForEnd(stop));
    EXPECT_EQ(harness.stage("v.mp4"), BatchSubtitleStage(BatchSubtitleStage::Kind::done));
    EXPECT_FALSE(manager.item(QStringLiteral("v.mp4"))->unreadBlocksNote());
    ASSERT_TRUE(manager.runRecord().lastRunSummary());
    EXPECT_EQ(manager.runRecord().lastRunSummary()->unreadBlocks, 0);
}

// Before the run: the estimate and the statistics rows read the same files
// and say the same, also for a run that translates nothing.
TEST(BatchUnreadBlocks, TheEstimateAndTheStatisticsSayWhatTheRunWillLeaveOut)
{
    for (const BilingualDisplayMode mode : {BilingualDisplayMode::translatedOnly, BilingualDisplayMode::originalOnly}) {
        SCOPED_TRACE(rawValue(mode).toStdString());
        RunHarness harness;
        BatchSubtitleManager &manager = *harness.manager;
        BatchSubtitleStyle style = manager.style();
        style.subtitleMode = mode;
        manager.setStyle(style);
        harness.addClips({QStringLiteral("v.mp4"), QStringLiteral("w.mp4")}, BatchSubtitleStage::Kind::srtReady);
        QMap<QString, QUrl> originals;
        for (const QString &name : {QStringLiteral("v"), QStringLiteral("w")}) {
            const QString path = QDir(harness.videoFolder()).filePath(name + QStringLiteral(".srt"));
            testsupport::writeFile(path, (name == u"v"_qs ? withUnreadBlock
                                                            : SRTCodec::serialize({{0.0, 1.0, u"Whole."_qs}}))
                                             .toUtf8());
            originals.insert(name + QStringLiteral(".mp4"), QUrl::fromLocalFile(path));
        }
        manager.setOriginalSRTURLs(originals);

        std::optional<BatchRunEstimate> estimate;
        manager.estimation().makeRunEstimate([&](const BatchRunEstimate &value) { estimate = value; });
        ASSERT_TRUE(batchtest::waitFor([&] { return estimate.has_value(); }));
        EXPECT_EQ(estimate->unreadBlocks, 1);
        EXPECT_EQ(estimate->unreadBlockItemCount, 1);

        const QList<SubtitleStatsRow> rows = manager.estimation().subtitleStatsRows();
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].cueCount, 2);
        EXPECT_TRUE(rows[0].note.contains(u"原始字幕里有 1 段读不成字幕"_qs)) << rows[0].note.toStdString();
        EXPECT_FALSE(rows[1].note.contains(u"读不成字幕"_qs)) << rows[1].note.toStdString();
    }
}

// A cue that ends before it starts shows nothing: the prepare phase leaves
// it out of the subtitle it writes and the burn out of the video, and each
// says so on the row, in the log and in the summary.
TEST(BatchUnreadBlocks, ACueThatEndsBeforeItStartsIsLeftOutAndCountedByEveryReader)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    const QString reversed = u"1\n00:00:00,000 --> 00:00:00,800\nHello there, first line.\n\n"
                             "2\n00:00:01,500 --> 00:00:01,200\nThis line runs backwards.\n\n"
                             "3\n00:00:01,000 --> 00:00:01,900\nAnd the third line.\n"_qs;
    const QList<std::pair<const char *, bool>> readers{{"the subtitle beside the video", false},
                                                        {"a finished subtitle on disk, read by the burn phase", true}};
    for (const auto &[name, burned] : readers) {
        SCOPED_TRACE(name);
        RunHarness harness;
        BatchRunStop stop;
        if (burned) {
            harness.addClips({QStringLiteral("v.mp4")}, BatchSubtitleStage::Kind::translated);
            const QString path = translatedSubtitlePath(*harness.manager, QStringLiteral("v.mp4"));
            QDir().mkpath(QFileInfo(path).absolutePath());
            testsupport::writeFile(path, reversed.toUtf8());
            stop = harness.manager->run().generateAndBurn();
        } else {
            QDir().mkpath(harness.videoFolder());
            QFile::copy(clipTemplate(), QDir(harness.videoFolder()).filePath(QStringLiteral("v.mp4")));
            testsupport::writeFile(QDir(harness.videoFolder()).filePath(QStringLiteral("v.srt")), reversed.toUtf8());
            harness.manager->intake().scan(QUrl::fromLocalFile(harness.videoFolder()));
            ASSERT_TRUE(batchtest::waitForIdleList(*harness.manager));
            harness.manager->setSelectedIDs({QStringLiteral("v.mp4")});
            stop = harness.manager->run().generateAndBurn();
        }
        ASSERT_TRUE(stop);
        ASSERT_TRUE(harness.waitForEnd(stop));
        EXPECT_EQ(harness.stage("v.mp4"), BatchSubtitleStage(BatchSubtitleStage::Kind::done))
            << harness.stage("v.mp4").message.text().toStdString();
        const BatchSubtitleItem &item = *harness.manager->item(QStringLiteral("v.mp4"));
        const std::optional<BatchUnreadBlocks> &unread = burned ? item.unreadBurnedBlocks : item.unreadOriginalBlocks;
        ASSERT_TRUE(unread);
        EXPECT_EQ(unread->count, 0);
        EXPECT_EQ(unread->endsBeforeStart, 1);
        const std::optional<BatchContainerNote> note = item.unreadBlocksNote();
        ASSERT_TRUE(note);
        EXPECT_EQ(note->badge.text(), u"1 条时间倒置，已略去"_qs);
        EXPECT_TRUE(note->detail.text().contains(u"里有 1 条字幕的结束时间早于开始时间，已略去"_qs))
            << note->detail.text().toStdString();
        ASSERT_TRUE(harness.manager->runRecord().lastRunSummary());
        EXPECT_EQ(harness.manager->runRecord().lastRunSummary()->endsBeforeStart, 1);
        EXPECT_EQ(harness.manager->runRecord().lastRunSummary()->videosWithEndsBeforeStart, 1);
        EXPECT_EQ(harness.manager->runRecord().lastRunSummary()->unreadBlocks, 0);
        EXPECT_TRUE(harness.logged(u"里有 1 条字幕的结束时间早于开始时间，已略去"_qs));
        // The subtitle the prepare phase wrote holds no reversed cue.
        if (!burned) {
            const SRTCodec::Reading written = SRTCodec::read(
                QString::fromUtf8(testsupport::readFile(translatedSubtitlePath(*harness.manager, "v.mp4"))));
            EXPECT_EQ(written.endsBeforeStart, 0);
            EXPECT_EQ(written.cues.size(), 2);
        }
    }
}

// The subtitle beside a video reads as the same file reads everywhere
// else: what the prepare phase writes holds the table's cues (but one that
// ends before it starts), and the row counts the blocks it could not read.
TEST(BatchUnreadBlocks, HostileFilesBesideTheVideoReadAsTheTableSays)
{
    for (const hostilesrt::Fixture &fixture : hostilesrt::fixtures()) {
        SCOPED_TRACE(fixture.name);
        RunHarness harness;
        BatchSubtitleManager &manager = *harness.manager;
        manager.setIncludesBurn(false);
        BatchSubtitleStyle style = manager.style();
        style.subtitleMode = BilingualDisplayMode::originalOnly;
        manager.setStyle(style);
        harness.addClips({QStringLiteral("v.mp4")}, BatchSubtitleStage::Kind::srtReady);
        const QString original = QDir(harness.videoFolder()).filePath(QStringLiteral("v.srt"));
        testsupport::writeFile(original, fixture.bytes);
        manager.setOriginalSRTURLs({{QStringLiteral("v.mp4"), QUrl::fromLocalFile(original)}});
        const auto stop = manager.run().generateSubtitles();
        ASSERT_TRUE(stop);
        ASSERT_TRUE(harness.waitForEnd(stop));
        EXPECT_EQ(harness.stage("v.mp4"), BatchSubtitleStage(BatchSubtitleStage::Kind::done))
            << harness.stage("v.mp4").message.text().toStdString();
        TimedTexts expected;
        for (const TimedText &cue : fixture.cues)
            if (cue.end >= cue.start)
                expected.append(cue);
        const SRTCodec::Reading written =
            SRTCodec::read(QString::fromUtf8(testsupport::readFile(translatedSubtitlePath(manager, "v.mp4"))));
        EXPECT_EQ(hostilesrt::shown(written.cues), hostilesrt::shown(expected));
        const BatchSubtitleItem &item = *manager.item(QStringLiteral("v.mp4"));
        EXPECT_EQ(item.unreadOriginalBlocks ? item.unreadOriginalBlocks->count : 0, fixture.skipped);
        EXPECT_EQ(item.unreadOriginalBlocks ? item.unreadOriginalBlocks->endsBeforeStart : 0, fixture.endsBeforeStart);
    }
}

// What the check before a run says it will send to translation is what the
// run sends and what its summary counts: a cue that ends before it starts
// is in none of them, as it is in no output, whichever split timing.
TEST(BatchRunEstimate, ACueThatEndsBeforeItStartsIsNeitherEstimatedNorSentNorCounted)
{
    const QString reversed = u"1\n00:00:00,000 --> 00:00:00,800\nHello there, first line.\n\n"
                             "2\n00:00:01,500 --> 00:00:01,200\nThis line runs backwards and costs nothing.\n\n"
                             "3\n00:00:01,000 --> 00:00:01,900\nAnd the third line.\n"_qs;
    const int forward = int(TextUnits::characterCount(u"Hello there, first line."_qs)
                            + TextUnits::characterCount(u"And the third line."_qs));
    struct Case {
        const char *name;
        BatchSplitTiming timing;
    };
    for (const Case &c : {Case{"split before translation", BatchSplitTiming::beforeTranslation},
                          Case{"split after translation", BatchSplitTiming::afterTranslation}}) {
        SCOPED_TRACE(c.name);
        RunHarness harness;
        BatchSubtitleManager &manager = *harness.manager;
        manager.setIncludesBurn(false);
        BatchSubtitleStyle style = manager.style();
        style.subtitleMode = BilingualDisplayMode::translatedOnly;
        style.splitTiming = c.timing;
        manager.setStyle(style);
        harness.addClips({QStringLiteral("v.mp4")}, BatchSubtitleStage::Kind::srtReady);
        const QString original = QDir(harness.videoFolder()).filePath(QStringLiteral("v.srt"));
        testsupport::writeFile(original, reversed.toUtf8());
        manager.setOriginalSRTURLs({{QStringLiteral("v.mp4"), QUrl::fromLocalFile(original)}});

        std::optional<BatchRunEstimate> estimate;
        manager.estimation().makeRunEstimate([&](const BatchRunEstimate &value) { estimate = value; });
        ASSERT_TRUE(batchtest::waitFor([&] { return estimate.has_value(); }));
        EXPECT_EQ(estimate->translationCharacters, forward);
        EXPECT_EQ(estimate->translatedItemCount, 1);
        const QList<SubtitleStatsRow> rows = manager.estimation().subtitleStatsRows();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].cueCount, 2);
        EXPECT_EQ(rows[0].translationCharacters, forward);

        const auto stop = manager.run().generateSubtitles();
        ASSERT_TRUE(harness.waitForEnd(stop));
        EXPECT_EQ(harness.stage("v.mp4"), BatchSubtitleStage(BatchSubtitleStage::Kind::done))
            << harness.stage("v.mp4").message.text().toStdString();
        int sent = 0;
        for (const QStringList &batch : std::as_const(harness.adapter->sentBatches)) {
            for (const QString &text : batch) {
                EXPECT_FALSE(text.contains(u"backwards"_qs)) << "a cue no output shows is not sent";
                sent += int(TextUnits::characterCount(text));
            }
        }
        EXPECT_EQ(sent, forward);
        ASSERT_TRUE(manager.runRecord().lastRunSummary());
        EXPECT_EQ(manager.runRecord().lastRunSummary()->translatedCharacters, forward);
        EXPECT_EQ(manager.runRecord().lastRunSummary()->endsBeforeStart, 1);
    }
}
