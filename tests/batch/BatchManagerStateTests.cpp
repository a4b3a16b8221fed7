/*
 * Drives BatchSubtitleManager through its setters and item updates, then checks what the rest of
 * the program would observe: signals, derived counts, stage labels, log lines and stored settings.
 * Each test builds its own manager, so no state passes between tests. The services handed to the
 * constructor connect a manager to a log recorder or a settings store. Items are addressed by
 * their relative path, which is also the key of the subtitle maps that influence the labels.
 */
#include "BatchTestSupport.h"
#include "batch/intake/BatchIntake.h"
#include "batch/list/BatchStoredChoices.h"
#include "batch/list/BatchSubtitleManager.h"
#include "batch/readiness/BatchReadiness.h"
#include "batch/run/BatchRunControl.h"

#include "LogRecorder.h"
#include "batch/list/BatchSubtitleServices.h"
#include "services/LocalizedMessage.h"
#include "services/SettingsStore.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

using Kind = BatchSubtitleStage::Kind;

namespace {

using batchtest::listedItem;

} // namespace

TEST(BatchManagerState, ANewManagerStartsEmptyWithSubfoldersAndBurnOn)
{
    BatchSubtitleManager manager;
    EXPECT_EQ(manager.intake().scanState(), BatchIntake::ScanState::Kind::idle);
    EXPECT_TRUE(manager.intake().includeSubfolders());
    EXPECT_TRUE(manager.runRecord().lastRunIncludedBurn());
    EXPECT_FALSE(manager.run().pauseGate().isPaused);
    EXPECT_TRUE(manager.items().isEmpty());
    // Equality with a default-constructed style holds whatever the defaults are. The two lines
    // after it therefore pin actual values: the target language and the portrait cap of 14
    // characters.
    EXPECT_EQ(manager.style(), BatchSubtitleStyle());
    EXPECT_EQ(manager.style().targetLanguageName, QStringLiteral("简体中文"));
    EXPECT_EQ(manager.style().portrait.maxCharsPerCue, 14);
    EXPECT_FALSE(manager.isBusy());
}

// Every setter here is called with a value equal to the current one as well as, for some, a new
// one. The spies are attached before the first call, so their counts cover the whole test.
TEST(BatchManagerState, SettersAnnounceOnlyRealChanges)
{
    BatchSubtitleManager manager;
    QSignalSpy style(&manager, &BatchSubtitleManager::styleChanged);
    QSignalSpy progress(&manager.runRecord(), &BatchRunRecord::activeProgressChanged);
    QSignalSpy running(&manager.runRecord(), &BatchRunRecord::isRunningChanged);
    QSignalSpy maps(&manager, &BatchSubtitleManager::originalSRTURLsChanged);
    QSignalSpy items(&manager, &BatchSubtitleManager::itemsChanged);

    // A new manager already has the default style, so setting it again is no change. Of the two
    // later calls with the changed style, the first one alone counts.
    manager.setStyle(BatchSubtitleStyle());
    EXPECT_EQ(style.count(), 0);
    BatchSubtitleStyle changed;
    changed.videoQuality = BatchVideoQuality::small;
    manager.setStyle(changed);
    manager.setStyle(changed);
    EXPECT_EQ(style.count(), 1);

    // A fraction of 0 is a different progress from none.
    const BatchRunControl::ActiveProgress withoutFraction{QStringLiteral("a"), localizedMessage("识别中"), std::nullopt};
    BatchRunControl::ActiveProgress atZero = withoutFraction;
    atZero.fraction = 0.0;
    // Three calls give two signals: from no progress to one without a fraction, then nothing for
    // the repeat, then one for the fraction of 0.
    manager.runRecord().setActiveProgress(withoutFraction);
    manager.runRecord().setActiveProgress(withoutFraction);
    manager.runRecord().setActiveProgress(atZero);
    EXPECT_EQ(progress.count(), 2);

    manager.runRecord().setIsRunning(false);
    EXPECT_EQ(running.count(), 0);
    // The map starts empty, so the first call is silent and the one with an entry gives the single
    // signal.
    manager.setOriginalSRTURLs({});
    manager.setOriginalSRTURLs({{QStringLiteral("a"), QUrl::fromLocalFile(QStringLiteral("/v/a.srt"))}});
    EXPECT_EQ(maps.count(), 1);
    manager.setItems({});
    EXPECT_EQ(items.count(), 0);
}

