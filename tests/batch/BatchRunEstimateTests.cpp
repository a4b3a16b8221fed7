// The estimate of a run, built on its own interface over a fake list and
// the real outputs over the same list.

#include "BatchTestSupport.h"
#include "FakeBatchList.h"

#include "batch/common/BatchFileSystem.h"
#include "batch/estimation/BatchRunEstimation.h"
#include "batch/outputs/BatchOutputs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

using namespace batchtest;
using Kind = BatchSubtitleStage::Kind;

namespace {

using batchtest::quiet;

// An estimate whose burns encode in hardware or in software, as told,
// counting how often it asked.
struct EstimateFixture {
    // Into Chinese with the wording rewritten: English subtitles are billed.
    // With glyphs only nothing would be.
    explicit EstimateFixture(bool hardware = true) : estimation(services(hardware, encoderAsked), list, outputs)
    {
        // The fixture changes only this field of the style, so a test that sets another mode has
        // to put this one back before it counts billed characters again.
        list.batchStyle.chineseScriptMode = ChineseScriptConversion::Mode::idiomatic;
    }

    // Static, since it runs while the members are still being initialised and must not touch them.
    // The lambda holds its own copy of the shared pointer, so the counter lives as long as the
    // callback does, and being atomic it can be raised from whichever thread asks.
    static BatchRunEstimation::Services services(bool hardware, const std::shared_ptr<std::atomic_int> &asked)
    {
        BatchRunEstimation::Services made;
        made.burnsInHardware = [hardware, asked] {
            ++*asked;
            return hardware;
        };
        return made;
    }

    // The order of these members matters: they are built from top to bottom. The constructor hands
    // encoderAsked, list and outputs to the estimation, so all three must be declared above it,
    // and list above outputs.
    QTemporaryDir folder;
    std::shared_ptr<std::atomic_int> encoderAsked = std::make_shared<std::atomic_int>(0);
    FakeBatchList list;
    // The outputs work on the standard file system, so folders and free space are those of the
    // disk the temporary folder lies on.
    BatchOutputs outputs{BatchOutputs::Services{&quiet, &BatchFileSystem::standard(), nullptr, nullptr, {}}, list};
    BatchRunEstimation estimation;

    // Lists an item and ticks it at once; a test about the selection has to change list.selected
    // afterwards. No video file is created. The defaults, a full HD minute, are what the expected
    // 11.10912 s and 107,775,360 bytes rest on. The returned item is a copy: changing it does not
    // change the list.
    BatchSubtitleItem add(const QString &name, const BatchSubtitleStage &stage, qint64 width = 1920,
                          qint64 height = 1080, double duration = 60)
    {
        BatchSubtitleItem made;
        made.url = QUrl::fromLocalFile(folder.filePath(name));
        made.relativePath = name;
        made.stage = stage;
        made.pixelWidth = width;
        made.pixelHeight = height;
        made.durationSeconds = duration;
        list.listed << made;
        list.selected.insert(name);
        return made;
    }

