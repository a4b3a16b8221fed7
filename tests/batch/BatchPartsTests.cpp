// The parts of the batch list, each built on its own interface over a fake
// list and the real neighbours it is handed.

#include "BatchTestSupport.h"
#include "FakeBatchList.h"
#include "InMemoryCredentialStore.h"

#include "TestSupport.h"
#include "batch/common/BatchFileSystem.h"
#include "batch/intake/BatchIntake.h"
#include "batch/outputs/BatchOutputNaming.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/readiness/BatchReadiness.h"
#include "batch/run/BatchRunControl.h"
#include "batch/run/BatchRunRecord.h"
#include "batch/stages/BatchDiskStages.h"
#include "batch/style/BatchStylePreview.h"
#include "services/SettingsStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace batchtest;
using Kind = BatchSubtitleStage::Kind;

namespace {

using batchtest::quiet;

// Builds a list entry in memory and leaves the disk alone. The name serves both as the file name
// and as relativePath, and relativePath is the key the tests use for selections, originals and
// lookups, so names within one list must differ.
BatchSubtitleItem videoItem(const QString &folder, const QString &name, Kind kind = Kind::pendingSRT)
{
    BatchSubtitleItem item;
    item.url = QUrl::fromLocalFile(QDir(folder).filePath(name));
    item.relativePath = name;
    item.stage = kind;
    return item;
}

// The outputs and the stages from disk over one fake list and a folder of
// videos, the way the list hands them to each other.
struct StagesFixture {
    // The order of these members matters, because C++ initialises them as declared. The outputs
    // take the address of the panel and a reference to the list, and the stages take the outputs,
    // so each must already exist when the next is built. Destruction runs the other way, so the
    // temporary folder goes last.
    QTemporaryDir root;
    FakeBatchList list;
    ScriptedOpenPanel panel;
    BatchOutputs outputs{BatchOutputs::Services{&quiet, &BatchFileSystem::standard(), &panel, nullptr, {}}, list};
    BatchDiskStages stages{&quiet, BatchFileSystem::standard(), list, outputs};

    StagesFixture()
    {
        // The outputs were constructed before the list had this folder, so they must be told to
        // work out their own folder again. Any fixture change to list.folder needs the same second
        // step.
        list.folder = QUrl::fromLocalFile(root.path());
        outputs.refreshOutputFolderURL();
    }
    QString path(const QString &relative) const { return QDir(root.path()).filePath(relative); }
    // Creates an empty file, then lists and selects it. What comes back is a copy: a test that
    // later changes list.listed[i] won't see the change in the item it kept.
    BatchSubtitleItem add(const QString &name, Kind kind = Kind::pendingSRT)
    {
        testsupport::writeFile(path(name), {});
        list.listed << videoItem(root.path(), name, kind);
        list.selected.insert(name);
        return list.listed.last();
    }
    // The translated subtitle and the burned video an item's run wrote
    // with the batch's first settings.
    void writeSubtitle(const BatchSubtitleItem &item)
    {
        // The path is asked of the same outputs object the stages were built with, so the file
        // lands where the naming rules put it and the tests hold no folder layout of their own.
        const QUrl url = outputs.outputURL(item, QString(), QStringLiteral("translated.srt"));
        QDir().mkpath(QFileInfo(url.toLocalFile()).path());
        EXPECT_TRUE(batchtest::writeBatchOutput(url.toLocalFile(), "1\n00:00:00,000 --> 00:00:01,000\nhi\n"));
    }
    void writeVideo(const BatchSubtitleItem &item)
    {
        // The burned video differs from the subtitle in both arguments, a suffix on the name and
        // the extension. Neither helper writes the other's file, which lets a test set up one
        // without the other.
        const QUrl url = outputs.outputURL(item, QStringLiteral("_字幕烧录"), QStringLiteral("mp4"));
        QDir().mkpath(QFileInfo(url.toLocalFile()).path());
        EXPECT_TRUE(batchtest::writeBatchOutput(url.toLocalFile(), "video"));
    }
};

} // namespace

