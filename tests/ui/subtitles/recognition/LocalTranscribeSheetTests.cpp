/*
 * Drives the local transcription sheet with everything slow or external replaced: a download stub
 * that reports no error, an extractor that returns silence and a speech engine that answers when
 * the test tells it to. The fixture owns the stores, the gate and the engine, and hands the sheet
 * pointers and callbacks into itself, so it has to outlive the sheet. One test looks at the
 * options page before a run; the other follows a single run from start to finished page. Changes
 * that arrive through the event loop are polled with waitFor, while what a call does at once is
 * checked directly.
 */
#include "NoBusSleepInhibitor.h"
#include "SheetTestKit.h"
#include "../../recognition/FakeSpeechEngine.h"
#include "ModelTestEnvironment.h"
#include "models/LocalModelStore.h"
#include "recognition/LocalAIJobGate.h"
#include "recognition/LocalTranscriber.h"
#include "services/SystemInformation.h"
#include "services/SettingsStore.h"
#include "ui/subtitles/recognition/LocalTranscribeSheet.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using testsupport::noBusInhibitor;

struct Fixture {
    // Comes first because members are built in declaration order and the settings path below is
    // taken from it.
    ScopedModelEnvironment environment;
    SettingsStore defaults{environment.scratch(QStringLiteral("defaults.json"))};
    // The download stub returns an empty error straight away and writes no file, so a model counts
    // as present just when a test creates its files itself.
    LocalModelStore store{[](LocalModelID, LocalDownloadProgress &, const DownloadCancellation &) {
                              return std::optional<DownloadError>{};
                          },
                          &noBusInhibitor(), [](KlemvoLogger::Level, const QString &) {}};
    LocalAIJobGate gate;
    std::shared_ptr<FakeSpeechEngine> senseVoice = std::make_shared<FakeSpeechEngine>();
    QList<LocalTranscribeSheet::Segments> finished;
    int dismissed = 0;

    std::unique_ptr<LocalTranscribeSheet> make()
    {
        LocalTranscribeSheet::Dependencies dependencies;
        dependencies.store = &store;
        dependencies.defaults = &defaults;
        // Captures the fixture and reads the engine when the sheet asks for a transcriber, so a
        // test may still change the fake engine after make().
        dependencies.makeTranscriber = [this] {
            LocalTranscriber::Dependencies job;
            job.engines.senseVoice = senseVoice;
            job.gate = &gate;
            job.extract = [](const QString &, const std::function<bool()> &) {
                LocalAIAudio audio;
                // 1600 zero samples stand in for the extracted sound, so /clip.mp4 need not exist.
                audio.samples.assign(1600, 0.0f);
                return audio;
            };
            return std::make_unique<LocalTranscriber>(job);
        };
        auto sheet = std::make_unique<LocalTranscribeSheet>(
            QStringLiteral("/clip.mp4"), [this](const LocalTranscribeSheet::Segments &segments) { finished << segments; },
            [this] { ++dismissed; }, dependencies);
        sheet->show();
        return sheet;
    }
};

using sheettest::named;

using sheettest::waitFor;

} // namespace