    // Writes two cues with the same text and registers the file as the item's original subtitle,
    // which is why the tests expect twice the length of one cue. The ASSERT leaves only this
    // helper when the file cannot be opened; the test itself goes on.
    void writeSRT(const QString &itemName, const QString &cueText)
    {
        const QString path = folder.filePath(itemName + QStringLiteral(".srt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One arg() call fills both places, since it replaces every occurrence of the
        // lowest-numbered marker.
        file.write(QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\n%1\n\n2\n00:00:03,000 --> 00:00:04,000\n%1\n\n")
                       .arg(cueText)
                       .toUtf8());
        list.originals.insert(itemName, QUrl::fromLocalFile(path));
    }

    // Turns the callback form into a plain call: it starts the estimate and waits until the value
    // arrives. When none arrives in time the test is marked as failed and gets a default estimate,
    // so the checks after it still run.
    BatchRunEstimate estimate()
    {
        std::optional<BatchRunEstimate> result;
        estimation.makeRunEstimate([&](const BatchRunEstimate &value) { result = value; });
        EXPECT_TRUE(batchtest::waitFor([&] { return result.has_value(); }));
        return result.value_or(BatchRunEstimate{});
    }
};

void setQuality(FakeBatchList &list, BatchVideoQuality quality)
{
    list.batchStyle.videoQuality = quality;
}

// Plain English the language check cannot take for Chinese.
const QString englishCue = QStringLiteral("The quick brown fox jumps over the lazy dog near the river bank today.");
// Long enough for the language check to judge (it wants 80 characters).
const QString chineseCue = QStringLiteral("今天天气很好，我们一起去公园散步，然后回家吃晚饭，大家都很开心。").repeated(2);

} // namespace

// The burn time follows the encoder that will run: libx264 takes about
// twice what a hardware encoder does; the size is the same either way.
TEST(BatchRunEstimate, BurnTimeAndSizeOfAFullHDMinuteOnTheEncoderThatWillRun)
{
    struct Case {
        qint64 width;
        qint64 height;
        bool hardware;
        double seconds; // 60 × (0.04 + 0.07 × 2.0736), × 1.9 in software
    };
    // A size of 0×0 stands for an unknown one and is expected to cost the same as 1920×1080. For
    // the hardware case: 0.07 × 2.0736 = 0.145152, plus 0.04 is 0.185152, times 60 s gives
    // 11.10912; times 1.9 gives the 21.107328 of software.
    for (const Case c : {Case{1920, 1080, true, 11.10912}, Case{0, 0, true, 11.10912},
                         Case{1920, 1080, false, 21.107328}, Case{0, 0, false, 21.107328}}) {
        SCOPED_TRACE(testing::Message() << c.width << (c.hardware ? " hardware" : " software"));
        EstimateFixture fixture(c.hardware);
        fixture.add(QStringLiteral("a.mp4"), Kind::srtReady, c.width, c.height);
        const BatchRunEstimate estimate = fixture.estimate();
        EXPECT_NEAR(estimate.burnSeconds, c.seconds, 1e-9);
        EXPECT_EQ(estimate.outputBytes, 107'775'360);
        // The answer is asked for once per estimate here, and each round has a fixture, and so a
        // counter, of its own.
        EXPECT_EQ(*fixture.encoderAsked, 1);
    }
    // With nothing left to burn the encoder is not asked (its first answer
    // may test-encode).
    EstimateFixture fixture(false);
    // The fixture is a new one, so its counter starts at 0 and the check below sees only this
    // estimate.
    fixture.add(QStringLiteral("done.mp4"), Kind::done);
    EXPECT_EQ(fixture.estimate().burnSeconds, 0);
    EXPECT_EQ(*fixture.encoderAsked, 0);
}

// The band follows the height as it stands, not the shorter side: an upright 1080×1920 video is
// expected to be as large as a 3840×2160 one.
TEST(BatchRunEstimate, SmallQualityUsesTheBandOfThePixelHeight)
{
    struct Case {
        qint64 width;
        qint64 height;
        qint64 bytes; // 60 s × kbps × 1000 × 0.125 × 1.1
    };
    // Worked back through the formula, each kbps is worth 60 × 1000 × 0.125 × 1.1 = 8,250 bytes,
    // so 9,900,000 bytes mean 1,200 kbps at height 720 and 66,000,000 mean 8,000 kbps at heights
    // 1920 and 2160.
    for (const Case c : {Case{1280, 720, 9'900'000}, Case{3840, 2160, 66'000'000}, Case{1080, 1920, 66'000'000}}) {
        EstimateFixture fixture;
        setQuality(fixture.list, BatchVideoQuality::small);
        const BatchSubtitleItem made = fixture.add(QStringLiteral("a.mp4"), Kind::srtReady, c.width, c.height);
        EXPECT_EQ(fixture.estimation.estimatedOutputBytes(made), c.bytes) << c.height;
    }
}

// Once the source file exists, its size takes the place of the bit-rate figure; the two are not
// summed. The item is at the translated stage, which still has its burn ahead and so still counts
// towards the output.
TEST(BatchRunEstimate, HighQualityAddsTheSourceSize)
{
    EstimateFixture fixture;
    setQuality(fixture.list, BatchVideoQuality::high);
    const BatchSubtitleItem made = fixture.add(QStringLiteral("a.mp4"), Kind::translated);
    // No source file yet: the bit-rate formula.
    EXPECT_EQ(fixture.estimation.estimatedOutputBytes(made), 107'775'360);
    QFile source(made.url.toLocalFile());
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    // An odd size that no formula would give by chance, so the exact match below can only come
    // from the file. Resizing sets the length without writing 700 MB.
    ASSERT_TRUE(source.resize(700'000'001)); // sparse
    source.close();
    EXPECT_EQ(fixture.estimate().outputBytes, 700'000'001);
}

// Lists one item for each way a subtitle can count: to be translated, already Chinese, not
// recognised yet, finished, failed. The same list is then costed again under glyph conversion and
// under original-only subtitles, so the order of the style changes matters.
TEST(BatchRunEstimate, CharactersAreCountedOnlyForWhatWillBeTranslated)
{
    EstimateFixture fixture;
    fixture.add(QStringLiteral("en.mp4"), Kind::srtReady);
    // The emoji is a thumb with a skin tone, four UTF-16 units in a QString, but it counts as one
    // character. With the 70 characters of the sentence and the line break a cue has 72, and the
    // file 144.
    fixture.writeSRT(QStringLiteral("en.mp4"), englishCue + QStringLiteral("\n👍🏽"));
    fixture.add(QStringLiteral("zh.mp4"), Kind::srtReady);
    fixture.writeSRT(QStringLiteral("zh.mp4"), chineseCue);
    fixture.add(QStringLiteral("pending.mp4"), Kind::pendingSRT);
    fixture.add(QStringLiteral("done.mp4"), Kind::done);
    fixture.writeSRT(QStringLiteral("done.mp4"), englishCue);
    fixture.add(QStringLiteral("failed.mp4"), BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("x"))));
    fixture.writeSRT(QStringLiteral("failed.mp4"), englishCue);