TEST(BatchDiskStages, StageFollowsTheFilesOnDiskAndTheBurnSwitch)
{
    struct Row {
        const char *name;
        bool subtitle;
        bool video;
        bool burns;
        bool hasOriginal;
        Kind expected;
    };
    // The rows work in near pairs. subtitle.mp4 and noburn.mp4 have the same files, a subtitle and
    // no video, and only the burn switch moves the result from translated to done. nothing.mp4 and
    // original.mp4 differ only in the known original, which lifts pendingSRT to srtReady.
    const Row rows[] = {
        {"nothing.mp4", false, false, true, false, Kind::pendingSRT},
        {"original.mp4", false, false, true, true, Kind::srtReady},
        // A burned video without its subtitle finishes nothing.
        {"videoonly.mp4", false, true, true, false, Kind::pendingSRT},
        {"subtitle.mp4", true, false, true, false, Kind::translated},
        {"both.mp4", true, true, true, true, Kind::done},
        // Without burning the subtitle files are the whole output.
        {"noburn.mp4", true, false, false, false, Kind::done},
    };
    for (const Row &row : rows) {
        // A new fixture for each row gives it its own folder and list, so files or originals from
        // one row can't decide the stage of the next.
        StagesFixture fixture;
        const BatchSubtitleItem item = fixture.add(QString::fromUtf8(row.name));
        if (row.subtitle)
            fixture.writeSubtitle(item);
        if (row.video)
            fixture.writeVideo(item);
        fixture.list.burns = row.burns;
        // Only the entry in originals is made, and o.srt is never written. For original.mp4 that
        // entry alone has to be enough for srtReady.
        if (row.hasOriginal)
            fixture.list.originals.insert(item.relativePath, QUrl::fromLocalFile(fixture.path(QStringLiteral("o.srt"))));
        EXPECT_EQ(fixture.stages.stageFromDisk(item).kind, row.expected) << row.name;
    }
}

TEST(BatchDiskStages, RefreshWaitsForAnIdleReadyListAndLeavesWorkAndFailuresAlone)
{
    StagesFixture fixture;
    const BatchSubtitleItem waiting = fixture.add(QStringLiteral("waiting.mp4"));
    fixture.add(QStringLiteral("failed.mp4"));
    // Set after the add, since add takes only a Kind and a failure also carries its message.
    fixture.list.listed[1].stage = BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("坏了")));
    fixture.add(QStringLiteral("burning.mp4"), Kind::burning);
    // All three get a subtitle on disk, so a stage that doesn't become translated was held back by
    // the list's state or by the item's own stage, not by a lack of files.
    for (const BatchSubtitleItem &item : fixture.list.listed)
        fixture.writeSubtitle(item);

    // While a scan fills the list, or work is under way, stages stay.
    fixture.list.ready = false;
    fixture.stages.refreshStagesFromDisk();
    fixture.list.ready = true;
    fixture.list.busy = true;
    // The list is ready by now, so being busy is the only thing left to hold this pass back.
    fixture.stages.refreshStagesFromDisk();
    EXPECT_EQ(fixture.list.find(waiting.relativePath)->stage.kind, Kind::pendingSRT);
    // Checks that the list wasn't set at all, which the unchanged stage above couldn't show: a
    // pass that wrote back equal items would still count here.
    EXPECT_EQ(fixture.list.itemsSet, 0);

    fixture.list.busy = false;
    fixture.stages.refreshStagesFromDisk();
    EXPECT_EQ(fixture.list.find(QStringLiteral("waiting.mp4"))->stage.kind, Kind::translated);
    EXPECT_TRUE(fixture.list.find(QStringLiteral("failed.mp4"))->stage.isFailed());
    EXPECT_EQ(fixture.list.find(QStringLiteral("burning.mp4"))->stage.kind, Kind::burning);
    // One change of the list for the whole pass.
    EXPECT_EQ(fixture.list.itemsSet, 1);
}