TEST(BatchManagerState, DerivedCountsAndLabels)
{
    BatchSubtitleManager manager;
    // One failed item between two finished ones shows that the counts pick items by stage, not by
    // position.
    manager.setItems({listedItem("d1", Kind::done), listedItem("f", BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("坏了")))),
                      listedItem("d2", Kind::done)});
    EXPECT_EQ(manager.doneCount(), 2);
    ASSERT_EQ(manager.failedItems().size(), 1);
    EXPECT_EQ(manager.failedItems().first().relativePath, QStringLiteral("f"));
    EXPECT_FALSE(manager.isBusy());

    // Busy follows from the stages of the items: one burning item is enough.
    manager.setItems({listedItem("b", Kind::burning)});
    EXPECT_TRUE(manager.isBusy()); // even with no run going

    BatchSubtitleItem translated = listedItem("t", Kind::translated);
    EXPECT_EQ(manager.stageLabel(translated), QStringLiteral("已翻译，待压制"));
    // A skip note means the item was not translated, so its label says ready instead of
    // translated, although the stage is the same.
    translated.skipNote = verbatimMessage(QStringLiteral("已经是中文"));
    EXPECT_EQ(manager.stageLabel(translated), QStringLiteral("已就绪，待压制"));

    const BatchSubtitleItem ready = listedItem("r", Kind::srtReady);
    // Both maps are keyed by the item's relative path. The entry set here stays in place when the
    // embedded track is added below, so the second label also shows that the embedded track takes
    // precedence.
    manager.setOriginalSRTURLs({{QStringLiteral("r"), QUrl::fromLocalFile(QStringLiteral("/v/r.srt"))}});
    EXPECT_EQ(manager.stageLabel(ready), QStringLiteral("已有字幕"));
    manager.setEmbeddedSubtitleTracks({{QStringLiteral("r"), SubtitleTrackInfo{}}});
    EXPECT_EQ(manager.stageLabel(ready), QStringLiteral("已有字幕（内嵌）"));

    // With original-only subtitles there is no translation to announce, and the translating stage
    // gets a neutral label.
    BatchSubtitleStyle originalOnly;
    originalOnly.subtitleMode = BilingualDisplayMode::originalOnly;
    manager.setStyle(originalOnly);
    EXPECT_EQ(manager.stageLabel(listedItem("x", Kind::translating)), QStringLiteral("处理中…"));

    EXPECT_EQ(BatchReadiness::capabilityMessage(SiblingCapabilityOutcome::ok), std::nullopt);
    EXPECT_TRUE(BatchReadiness::capabilityMessage(SiblingCapabilityOutcome::unreachable).has_value());
}