    // The line break and the toned emoji are one character each.
    const int englishPerCue = int(englishCue.size()) + 2;
    // Each cue has 64 characters, below the 80 the language check wants; the two cues together,
    // 128, are enough for it.
    const int chinesePerCue = int(chineseCue.size());
    BatchRunEstimate estimate = fixture.estimate();
    EXPECT_EQ(estimate.translatedItemCount, 1);
    EXPECT_EQ(estimate.translationCharacters, 2 * englishPerCue);
    EXPECT_EQ(estimate.languageSkippedItemCount, 1);
    EXPECT_EQ(estimate.languageSkippedCharacters, 2 * chinesePerCue);
    EXPECT_EQ(estimate.pendingRecognitionCount, 1);
    // The three burned are en, zh and pending: a video whose translation is skipped for its
    // language is burned all the same.
    EXPECT_NEAR(estimate.burnSeconds, 3 * 11.10912, 1e-9); // done and failed are not burned

    const QList<SubtitleStatsRow> rows = fixture.estimation.subtitleStatsRows();
    // The rows include finished and failed items too, in the order they were added, so the indexes
    // below follow the add() calls above.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].translationCharacters, 2 * englishPerCue);
    EXPECT_EQ(rows[0].note, QString());
    EXPECT_EQ(rows[1].translationCharacters, 0);
    EXPECT_TRUE(rows[1].note.contains(QStringLiteral("已跳过翻译"))) << rows[1].note.toStdString();
    // The cue count is empty rather than 0 while there is no subtitle to read.
    EXPECT_EQ(rows[2].cueCount, std::nullopt);
    EXPECT_EQ(rows[2].note, QStringLiteral("字幕还没就绪（要先识别或提取），条数和字符数暂时算不出来"));
    EXPECT_EQ(rows[3].note, QStringLiteral("译文已经在磁盘上了，这一轮不会再花翻译字符"));
    // The failed item's file is still read for its two cues, though none of its characters are
    // billed in this run.
    EXPECT_EQ(rows[4].cueCount, 2);
    EXPECT_EQ(rows[4].translationCharacters, 0);
    EXPECT_EQ(rows[4].note, QStringLiteral("按当前阶段不计入这一轮（处理中或已失败）；重试时仍会按字符数计费"));