TEST(BatchDiskStages, PlaceFailuresGetTheirStageBackOnlyOnceThereIsAPlace)
{
    StagesFixture fixture;
    const BatchSubtitleItem placeless = fixture.add(QStringLiteral("placeless.mp4"));
    fixture.add(QStringLiteral("broken.mp4"));
    // Both items are failed, but this one is marked through its own call. That mark is what
    // clearOutputPlaceFailures has to tell apart from the ordinary decoding failure on the next
    // item.
    fixture.list.listed[0].markNoPlaceForVideo();
    fixture.list.listed[1].stage = BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("解码失败")));
    // The item was pendingSRT before it failed. With this subtitle in place it must come back as
    // translated, which shows that the stage is read from disk and not restored from memory.
    fixture.writeSubtitle(placeless);
    ASSERT_TRUE(fixture.list.listed[0].stage.isFailed());

    // Busy: nothing is given back.
    fixture.list.busy = true;
    fixture.stages.clearOutputPlaceFailures();
    EXPECT_TRUE(fixture.list.find(QStringLiteral("placeless.mp4"))->stage.isFailed());

    fixture.list.busy = false;
    fixture.stages.clearOutputPlaceFailures();
    EXPECT_EQ(fixture.list.find(QStringLiteral("placeless.mp4"))->stage.kind, Kind::translated);
    EXPECT_TRUE(fixture.list.find(QStringLiteral("broken.mp4"))->stage.isFailed());
    // The item is updated by its path, and the list of paths proves that broken.mp4 wasn't even
    // rewritten with the same stage.
    EXPECT_EQ(fixture.list.updatedPaths, QStringList{QStringLiteral("placeless.mp4")});
}

TEST(BatchOutputs, AChosenFolderIsAnnouncedOnceItIsThePlaceOfOutputs)
{
    StagesFixture fixture;
    fixture.add(QStringLiteral("clip.mp4"));
    BatchSubtitleStyle style;
    style.outputLocation = BatchOutputLocation::sourceFolder;
    fixture.list.batchStyle = style;
    QSignalSpy chosen(&fixture.outputs, &BatchOutputs::outputFolderChosen);

    // A cancelled panel changes nothing and announces nothing.
    fixture.outputs.chooseOutputFolder();
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(fixture.list.stylesSet, 0);

    const QString picked = fixture.path(QStringLiteral("picked"));
    QDir().mkpath(picked);
    // The first call found no answer queued. This one supplies a single folder, created just
    // above.
    fixture.panel.answers << OpenPanelResult{{QUrl::fromLocalFile(picked)}, std::nullopt};
    QUrl placeWhenAnnounced;
    // The slot runs inside the emit, as sender and receiver share a thread, so it records the
    // folder a listener would read at that very moment. Announcing before storing would leave the
    // old place here, even though the check after the call would pass.
    QObject::connect(&fixture.outputs, &BatchOutputs::outputFolderChosen, &fixture.outputs,
                     [&] { placeWhenAnnounced = fixture.outputs.outputFolderURL(); });
    fixture.outputs.chooseOutputFolder();
    ASSERT_EQ(chosen.count(), 1);
    // The expected place goes through outputFolderPath, so the test doesn't assume that outputs go
    // straight into the picked folder.
    const QUrl expected = QUrl::fromLocalFile(BatchOutputNaming::outputFolderPath(picked));
    EXPECT_EQ(fixture.outputs.customOutputFolderURL(), expected);
    EXPECT_EQ(placeWhenAnnounced, expected);
    // Outputs leave the videos' folders for the chosen one.
    EXPECT_EQ(fixture.list.batchStyle.outputLocation, BatchOutputLocation::subfolder);
}