// Runs one item through several stages and compares the log at the end. Seven calls touch the
// first item, the unknown path or the last item without producing a line each; four lines are
// expected, one per real change of stage.
TEST(BatchManagerState, ItemUpdatesReachTheFirstMatchAndLogStageChanges)
{
    // Declared before the services and the manager, the recorder is destroyed after them, so the
    // log function stays usable for the manager's whole life.
    testsupport::LogRecorder recorder;
    BatchSubtitleManager::Services services;
    services.log = recorder.function();
    BatchSubtitleManager manager(services);
    const QString intro = QStringLiteral("第1讲/intro.MOV");
    // Two items share a path on purpose. An update must change the first and leave the second at
    // srtReady.
    manager.setItems({listedItem(intro, Kind::srtReady), listedItem(intro, Kind::srtReady), listedItem("other", Kind::done)});
    QSignalSpy items(&manager, &BatchSubtitleManager::itemsChanged);

    manager.markTranslating(intro);
    EXPECT_EQ(manager.items()[0].stage, Kind::translating);
    EXPECT_EQ(manager.items()[1].stage, Kind::srtReady);
    EXPECT_EQ(items.count(), 1);

    // A change that leaves the stage alone is not logged.
    manager.updateItem(intro, [](BatchSubtitleItem &changed) { changed.skipNote = verbatimMessage(QStringLiteral("跳过")); });
    EXPECT_EQ(items.count(), 2);
    // Marking a translating item translating again clears its notes, silently.
    manager.markTranslating(intro);
    EXPECT_EQ(manager.items()[0].skipNote, std::nullopt);

    manager.updateItem(intro, [](BatchSubtitleItem &changed) { changed.markFailed(localizedMessage("额度用完")); });
    // The same failure again logs nothing.
    manager.updateItem(intro, [](BatchSubtitleItem &changed) { changed.markFailed(localizedMessage("额度用完")); });
    // The reset takes the failed item back to srtReady and is logged as a note. The next call
    // names a path that is not in the list, so it changes nothing and logs nothing.
    manager.resetStage(intro, true);
    manager.setStage(Kind::done, QStringLiteral("missing"));
    manager.failForMissingOutputLocation(QStringLiteral("other"));

    const std::vector<testsupport::LogLine> lines = recorder.lines();
    // The count is asserted before any indexing, because reading lines[3] from a shorter vector
    // would be undefined.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].level, KlemvoLogger::Level::note);
    EXPECT_EQ(lines[0].message, QStringLiteral("第1讲/intro.MOV：srtReady → translating"));
    EXPECT_EQ(lines[1].level, KlemvoLogger::Level::error);
    EXPECT_EQ(lines[1].message, QStringLiteral("第1讲/intro.MOV：translating → 失败：额度用完"));
    EXPECT_EQ(lines[2].level, KlemvoLogger::Level::note);
    // Leaving a failure writes the old stage in its debug form, failed("…"), while entering one
    // writes the readable message after 失败.
    EXPECT_EQ(lines[2].message, QStringLiteral("第1讲/intro.MOV：failed(\"额度用完\") → srtReady"));
    EXPECT_EQ(lines[3].level, KlemvoLogger::Level::error);
    // The message carries a headline, an empty line and then the full explanation, so its start
    // and end are checked separately.
    EXPECT_TRUE(lines[3].message.startsWith(QStringLiteral("other：done → 失败：字幕没地方存，识别没有开始（一秒算力没花）。\n\n")));
    EXPECT_TRUE(lines[3].message.endsWith(BatchItemMessages::noPlaceExplanation().text()));
}

// The subtitle content and the emphasis chosen are there at the next
// launch (a new list over the same settings file); a stored value no
// longer known leaves the default.
TEST(BatchManagerState, SubtitleContentAndEmphasisAreKeptForTheNextLaunch)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("settings.json"));
    {
        // The block plays the part of one launch. Services hold a plain pointer to the store, so
        // the store is declared first and outlives the manager. Both are gone at the closing
        // brace, before the next block opens the same file.
        SettingsStore store(file);
        BatchSubtitleManager::Services services;
        services.defaults = &store;
        BatchSubtitleManager manager(std::move(services));
        BatchSubtitleStyle style = manager.style();
        style.subtitleMode = BilingualDisplayMode::bilingualTranslatedFirst;
        style.emphasis = SubtitleEmphasisStyle::yellowShadow;
        manager.setStyle(style);
    }
    {
        SettingsStore store(file);
        BatchSubtitleManager::Services services;
        services.defaults = &store;
        BatchSubtitleManager manager(std::move(services));
        EXPECT_EQ(manager.style().subtitleMode, BilingualDisplayMode::bilingualTranslatedFirst);
        EXPECT_EQ(manager.style().emphasis, SubtitleEmphasisStyle::yellowShadow);
        // The other settings start from their defaults.
        EXPECT_EQ(manager.style().landscape, BatchSubtitleStyle{}.landscape);
        // Written directly through the store, past the manager, to put a mode in the file that no
        // enum value matches. The manager of this block has already read its settings; the one
        // built below meets the unknown text.
        store.setString(BatchStoredChoices::subtitleModeKey, QStringLiteral("no such mode"));
    }
    SettingsStore store(file);
    BatchSubtitleManager::Services services;
    services.defaults = &store;
    BatchSubtitleManager manager(std::move(services));
    // The unknown mode falls back to the default by itself: the emphasis, stored separately, is
    // still restored.
    EXPECT_EQ(manager.style().subtitleMode, BatchSubtitleStyle{}.subtitleMode);
    EXPECT_EQ(manager.style().emphasis, SubtitleEmphasisStyle::yellowShadow);
}