    // Glyphs only into Chinese: converted on this computer, nothing billed.
    fixture.list.batchStyle.chineseScriptMode = ChineseScriptConversion::Mode::glyphOnly;
    estimate = fixture.estimate();
    EXPECT_EQ(estimate.translationCharacters, 0);
    EXPECT_EQ(estimate.translatedItemCount, 0);
    EXPECT_EQ(fixture.estimation.subtitleStatsRows()[0].translationCharacters, 0);
    EXPECT_EQ(fixture.estimation.subtitleStatsRows()[0].note, QStringLiteral("简繁转换在本机完成，不产生翻译费用"));
    // Back to the billed mode, so that the zeros below come from the original-only setting and not
    // from the glyph conversion.
    fixture.list.batchStyle.chineseScriptMode = ChineseScriptConversion::Mode::idiomatic;

    fixture.list.batchStyle.subtitleMode = BilingualDisplayMode::originalOnly;
    estimate = fixture.estimate();
    EXPECT_EQ(estimate.translationCharacters, 0);
    EXPECT_EQ(estimate.translatedItemCount, 0);
    EXPECT_EQ(estimate.languageSkippedItemCount, 0);
    // The pending video no longer counts either, since no translation would follow its
    // recognition.
    EXPECT_EQ(estimate.pendingRecognitionCount, 0);
    const SubtitleStatsRow originalOnly = fixture.estimation.subtitleStatsRows().first();
    EXPECT_EQ(originalOnly.translationCharacters, 0);
    EXPECT_EQ(originalOnly.note, QStringLiteral("当前字幕形态是「仅原文」，这一批不调用翻译"));
}

// The statistics count what viewers read, as the cue table does; the
// translation estimate counts what is sent, markup and all.
TEST(BatchRunEstimate, StatisticsCountWhatViewersReadAndTheEstimateWhatIsSent)
{
    EstimateFixture fixture;
    fixture.add(QStringLiteral("styled.mp4"), Kind::srtReady);
    fixture.writeSRT(QStringLiteral("styled.mp4"), QStringLiteral("{\\an8}<i>") + englishCue + QStringLiteral("</i>"));
    const QList<SubtitleStatsRow> rows = fixture.estimation.subtitleStatsRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].characters, 2 * englishCue.size());
    // The 13 are the markup of one cue: 6 for {\an8}, 3 for <i> and 4 for </i>. So 2 × 70
    // characters are read and 2 × 83 are sent.
    EXPECT_EQ(rows[0].translationCharacters, 2 * (englishCue.size() + 13));
    EXPECT_EQ(fixture.estimate().translationCharacters, 2 * (englishCue.size() + 13));
}

TEST(BatchRunEstimate, NothingSelectedStillReadsFreeSpaceOnTheNearestExistingFolder)
{
    EstimateFixture fixture;
    fixture.add(QStringLiteral("a.mp4"), Kind::srtReady);
    fixture.list.selected.clear();
    // None of these three folders exists; the free space has to come from the temporary folder
    // above them.
    fixture.outputs.setOutputFolderURL(QUrl::fromLocalFile(fixture.folder.filePath(QStringLiteral("not/yet/made"))));
    const BatchRunEstimate estimate = fixture.estimate();
    EXPECT_EQ(estimate.burnSeconds, 0);
    EXPECT_EQ(estimate.outputBytes, 0);
    EXPECT_EQ(estimate.translationCharacters, 0);
    ASSERT_TRUE(estimate.freeBytes.has_value());
    EXPECT_GT(*estimate.freeBytes, 0);
    EXPECT_TRUE(estimate.outputWritable);
    EXPECT_TRUE(fixture.estimation.subtitleStatsRows().isEmpty());

    EstimateFixture empty;
    // With no items and no output folder set there is no place to measure, which gives no value
    // rather than 0.
    EXPECT_EQ(empty.estimation.freeBytesAtOutput(), std::nullopt);
}