TEST(BatchIntake, TellsTheListWhatARunMustForgetWithoutReachingTheRun)
{
    QTemporaryDir first;
    QTemporaryDir second;
    testsupport::writeFile(QDir(first.path()).filePath(QStringLiteral("a.mp4")), {});
    testsupport::writeFile(QDir(second.path()).filePath(QStringLiteral("b.mp4")), {});
    FakeBatchList list;
    BatchOutputs outputs(BatchOutputs::Services{&quiet, &BatchFileSystem::standard(), nullptr, nullptr, {}}, list);
    BatchDiskStages stages(&quiet, BatchFileSystem::standard(), list, outputs);
    BatchStylePreview preview(list, {});
    BatchIntake intake(BatchIntake::Services{&quiet, &BatchFileSystem::standard(), &probeByName, nullptr}, list,
                       outputs, stages, preview);
    // The intake is given no run object. These two signals are how it says that earlier run state
    // no longer applies, and the spies stand where the run would listen.
    QSignalSpy otherFolder(&intake, &BatchIntake::scanOfAnotherFolderStarted);
    QSignalSpy cleared(&intake, &BatchIntake::listCleared);
    // Scans finish later, so each one is waited for. The state is still ready from the scan
    // before, so the later waits count on scan and rescan leaving ready before they return.
    const auto scanned = [&] { return intake.scanState().kind == BatchIntake::ScanState::Kind::ready; };

    intake.scan(QUrl::fromLocalFile(first.path()));
    ASSERT_TRUE(waitFor(scanned));
    EXPECT_EQ(otherFolder.count(), 1);
    ASSERT_EQ(list.listed.size(), 1);
    // Its stage came from the disk stages it was handed.
    EXPECT_EQ(list.listed.first().stage.kind, Kind::pendingSRT);

    // The same folder again keeps the last run's record.
    intake.rescan();
    ASSERT_TRUE(waitFor(scanned));
    EXPECT_EQ(otherFolder.count(), 1);

    intake.scan(QUrl::fromLocalFile(second.path()));
    ASSERT_TRUE(waitFor(scanned));
    EXPECT_EQ(otherFolder.count(), 2);
    // Moving to another folder replaces the items but doesn't count as clearing. The two signals
    // stay separate, and only clearList below raises this one.
    EXPECT_EQ(cleared.count(), 0);

    intake.clearList();
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_TRUE(list.listed.isEmpty());
    EXPECT_TRUE(list.folder.isEmpty());
}

namespace {

// Readiness over a list, asking nothing of the desktop: its own settings
// file, credentials in memory, a sibling that never answers and an
// on-device menu with one ready model.
struct ReadinessHarness {
    // The settings file lives in the folder, and the readiness is handed the addresses of the
    // settings and credentials, so it must stay declared after all three.
    QTemporaryDir folder;
    SettingsStore defaults{QDir(folder.path()).filePath(QStringLiteral("defaults.json"))};
    testsupport::InMemoryCredentialStore credentials;
    BatchReadiness readiness;

    explicit ReadinessHarness(const BatchReadiness::ListReading &list)
        : readiness(
              [this] {
                  BatchReadiness::Services services;
                  services.siblingCapabilityProbe = [](BatchReadiness::SiblingCapabilityAnswer) {};
                  services.localTranscribeOptions = &readyFakeRecognition;
                  services.credentials = &credentials;
                  // An empty optional means no error, so translation through the sibling counts as
                  // available.
                  services.siblingTranslationAvailability = [] { return std::optional<TranslationError>(); };
                  return services;
              }(),
              &defaults, list)
    {
    }
};

} // namespace