TEST(LocalTranscribeSheet, OpensOnTheDefaultChoiceAndDimsAnUnknownPair)
{
    Fixture fixture;
    auto sheet = fixture.make();
    EXPECT_EQ(sheet->choice(), (TranscribeChoice{QStringLiteral("whisperCpp"), QStringLiteral("large-v3-turbo"), QStringLiteral("auto")}));
    ASSERT_TRUE(named<QPushButton>(*sheet, "primary"));
    // No model files exist in the fresh environment, so the button offers to download before
    // starting and the note gives the missing size.
    EXPECT_EQ(named<QPushButton>(*sheet, "primary")->text(), QStringLiteral("下载并开始"));
    const QString missing = SystemInformation::byteCountText(LocalModels::missingBytes(LocalModelID::whisperCppLargeV3Turbo),
                                                             SystemInformation::ByteCountStyle::file);
    ASSERT_TRUE(named<QLabel>(*sheet, "modelNote"));
    EXPECT_TRUE(named<QLabel>(*sheet, "modelNote")->text().contains(missing));

    sheet->setChoice(TranscribeChoice{QStringLiteral("x"), QStringLiteral("y")});
    // The button is looked up on every poll and checked for null, because changing the choice may
    // replace the widgets.
    ASSERT_TRUE(waitFor([&] { return named<QPushButton>(*sheet, "primary") && !named<QPushButton>(*sheet, "primary")->isEnabled(); }));
    EXPECT_DOUBLE_EQ(named<QPushButton>(*sheet, "primary")->property("fillOpacity").toDouble(), 0.4);
    EXPECT_FALSE(named<QLabel>(*sheet, "modelNote"));

    // Escape on the options page closes.
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_EQ(fixture.dismissed, 1);
}

TEST(LocalTranscribeSheet, RunRefusesEscapeWhileActiveAndReportsSegmentsOnce)
{
    Fixture fixture;
    // Sparse files of exactly the listed sizes make the model look downloaded without filling the
    // disk. Without them start() would not go straight to the running stage.
    for (const LocalModelFile &file : LocalModels::files(LocalModelID::senseVoice))
        ASSERT_TRUE(makeSparseFile(LocalModels::filePath(LocalModelID::senseVoice, file), file.size));
    // Set before the run starts, so that the engine keeps it open until answer() is called further
    // down.
    fixture.senseVoice->held = true;
    auto sheet = fixture.make();
    sheet->setChoice(TranscribeChoice{QStringLiteral("senseVoice"), QStringLiteral("small"), QStringLiteral("ja")});
    ASSERT_EQ(sheet->chosenModelID(), LocalModelID::senseVoice);
    sheet->start();
    ASSERT_EQ(sheet->stage(), LocalTranscribeSheet::Stage::running);
    ASSERT_TRUE(waitFor([&] { return fixture.senseVoice->runs() == 1; }));
    EXPECT_EQ(fixture.senseVoice->lastRequest().language, QStringLiteral("ja"));

    // Neither Escape nor close() may end the sheet while the job runs: it stays visible and the
    // dismiss callback is not called.
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    sheet->close();
    EXPECT_EQ(fixture.dismissed, 0);
    EXPECT_TRUE(sheet->isVisible());

    // The percentage is cut, not rounded: 0.999 shows as 99%, so 100% does not appear before the
    // job is done.
    fixture.senseVoice->lastRequest().onProgress(0.999);
    ASSERT_TRUE(waitFor([&] { return named<QLabel>(*sheet, "percent") && named<QLabel>(*sheet, "percent")->text() == QStringLiteral("99%"); }));

    LocalSpeechResult result;
    result.segments = {LocalSegment{0, 1, QStringLiteral("你好"), QStringLiteral("zh")}};
    fixture.senseVoice->answer(result);
    ASSERT_TRUE(waitFor([&] {
        auto *title = named<QLabel>(*sheet, "phaseTitle");
        return title && title->text() == QStringLiteral("字幕已生成");
    }));
    ASSERT_EQ(fixture.finished.size(), 1);
    EXPECT_EQ(fixture.finished.front().front().text, QStringLiteral("你好"));
    ASSERT_TRUE(named<QLabel>(*sheet, "summary"));
    EXPECT_TRUE(named<QLabel>(*sheet, "summary")->text().contains(QStringLiteral(" · ")));
    // Only the pair is remembered.
    EXPECT_EQ(TranscribeChoice::load(fixture.defaults),
              (TranscribeChoice{QStringLiteral("senseVoice"), QStringLiteral("small"), QStringLiteral("auto")}));

    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_EQ(fixture.dismissed, 1);
    // Gives late events a moment to arrive, so a second report of the same segments would be
    // caught by the count below.
    QTest::qWait(20);
    EXPECT_EQ(fixture.finished.size(), 1);
}