// What is not ticked costs nothing: neither its burn nor its translation,
// nor a row of the statistics.
TEST(BatchRunEstimate, OnlyTheSelectionIsCosted)
{
    EstimateFixture fixture;
    fixture.add(QStringLiteral("ticked.mp4"), Kind::srtReady);
    fixture.writeSRT(QStringLiteral("ticked.mp4"), englishCue);
    // Larger, longer and with twice the text, so counting it by mistake would shift every figure
    // checked below.
    fixture.add(QStringLiteral("left.mp4"), Kind::srtReady, 3840, 2160, 600);
    fixture.writeSRT(QStringLiteral("left.mp4"), englishCue + englishCue);
    fixture.add(QStringLiteral("waiting.mp4"), Kind::pendingSRT);
    // Replaces the whole selection that the add() calls built up.
    fixture.list.selected = {QStringLiteral("ticked.mp4")};

    const BatchRunEstimate estimate = fixture.estimate();
    EXPECT_EQ(estimate.translatedItemCount, 1);
    EXPECT_EQ(estimate.translationCharacters, 2 * englishCue.size());
    EXPECT_EQ(estimate.pendingRecognitionCount, 0);
    EXPECT_NEAR(estimate.burnSeconds, 11.10912, 1e-9);
    EXPECT_EQ(estimate.outputBytes, 107'775'360);
    const QList<SubtitleStatsRow> rows = fixture.estimation.subtitleStatsRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].fileName, QStringLiteral("ticked.mp4"));
}

// Burning finished videos again costs their burn and their size, and no
// recognition or translation; a run that makes videos leaves finished ones
// out.
TEST(BatchRunEstimate, ABurnAgainOfFinishedVideosCostsTheirBurn)
{
    EstimateFixture fixture;
    for (const char *name : {"a.mp4", "b.mp4", "c.mp4"}) {
        fixture.add(QString::fromLatin1(name), Kind::done, 1920, 1080, 30);
        fixture.writeSRT(QString::fromLatin1(name), englishCue);
    }
    fixture.add(QStringLiteral("pending.mp4"), Kind::pendingSRT, 1920, 1080, 30);
    std::optional<BatchRunEstimate> again;
    // The pending video is ticked as well, but this kind of run takes only the finished ones.
    fixture.estimation.makeRunEstimate(BatchRunEstimation::Burns::finishedVideos,
                                       [&](const BatchRunEstimate &value) { again = value; });
    ASSERT_TRUE(batchtest::waitFor([&] { return again.has_value(); }));
    // Three 30 s videos: 3 × 30 × (0.04 + 0.07 × 2.0736).
    EXPECT_NEAR(again->burnSeconds, 16.66368, 1e-9);
    EXPECT_EQ(again->outputBytes, 3 * 53'887'680);
    EXPECT_EQ(again->translationCharacters, 0);
    EXPECT_EQ(again->pendingRecognitionCount, 0);

    // The same list and selection, costed as a run that makes videos: now only the pending one
    // counts, at 30 × 0.185152 = 5.55456 s.
    const BatchRunEstimate making = fixture.estimate();
    EXPECT_NEAR(making.burnSeconds, 5.55456, 1e-9);
    EXPECT_EQ(making.outputBytes, 53'887'680);
    EXPECT_EQ(making.pendingRecognitionCount, 1);
}