TEST(BatchReadiness, WhatTheSelectionLacksReadFromTheListAlone)
{
    FakeBatchList list;
    ReadinessHarness harness(list);
    BatchReadiness &readiness = harness.readiness;

    // Replaces the items and the selection but leaves busy and originals as they were, so a case
    // that changes those carries them into the next. The readiness holds the list by reference and
    // sees each new set without being rebuilt. Nothing is written under /v.
    const auto listOf = [&](std::initializer_list<std::pair<const char *, BatchSubtitleStage>> rows) {
        list.listed.clear();
        list.selected.clear();
        for (const auto &[name, stage] : rows) {
            BatchSubtitleItem item = videoItem(QStringLiteral("/v"), QString::fromUtf8(name));
            item.stage = stage;
            list.listed << item;
            list.selected.insert(item.relativePath);
        }
    };
    const BatchSubtitleStage failed = BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("坏了")));

    listOf({{"done.mp4", Kind::done}});
    // A finished video can still be run by force, so the reason mentions that way out. The failed
    // one below gets the plain message, which is why it is compared whole.
    EXPECT_TRUE(readiness.startBlockReason()->contains(QStringLiteral("强制重新处理")));
    listOf({{"failed.mp4", failed}});
    EXPECT_EQ(readiness.startBlockReason(), QStringLiteral("选中的视频都已完成或处于失败状态，没有可处理的条目"));
    // One workable video is enough to lift the block. Two are selected, but the finished one is
    // left out of both counts, giving 1 and 1.
    listOf({{"ready.mp4", Kind::srtReady}, {"done.mp4", Kind::done}});
    EXPECT_EQ(readiness.startBlockReason(), std::nullopt);
    EXPECT_EQ(readiness.selectedActionableCount(), 1);
    EXPECT_EQ(readiness.selectedBurnableCount(), 1);
    // While the list is busy the run under way is the only word.
    list.busy = true;
    listOf({{"done.mp4", Kind::done}});
    EXPECT_EQ(readiness.startBlockReason(), std::nullopt);
    list.busy = false;
    // The list still holds done.mp4, so this reason comes from the empty selection and not from an
    // empty list.
    list.selected.clear();
    EXPECT_EQ(readiness.startBlockReason(), QStringLiteral("先在上面的列表里勾选要处理的视频"));

    // Recognition is needed for a video waiting for its subtitle, or one
    // that failed with no original to fall back on.
    listOf({{"waiting.mp4", Kind::pendingSRT}, {"failed.mp4", failed}, {"kept.mp4", failed}, {"ready.mp4", Kind::srtReady}});
    list.originals.insert(QStringLiteral("kept.mp4"), QUrl::fromLocalFile(QStringLiteral("/v/kept.srt")));
    EXPECT_TRUE(readiness.needsRecognition({QStringLiteral("waiting.mp4")}));
    EXPECT_TRUE(readiness.needsRecognition({QStringLiteral("failed.mp4")}));
    EXPECT_FALSE(readiness.needsRecognition({QStringLiteral("kept.mp4"), QStringLiteral("ready.mp4")}));
    // Four videos are selected and two of them need recognition, waiting.mp4 and failed.mp4, yet
    // the count is 1. It is narrower than needsRecognition, and the two can't stand in for each
    // other.
    EXPECT_EQ(readiness.selectedMissingSubtitleCount(), 1);
}

TEST(BatchRunControl, ThePlanItMakesIsCountedByTheRecordItWrites)
{
    StagesFixture fixture;
    fixture.add(QStringLiteral("a.mp4"), Kind::pendingSRT);
    fixture.add(QStringLiteral("b.mp4"), Kind::srtReady);
    fixture.add(QStringLiteral("c.mp4"), Kind::translated);
    ReadinessHarness readiness(fixture.list);
    BatchRunControl::Services services;
    services.log = &quiet;
    services.fileSystem = &BatchFileSystem::standard();
    // The run and the readiness share one settings store, so both work from the same values.
    services.defaults = &readiness.defaults;
    BatchRunRecord record(fixture.list);
    BatchRunControl run(std::move(services), fixture.list, fixture.outputs, fixture.stages, readiness.readiness,
                        record);

    const QSet<QString> all{QStringLiteral("a.mp4"), QStringLiteral("b.mp4"), QStringLiteral("c.mp4")};
    // Making the plan and storing it are separate steps, and neither starts any work, so the
    // counts below are those of a run that hasn't moved.
    record.setRunPlan(run.makeRunPlan(all, {BatchRunPhase::recognize, BatchRunPhase::prepare, BatchRunPhase::burn}));
    const auto counts = [&record] {
        QList<std::pair<int, int>> rows;
        for (const BatchRunProgress::Row &row : record.runProgress()->rows)
            rows << std::pair{row.done, row.total};
        return rows;
    };
    using Counts = QList<std::pair<int, int>>;
    // Has to come before counts(), which dereferences the progress without checking it.
    ASSERT_TRUE(record.runProgress());
    // A video enters at the phase its stage calls for and goes through those after it. Only a.mp4
    // needs recognition, a.mp4 and b.mp4 need preparing, and all three need burning, so the totals
    // are 1, 2 and 3 with 0 done.
    EXPECT_EQ(counts(), (Counts{{0, 1}, {0, 2}, {0, 3}}));

    // Nothing runs: the pause button pauses nothing.
    QSignalSpy paused(&run, &BatchRunControl::pauseChanged);
    run.togglePause();
    EXPECT_FALSE(run.isPaused());
    EXPECT_EQ(paused.count(), 0);
}
