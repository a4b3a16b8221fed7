/*
 * Drives the batch list's intake over real temporary folders and checks what comes out: the listed
 * paths and their order, each video's stage, the notice text and the places outputs would go. A
 * test builds its files first, then a manager with services it controls, starts a scan or an add,
 * and waits, because results arrive later from other threads. One test probes clips made with
 * ffmpeg; the rest start from fakeServices, some with a restricted file system or a probe the test
 * holds back. Those helpers are handed over by pointer or reference, so they are declared before
 * the manager and outlive it.
 */
#include "BatchTestSupport.h"

#include "TestSupport.h"
#include "WithoutReadOverride.h"
#include "batch/intake/BatchIntake.h"
#include "batch/list/BatchSubtitleServices.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/run/BatchRunControl.h"
#include "services/AppLanguage.h"
#include "services/PrivateTemporaryFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>

using namespace batchtest;
using Kind = BatchSubtitleStage::Kind;

namespace {

// Starts a scan and blocks until the list is idle again. A timeout is a fatal failure, but ASSERT
// returns from this helper alone, so the calling test still runs its next lines.
void scanAndWait(BatchSubtitleManager &manager, const QString &folder)
{
    manager.intake().scan(QUrl::fromLocalFile(folder));
    ASSERT_TRUE(waitForIdleList(manager));
}

// Adds loose files and waits for the intake to report ready. Unlike scanAndWait it watches the
// scan state, which it first resets itself.
void addAndWait(BatchSubtitleManager &manager, const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    QSignalSpy ready(&manager.intake(), &BatchIntake::scanStateChanged);
    // An earlier scan or add may have left the state at ready. Without this reset the wait below
    // could pass at once, before the new files were taken in.
    manager.intake().setScanState(BatchIntake::ScanState::Kind::idle);
    manager.intake().addFiles(urls);
    ASSERT_TRUE(waitFor([&] { return manager.intake().scanState().kind == BatchIntake::ScanState::Kind::ready; }));
}

} // namespace

// Builds a tree holding both videos and things a scan must pass over, then checks list, progress
// and probed sizes. Six files of the tree qualify; with the one external file the list holds
// seven.
TEST(BatchIntake, AGeneratedTreeScansInPathOrderAfterTheExternalItems)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    QTemporaryDir root;
    const QString landscape = root.filePath(QStringLiteral("land.mp4"));
    const QString portrait = root.filePath(QStringLiteral("portrait.mp4"));
    const QString stream = root.filePath(QStringLiteral("stream.ts"));
    testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=10", "-t", "1", "-pix_fmt",
                                   "yuv420p", landscape});
    testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=90x160:rate=10", "-t", "1", "-pix_fmt",
                                   "yuv420p", portrait});
    testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=10", "-t", "1", "-c:v", "libx264",
                                   "-pix_fmt", "yuv420p", "-f", "mpegts", stream});
    const QString folder = root.filePath(QStringLiteral("课程"));
    // QFile::copy does not create missing folders, so the target's parent is made first. The
    // relative path may also climb out of the folder, as the external clip's does.
    const auto copy = [&](const QString &from, const QString &relative) {
        QDir().mkpath(QFileInfo(QDir(folder).filePath(relative)).path());
        ASSERT_TRUE(QFile::copy(from, QDir(folder).filePath(relative))) << relative.toStdString();
    };
    copy(landscape, QStringLiteral("a.mp4"));
    copy(landscape, QStringLiteral("第1讲/intro.mp4"));
    copy(portrait, QStringLiteral("第1讲/竖屏.mp4"));
    copy(landscape, QStringLiteral("deep/x/y/z.mp4"));
    // An upper-case extension counts as well: real.TS is expected in the list under its own
    // spelling.
    copy(stream, QStringLiteral("real.TS"));
    // Target and, further down, target differ only in case: the first must be listed and the
    // second left out. The two need a file system that tells case apart, or both clips land in one
    // folder.
    copy(landscape, QStringLiteral("Target/t.mp4"));
    // From here to Library.app none is expected in the list: a hidden file, a hidden folder,
    // node_modules, lower-case target and a folder ending in .app. Each holds a playable clip, so
    // only the names can rule them out.
    copy(landscape, QStringLiteral(".hidden.mp4"));
    copy(landscape, QStringLiteral(".cache/h.mp4"));
    copy(landscape, QStringLiteral("node_modules/n.mp4"));
    copy(landscape, QStringLiteral("target/t2.mp4"));
    copy(landscape, QStringLiteral("Library.app/p.mp4"));
    // An earlier run's output in the output folder, which no scan lists.
    copy(landscape, QStringLiteral("Klemvo 批量字幕输出/a_字幕烧录.mp4"));
    ASSERT_TRUE(markAsBatchOutput(QDir(folder).filePath(QStringLiteral("Klemvo 批量字幕输出/a_字幕烧录.mp4"))));
    // The .ts ending alone is not enough. This one is plain text and short.ts holds just the first
    // 564 bytes of the real stream; neither may be listed, nor counted in the progress total of 6.
    touch(QDir(folder).filePath(QStringLiteral("fake.ts")), "not a transport stream\n");
    touch(QDir(folder).filePath(QStringLiteral("short.ts")), testsupport::readFile(stream).left(564));
    touch(QDir(folder).filePath(QStringLiteral("notes.txt")), "x");
    // Lies next to the scanned folder, not in it, so the scan cannot meet it. It enters the list
    // through addAndWait alone.
    copy(landscape, QStringLiteral("../elsewhere/extern.mp4"));

    // Probes run on several threads, so both counters are atomic. They are declared before the
    // manager because the probe function refers to them for as long as the manager may call it.
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    BatchSubtitleManager::Services services;
    services.log = [](KlemvoLogger::Level, const QString &) {};
    services.probe = [&](int index, const QUrl &url) {
        const int now = ++running;
        int seen = mostAtOnce.load();
        // Raises the peak without a lock. When the exchange fails, seen is reloaded with the
        // current peak: with now 3 and seen 2, if another thread has just stored 4, seen becomes 4
        // and the loop ends without lowering it.
        while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
        }
        // The real probe, unlike in the other tests, so sizes and durations below are read from
        // the clips themselves.
        const auto result = BatchIntake::probeVideo(index, url);
        --running;
        return result;
    };
    BatchSubtitleManager manager(services);
    // Added before the folder is scanned, so the scan has to keep an item that is already there
    // and put its own after it.
    addAndWait(manager, {root.filePath(QStringLiteral("elsewhere/extern.mp4"))});

    QList<BatchIntake::ScanProgress> progress;
    // The progress is empty when no scan runs, and that change is announced too, so a step is
    // recorded only when there is a value. The connection is made after the external add, which
    // keeps that file's probe out of the record.
    QObject::connect(&manager.intake(), &BatchIntake::scanProgressChanged, [&] {
        if (manager.intake().scanProgress())
            progress << *manager.intake().scanProgress();
    });
    scanAndWait(manager, folder);

    EXPECT_EQ(manager.intake().scanState(), BatchIntake::ScanState::Kind::ready);
    // The external item comes first although its name would sort later. The scanned paths follow
    // by character code, not by alphabet: the capital T of Target comes before a, and the Chinese
    // names come last.
    EXPECT_EQ(relativePaths(manager),
              (QStringList{"extern.mp4", "Target/t.mp4", "a.mp4", "deep/x/y/z.mp4", "real.TS", "第1讲/intro.mp4",
                           "第1讲/竖屏.mp4"}));
    ASSERT_FALSE(progress.isEmpty());
    // The first step is announced before any probe has finished, so a total can be shown from the
    // start. The last must reach the full 6, and the total must not move in between.
    EXPECT_EQ(progress.first().probed, 0);
    EXPECT_EQ(progress.last().probed, 6);
    for (const auto &step : progress)
        EXPECT_EQ(step.total, 6);
    EXPECT_LE(mostAtOnce.load(), 6);
    EXPECT_EQ(manager.intake().scanProgress(), std::nullopt);

    // Made as 90x160, so swapped sides would show here. The length has some tolerance because a
    // container's duration need not be exactly the one second asked of ffmpeg.
    const BatchSubtitleItem &upright = itemAt(manager, QStringLiteral("第1讲/竖屏.mp4"));
    EXPECT_EQ(upright.pixelWidth, 90);
    EXPECT_EQ(upright.pixelHeight, 160);
    EXPECT_NEAR(upright.durationSeconds, 1.0, 0.2);
    EXPECT_TRUE(itemAt(manager, QStringLiteral("extern.mp4")).isExternal);
    for (const BatchSubtitleItem &listed : manager.items())
        EXPECT_FALSE(listed.stage.isFailed()) << listed.relativePath.toStdString() << " " << listed.stage.message.text().toStdString();
    // Every listed video starts out selected, the external one included: 6 scanned and 1 added.
    EXPECT_EQ(manager.selectedIDs().size(), 7);
    // The output folder belongs to the scanned folder, even though the first item of the list
    // lives elsewhere.
    EXPECT_EQ(manager.outputs().outputFolderURL(),
              QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("Klemvo 批量字幕输出"))));
}

// Takes the files away one at a time and watches the stage fall back: burned video done,
// translated subtitle translated, nothing pendingSRT. A subtitle beside the source then lifts it
// to srtReady. The stage follows what is on disk, not what the list showed before.
TEST(BatchIntake, StagesFollowTheOutputsOnDisk)
{
    QTemporaryDir root;
    const QDir folder(root.path());
    const QDir out(folder.filePath(QStringLiteral("Klemvo 批量字幕输出")));
    touch(folder.filePath(QStringLiteral("clip.mp4")));
    made(out.filePath(QStringLiteral("clip.translated.srt")));
    made(out.filePath(QStringLiteral("clip_字幕烧录.mp4")));
    BatchSubtitleManager manager(fakeServices());
    scanAndWait(manager, root.path());
    const QString clip = QStringLiteral("clip.mp4");
    EXPECT_EQ(itemAt(manager, clip).stage, Kind::done);

    QFile::remove(out.filePath(QStringLiteral("clip_字幕烧录.mp4")));
    manager.refreshStagesFromDisk();
    EXPECT_EQ(itemAt(manager, clip).stage, Kind::translated);
    QFile::remove(out.filePath(QStringLiteral("clip.translated.srt")));
    manager.refreshStagesFromDisk();
    EXPECT_EQ(itemAt(manager, clip).stage, Kind::pendingSRT);
    touch(folder.filePath(QStringLiteral("clip.srt")));
    // The new subtitle lies beside the video, not in the output folder, and is picked up by a
    // fresh scan; the earlier steps needed no more than a refresh.
    manager.intake().rescan();
    ASSERT_TRUE(waitForIdleList(manager));
    EXPECT_EQ(itemAt(manager, clip).stage, Kind::srtReady);

    // Switching the mode re-derives: bilingual outputs exist, original-only ones do not.
    made(out.filePath(QStringLiteral("clip.bilingual.srt")));
    made(out.filePath(QStringLiteral("clip_双语字幕.mp4")));
    BatchSubtitleStyle style = manager.style();
    style.subtitleMode = BilingualDisplayMode::bilingual;
    manager.setStyle(style);
    manager.refreshStagesFromDisk();
    EXPECT_EQ(itemAt(manager, clip).stage, Kind::done);
    // No output of this mode exists, so only clip.srt counts and the stage drops to srtReady.
    // Going back to bilingual gives done again with no file touched, so the files of one mode must
    // not be taken for another's.
    style.subtitleMode = BilingualDisplayMode::originalOnly;
    manager.setStyle(style);
    manager.refreshStagesFromDisk();
    EXPECT_EQ(itemAt(manager, clip).stage, Kind::srtReady);
    style.subtitleMode = BilingualDisplayMode::bilingual;
    manager.setStyle(style);
    manager.refreshStagesFromDisk();
    EXPECT_EQ(itemAt(manager, clip).stage, Kind::done);

    // A video burned under the other naming style still counts, with a note.
    style.namingStyle = BatchNamingStyle::languageTag;
    // The current style would now write clip-bilingual.mp4, while the disk holds clip_双语字幕.mp4.
    // The video stays done instead of being burned twice, and the note names both files.
    manager.setStyle(style);
    manager.refreshStagesFromDisk();
    const BatchSubtitleItem &renamed = itemAt(manager, clip);
    EXPECT_EQ(renamed.stage, Kind::done);
    // Fatal on purpose: the lines below read through the optional, which must hold a value.
    ASSERT_TRUE(renamed.containerNote.has_value());
    EXPECT_EQ(renamed.containerNote->badge.text(), QStringLiteral("命名不一致"));
    EXPECT_TRUE(renamed.containerNote->detail.text().contains(QStringLiteral("「clip_双语字幕.mp4」")));
    EXPECT_TRUE(renamed.containerNote->detail.text().contains(QStringLiteral("「clip-bilingual.mp4」")));

    // Failed and busy items keep their stage through a refresh.
    manager.setStage(Kind::burning, clip);
    // The burned video is still on disk, so deriving afresh would give done. The refresh must
    // leave the stage of a running item alone.
    manager.refreshStagesFromDisk();
    EXPECT_EQ(itemAt(manager, clip).stage, Kind::burning);
}

// With burning off, a translated subtitle is the last product and makes a video done; with it on,
// the same file only means translated. A video with just its own subtitle is srtReady either way.
TEST(BatchIntake, WithoutBurningTheSubtitleFilesFinishAVideo)
{
    QTemporaryDir root;
    const QDir folder(root.path());
    const QDir out(folder.filePath(QStringLiteral("Klemvo 批量字幕输出")));
    touch(folder.filePath(QStringLiteral("written.mp4")));
    made(out.filePath(QStringLiteral("written.translated.srt")));
    touch(folder.filePath(QStringLiteral("waiting.mp4")));
    touch(folder.filePath(QStringLiteral("waiting.srt")));
    BatchSubtitleManager manager(fakeServices());
    QSignalSpy burnChanges(&manager, &BatchSubtitleManager::includesBurnChanged);
    manager.setIncludesBurn(false);
    manager.setIncludesBurn(false);
    // Burning starts switched on, so the first call is a change and the second is not. A setter
    // that announced equal values would count 2.
    EXPECT_EQ(burnChanges.count(), 1);
    scanAndWait(manager, root.path());
    EXPECT_EQ(itemAt(manager, "written.mp4").stage, Kind::done);
    EXPECT_EQ(manager.stageLabel(itemAt(manager, "written.mp4")), QStringLiteral("已完成"));
    EXPECT_EQ(itemAt(manager, "waiting.mp4").stage, Kind::srtReady);

    // Turning burning on makes the same video wait for its burn, and off
    // again finishes it, with no work in between.
    manager.setIncludesBurn(true);
    // No refreshStagesFromDisk call comes first: the switch has to re-derive the stages itself,
    // unlike setStyle, which these tests follow with a refresh.
    EXPECT_EQ(itemAt(manager, "written.mp4").stage, Kind::translated);
    EXPECT_EQ(manager.stageLabel(itemAt(manager, "written.mp4")), QStringLiteral("已翻译，待压制"));
    manager.setIncludesBurn(false);
    EXPECT_EQ(itemAt(manager, "written.mp4").stage, Kind::done);
    EXPECT_EQ(itemAt(manager, "waiting.mp4").stage, Kind::srtReady);
}

// Guards the cost of a setting change on a long list: 40 videos change stage and then subtitle
// source, and each step may announce itself once, not 40 times.
TEST(BatchIntake, ASettingChangeRederivesTheWholeListInOneChange)
{
    QTemporaryDir root;
    const QDir folder(root.path());
    const QDir out(folder.filePath(QStringLiteral("Klemvo 批量字幕输出")));
    constexpr int count = 40;
    for (int index = 0; index < count; ++index) {
        // The names begin with embedded because the fake probe goes by name and the last check
        // expects an embedded track for every one. The .srt beside each video is the other source
        // the preference can choose.
        const QString stem = QStringLiteral("embedded-%1").arg(index);
        touch(folder.filePath(stem + QStringLiteral(".mp4")));
        touch(folder.filePath(stem + QStringLiteral(".srt")));
        made(out.filePath(stem + QStringLiteral(".translated.srt")));
    }
    BatchSubtitleManager manager(fakeServices());
    scanAndWait(manager, root.path());
    ASSERT_EQ(manager.items().size(), count);
    for (const BatchSubtitleItem &item : manager.items())
        ASSERT_EQ(item.stage, Kind::translated) << item.relativePath.toStdString();

    // Every video changes stage; the list announces one change, not one
    // per video (each of which copied the whole list).
    QSignalSpy itemChanges(&manager, &BatchSubtitleManager::itemsChanged);
    BatchSubtitleStyle style = manager.style();
    style.subtitleMode = BilingualDisplayMode::originalOnly;
    manager.setStyle(style);
    manager.refreshStagesFromDisk();
    // The spy was set up before setStyle, so this is the total for the style change and the
    // refresh together. A signal for each video would give 40.
    EXPECT_EQ(itemChanges.count(), 1);
    for (const BatchSubtitleItem &item : manager.items())
        EXPECT_EQ(item.stage, Kind::srtReady) << item.relativePath.toStdString();

    // The source switch moves every video to its embedded track in one
    // change of each map.
    QSignalSpy fileChanges(&manager, &BatchSubtitleManager::originalSRTURLsChanged);
    QSignalSpy trackChanges(&manager, &BatchSubtitleManager::embeddedSubtitleTracksChanged);
    style.subtitleSource = BatchSubtitleSourcePreference::preferEmbedded;
    manager.setStyle(style);
    // Setting the style does not by itself move the videos to the other source; this call applies
    // the preference to the list.
    manager.applySubtitleSourcePreference();
    EXPECT_EQ(fileChanges.count(), 1);
    EXPECT_EQ(trackChanges.count(), 1);
    // A video has its subtitle in one map at a time: as the tracks fill up to 40, the file map
    // must be left empty.
    EXPECT_TRUE(manager.originalSRTURLs().isEmpty());
    EXPECT_EQ(manager.embeddedSubtitleTracks().size(), count);
}

// Checks the notes on a video whose container differs from the setting, and which subtitle source
// wins. A finished video in another container stays done and carries a note; it is not sent back
// to be burned again.
TEST(BatchIntake, ContainerNotesAndSubtitleSources)
{
    QTemporaryDir root;
    const QDir folder(root.path());
    const QDir out(folder.filePath(QStringLiteral("Klemvo 批量字幕输出")));
    touch(folder.filePath(QStringLiteral("movie.mov")));
    touch(folder.filePath(QStringLiteral("other.mkv")));
    touch(folder.filePath(QStringLiteral("only.mp4")));
    touch(folder.filePath(QStringLiteral("only.SRT")));
    touch(folder.filePath(QStringLiteral("embedded.mp4")));
    touch(folder.filePath(QStringLiteral("embedded.srt")));
    made(out.filePath(QStringLiteral("movie.translated.srt")));
    made(out.filePath(QStringLiteral("movie_字幕烧录.mov")));

    BatchSubtitleManager manager(fakeServices());
    BatchSubtitleStyle style;
    // Following the source keeps .mov for movie.mov, so its finished file matches and there is no
    // note. An .mkv source cannot be followed: its output becomes MP4 and the note says so before
    // any burn.
    style.outputContainer = BatchOutputContainer::followSource;
    manager.setStyle(style);
    scanAndWait(manager, root.path());

    EXPECT_EQ(itemAt(manager, "movie.mov").stage, Kind::done);
    EXPECT_EQ(itemAt(manager, "movie.mov").containerNote, std::nullopt);
    const auto fallback = itemAt(manager, "other.mkv").containerNote;
    ASSERT_TRUE(fallback.has_value());
    EXPECT_EQ(fallback->badge.text(), QStringLiteral("已回落 MP4"));
    EXPECT_TRUE(fallback->detail.text().contains(QStringLiteral("MKV")));

    // Now movie.mov would be written as .mp4, while the finished file is .mov. The stage holds and
    // only the note changes.
    style.outputContainer = BatchOutputContainer::mp4;
    manager.setStyle(style);
    manager.refreshStagesFromDisk();
    const auto container = itemAt(manager, "movie.mov").containerNote;
    EXPECT_EQ(itemAt(manager, "movie.mov").stage, Kind::done);
    ASSERT_TRUE(container.has_value());
    EXPECT_EQ(container->badge.text(), QStringLiteral("容器不一致"));
    EXPECT_TRUE(container->detail.text().startsWith(QStringLiteral("已有成品是 MOV，当前容器设置算出来的是 MP4。")));

    // Only an upper-case .SRT beside it: still found.
    EXPECT_EQ(itemAt(manager, "only.mp4").stage, Kind::srtReady);
    // The map keeps the name as it is on disk. A path rebuilt with a lower-case .srt would not
    // open where case matters.
    EXPECT_EQ(manager.originalSRTURLs().value("only.mp4"), QUrl::fromLocalFile(folder.filePath("only.SRT")));

    // Both a sibling file and an embedded track: the preference decides.
    EXPECT_EQ(manager.originalSRTURLs().value("embedded.mp4"), QUrl::fromLocalFile(folder.filePath("embedded.srt")));
    // With the default preference the file beside the video wins, and the embedded track is not
    // kept as a second choice in the map. The switch below swaps the two.
    EXPECT_FALSE(manager.embeddedSubtitleTracks().contains("embedded.mp4"));
    style.subtitleSource = BatchSubtitleSourcePreference::preferEmbedded;
    manager.setStyle(style);
    manager.applySubtitleSourcePreference();
    EXPECT_FALSE(manager.originalSRTURLs().contains("embedded.mp4"));
    EXPECT_TRUE(manager.embeddedSubtitleTracks().contains("embedded.mp4"));
    EXPECT_EQ(manager.stageLabel(itemAt(manager, "embedded.mp4")), QStringLiteral("已有字幕（内嵌）"));
    // The sibling-only item keeps its file under either preference.
    EXPECT_TRUE(manager.originalSRTURLs().contains("only.mp4"));
}

namespace {

// Probes by name, holding back files whose name is in `held` until released.
struct HeldProbes {
    // Guards the three members below, which probe threads and the test both use. The tests assign
    // held without it, but only while no probe is running.
    std::mutex mutex;
    std::condition_variable changed;
    // Bare file names, not paths, so two videos of the same name in different folders would be
    // held together.
    QSet<QString> held;
    // Counts the probes that have been held so far and does not go down on release. A second held
    // probe is therefore awaited as 2, not as 1.
    int waiting = 0;
    // Counts finished probes, held or not, over the life of the object.
    int returned = 0;

    // Gives the manager a probe that keeps a pointer to this object, so the object must outlive
    // the manager. Each call parks its own probe thread until its name is no longer held.
    BatchIntake::ProbeFunction function()
    {
        return [this](int index, const QUrl &url) {
            const QString name = QFileInfo(url.toLocalFile()).fileName();
            std::unique_lock lock(mutex);
            if (held.contains(name)) {
                ++waiting;
                changed.notify_all();
                // Waiting gives up the mutex, so other probes, release() and count() go on
                // meanwhile. The condition is checked again after each wake, since arrivals and
                // finished probes notify as well.
                changed.wait(lock, [&] { return !held.contains(name); });
            }
            // The lock is kept until the result is built, so count() shows the new number only
            // once this probe is through. The manager receives the result after that, which is why
            // the tests wait a little longer before they check.
            ++returned;
            changed.notify_all();
            return probeByName(index, url);
        };
    }
    // Lets every held probe go at once. Names needed again later have to be put back into held.
    void release()
    {
        std::lock_guard lock(mutex);
        held.clear();
        changed.notify_all();
    }
    // Takes a member pointer so that one function reads either counter under the lock, as in
    // count(&HeldProbes::waiting).
    int count(int HeldProbes::*field)
    {
        std::lock_guard lock(mutex);
        return this->*field;
    }
};

} // namespace

// A probe cannot be interrupted, so a dropped scan's result still arrives later. The test holds
// a.mp4 to fix that moment and checks that the late result changes nothing, both after clearList
// and after a second scan.
TEST(BatchIntake, ANewScanOrAClearedListDropsTheScanUnderWay)
{
    QTemporaryDir root;
    const QDir folder(root.path());
    touch(folder.filePath(QStringLiteral("A/a.mp4")));
    touch(folder.filePath(QStringLiteral("B/b.mp4")));
    HeldProbes probes;
    probes.held = {QStringLiteral("a.mp4")};
    BatchSubtitleManager::Services services = fakeServices();
    services.probe = probes.function();
    BatchSubtitleManager manager(services);
    manager.setItems({});

    // Cleared while probing: an idle, empty list, and it stays so.
    manager.intake().scan(QUrl::fromLocalFile(folder.filePath("A")));
    // Once the probe is held, the scan is certain to be under way. Clearing earlier might hit it
    // before any probing had begun.
    ASSERT_TRUE(waitFor([&] { return probes.count(&HeldProbes::waiting) == 1; }));
    manager.intake().clearList();
    EXPECT_EQ(manager.intake().scanState(), BatchIntake::ScanState::Kind::idle);
    EXPECT_TRUE(manager.items().isEmpty());
    EXPECT_TRUE(manager.folderURL().isEmpty());
    probes.release();
    ASSERT_TRUE(waitFor([&] { return probes.count(&HeldProbes::returned) == 1; }));
    // Runs the event loop for a moment so that a late result can be delivered. Checking at once
    // could pass merely because it had not arrived yet.
    QTest::qWait(20);
    EXPECT_EQ(manager.intake().scanState(), BatchIntake::ScanState::Kind::idle);
    EXPECT_TRUE(manager.items().isEmpty());

    // A second scan while the first probes: only the second folder's items.
    probes.held = {QStringLiteral("a.mp4")};
    manager.intake().scan(QUrl::fromLocalFile(folder.filePath("A")));
    // The count from the first half still stands, so the second held probe makes it 2.
    ASSERT_TRUE(waitFor([&] { return probes.count(&HeldProbes::waiting) == 2; }));
    manager.intake().scan(QUrl::fromLocalFile(folder.filePath("B")));
    // The second scan must finish while a.mp4 of the first is still held: it may not wait for the
    // scan it replaces.
    ASSERT_TRUE(waitForIdleList(manager));
    probes.release();
    // Three in all: a.mp4 from the first half, b.mp4, and now the a.mp4 just released.
    ASSERT_TRUE(waitFor([&] { return probes.count(&HeldProbes::returned) == 3; }));
    QTest::qWait(20);
    EXPECT_EQ(relativePaths(manager), QStringList{"b.mp4"});
    EXPECT_EQ(manager.folderURL(), QUrl::fromLocalFile(folder.filePath("B")));
    EXPECT_EQ(manager.outputs().outputFolderURL(), QUrl::fromLocalFile(folder.filePath("B/Klemvo 批量字幕输出")));
    EXPECT_EQ(manager.intake().scanState(), BatchIntake::ScanState::Kind::ready);
}

// Stopping must leave no trace of the scan: no items, selection, subtitles found, folder or output
// folder. The b files matter here, as b.mp4 is not held and may be probed before the stop, yet
// must not stay behind as half a list.
TEST(BatchIntake, StoppingAScanGoesBackToNoFolderAndDropsWhatArrivesLater)
{
    QTemporaryDir root;
    const QDir folder(root.path());
    touch(folder.filePath(QStringLiteral("A/a.mp4")));
    touch(folder.filePath(QStringLiteral("A/b.srt")));
    touch(folder.filePath(QStringLiteral("A/b.mp4")));
    HeldProbes probes;
    probes.held = {QStringLiteral("a.mp4")};
    BatchSubtitleManager::Services services = fakeServices();
    services.probe = probes.function();
    BatchSubtitleManager manager(services);

    // Nothing scans: nothing changes.
    manager.intake().stopScan();
    EXPECT_EQ(manager.intake().scanState(), BatchIntake::ScanState::Kind::idle);

    manager.intake().scan(QUrl::fromLocalFile(folder.filePath("A")));
    ASSERT_TRUE(waitFor([&] { return probes.count(&HeldProbes::waiting) == 1; }));
    ASSERT_TRUE(manager.intake().scanProgress().has_value());
    manager.intake().stopScan();
    EXPECT_EQ(manager.intake().scanState(), BatchIntake::ScanState::Kind::idle);
    EXPECT_EQ(manager.intake().scanProgress(), std::nullopt);
    EXPECT_TRUE(manager.items().isEmpty());
    EXPECT_TRUE(manager.selectedIDs().isEmpty());
    EXPECT_TRUE(manager.probedSiblingSRTs().isEmpty());
    EXPECT_TRUE(manager.folderURL().isEmpty());
    EXPECT_TRUE(manager.outputs().outputFolderURL().isEmpty());

    probes.release();
    // Both videos count here, b.mp4 whenever it got through and a.mp4 after the release.
    ASSERT_TRUE(waitFor([&] { return probes.count(&HeldProbes::returned) == 2; }));
    QTest::qWait(20);
    EXPECT_EQ(manager.intake().scanState(), BatchIntake::ScanState::Kind::idle);
    EXPECT_TRUE(manager.items().isEmpty());
    EXPECT_TRUE(manager.folderURL().isEmpty());
}

// A partial file may be left from a broken run or belong to a burn in progress, and the name does
// not tell which. The item's stage decides: nothing is moved while a video burns, and the next
// scan afterwards clears it away.
TEST(BatchIntake, LeftoverPartialsAreMovedAsideButNotWhileAnItemBurns)
{
    QTemporaryDir root;
    const QDir folder(root.path());
    const QDir out(folder.filePath(QStringLiteral("Klemvo 批量字幕输出")));
    touch(folder.filePath(QStringLiteral("clip.mp4")));
    BatchSubtitleManager manager(fakeServices());
    scanAndWait(manager, root.path());

    // Written after the first scan, which would otherwise have met it before the burning stage was
    // set.
    const QString partial = touch(out.filePath(QStringLiteral(".clip_字幕烧录.partial.mp4")), "half");
    manager.setStage(Kind::burning, QStringLiteral("clip.mp4"));
    manager.outputs().quarantineLeftoverPartials();
    EXPECT_TRUE(QFile::exists(partial)); // the running burn's own file

    // A failed item is no longer at work on the file, so the rescan may move it.
    manager.setStage(Kind::failed, QStringLiteral("clip.mp4"));
    manager.intake().rescan();
    ASSERT_TRUE(waitForIdleList(manager));
    EXPECT_FALSE(QFile::exists(partial));
    // The file is moved, not deleted: its content is intact, and the leading dot is gone so that
    // it can be seen in a file manager. A text file is put beside it.
    EXPECT_EQ(testsupport::readFile(out.filePath(QStringLiteral("扫描到的临时文件/clip_字幕烧录.partial.mp4"))), "half");
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("扫描到的临时文件/说明.txt"))));
}

// A subtitle normally goes beside its video. Where that folder cannot be written it goes to the
// output folder under the same subfolder; without s1 and s2 in the path both videos would claim
// ep01.srt and one would overwrite the other.
TEST(BatchIntake, SameNamedVideosInUnwritableSubfoldersGetTheirOwnSubtitlePaths)
{
    QTemporaryDir root;
    const QDir folder(root.path());
    touch(folder.filePath(QStringLiteral("s1/ep01.mp4")));
    touch(folder.filePath(QStringLiteral("s2/ep01.mp4")));
    touch(folder.filePath(QStringLiteral("s3/ep01.mp4")));
    // Stands in for missing permissions without changing the disk. The manager gets a pointer to
    // it, so the folder inserted near the end takes effect on the manager already built.
    RestrictedFileSystem fileSystem;
    fileSystem.unwritableFolders = {folder.filePath("s1"), folder.filePath("s2")};
    BatchSubtitleManager manager(fakeServices(&fileSystem));
    scanAndWait(manager, root.path());

    const QDir out(folder.filePath(QStringLiteral("Klemvo 批量字幕输出")));
    const auto first = manager.outputs().originalSubtitleDestination(itemAt(manager, "s1/ep01.mp4"));
    const auto second = manager.outputs().originalSubtitleDestination(itemAt(manager, "s2/ep01.mp4"));
    const auto third = manager.outputs().originalSubtitleDestination(itemAt(manager, "s3/ep01.mp4"));
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->url, QUrl::fromLocalFile(out.filePath("s1/ep01.srt")));
    EXPECT_TRUE(first->inOutputFolder);
    EXPECT_EQ(second->url, QUrl::fromLocalFile(out.filePath("s2/ep01.srt")));
    EXPECT_EQ(third->url, QUrl::fromLocalFile(folder.filePath("s3/ep01.srt")));
    EXPECT_FALSE(third->inOutputFolder);

    // With the output folder unwritable too there is no place at all.
    fileSystem.unwritableFolders.insert(QDir::cleanPath(root.path()));
    // An empty result, not a path that would fail later: the caller learns that the subtitle
    // cannot be stored anywhere.
    EXPECT_EQ(manager.outputs().originalSubtitleDestination(itemAt(manager, "s1/ep01.mp4")), std::nullopt);
}

// clip.mp4 and clip.mov would both write clip_字幕烧录.mp4. When videos share a stem, the whole file
// name becomes the base, as in clip.mov_字幕烧录.mp4, so that neither overwrites the other or counts
// the other's output as its own.
TEST(BatchIntake, VideosSharingAStemGetDistinctOutputsAndStages)
{
    QTemporaryDir root;
    const QDir folder(root.path());
    const QDir out(folder.filePath(QStringLiteral("Klemvo 批量字幕输出")));
    touch(folder.filePath(QStringLiteral("clip.mp4")));
    touch(folder.filePath(QStringLiteral("clip.mov")));
    touch(folder.filePath(QStringLiteral("clip.mov.srt")));
    made(out.filePath(QStringLiteral("clip.mov.translated.srt")));
    made(out.filePath(QStringLiteral("clip.mov_字幕烧录.mp4")));
    BatchSubtitleManager manager(fakeServices());
    scanAndWait(manager, root.path());

    EXPECT_EQ(itemAt(manager, "clip.mov").stage, Kind::done);
    // The finished files all belong to clip.mov. Matching on the stem alone would show this video
    // as done too, and it would not be processed.
    EXPECT_EQ(itemAt(manager, "clip.mp4").stage, Kind::pendingSRT);
    EXPECT_EQ(manager.outputs().outputURL(itemAt(manager, "clip.mp4"), QStringLiteral("_字幕烧录"), QStringLiteral("mp4")),
              QUrl::fromLocalFile(out.filePath("clip.mp4_字幕烧录.mp4")));
    EXPECT_EQ(manager.outputs().originalSubtitleDestination(itemAt(manager, "clip.mp4"))->url,
              QUrl::fromLocalFile(folder.filePath("clip.mp4.srt")));
    // clip.mov.srt is clip.mov's own subtitle, not clip.mp4's.
    EXPECT_EQ(manager.originalSRTURLs().value("clip.mov"), QUrl::fromLocalFile(folder.filePath("clip.mov.srt")));
    EXPECT_FALSE(manager.originalSRTURLs().contains("clip.mp4"));

    // Beside the sources, a burned clip.mov_字幕烧录.mp4 is an output, not a video to list.
    EXPECT_TRUE(BatchIntake::isGeneratedOutput(QUrl::fromLocalFile(folder.filePath("clip.mov_字幕烧录.mp4")),
                                                        manager.outputs().allOutputNameSuffixes()));
    // None of these three files exists; the answer comes from the name and the videos beside it.
    // Here the suffix comes off and leaves clip, which is a source in this folder.
    EXPECT_TRUE(BatchIntake::isGeneratedOutput(QUrl::fromLocalFile(folder.filePath("clip_双语字幕.mp4")),
                                                        manager.outputs().allOutputNameSuffixes()));
    // The suffix fits, but the folder has no video called intro, so this may be somebody's own
    // file and must not be taken for an output.
    EXPECT_FALSE(BatchIntake::isGeneratedOutput(QUrl::fromLocalFile(folder.filePath("intro_双语字幕.mp4")),
                                                         manager.outputs().allOutputNameSuffixes()));
}

// When outputs go beside the sources, a scan meets its own results. intro_双语字幕.mp4 is left out
// because intro.mov is there, whatever the container; lonely_双语字幕.mp4 has no source and is listed
// like any video.
TEST(BatchIntake, SourceFolderScansLeaveOutBurnedOutputs)
{
    QTemporaryDir root;
    const QDir folder(root.path());
    touch(folder.filePath(QStringLiteral("intro.mov")));
    touch(folder.filePath(QStringLiteral("intro_双语字幕.mp4")));
    touch(folder.filePath(QStringLiteral("lonely_双语字幕.mp4")));
    BatchSubtitleManager manager(fakeServices());
    BatchSubtitleStyle style;
    style.outputLocation = BatchOutputLocation::sourceFolder;
    // Set before the scan, so that the scan already knows outputs may lie among the sources.
    manager.setStyle(style);
    scanAndWait(manager, root.path());
    EXPECT_EQ(relativePaths(manager), (QStringList{"intro.mov", "lonely_双语字幕.mp4"}));
}

// Adds files in two rounds to check that the list grows without repeats, that equal names are told
// apart, and that a subtitle which cannot be read blocks its video with a stated reason.
TEST(BatchIntake, AddedFilesAreDeduplicatedNamedUniquelyAndNoteUnreadableSubtitles)
{
    QTemporaryDir root;
    const QDir folder(root.path());
    const QString first = touch(folder.filePath(QStringLiteral("one/clip.mp4")));
    const QString second = touch(folder.filePath(QStringLiteral("two/clip.mp4")));
    const QString picked = touch(folder.filePath(QStringLiteral("picked/Talk.mp4")));
    // Differs from Talk.mp4 in the case of both name and extension, and must still be paired with
    // it.
    const QString pickedSubtitle = touch(folder.filePath(QStringLiteral("picked/talk.SRT")));
    const QString blocked = touch(folder.filePath(QStringLiteral("two/clip.srt")));
    const QString undecodable = touch(folder.filePath(QStringLiteral("vp9.webm")));
    RestrictedFileSystem fileSystem;
    fileSystem.unreadableFiles = {QDir::cleanPath(blocked)};
    BatchSubtitleManager manager(fakeServices(&fileSystem));

    addAndWait(manager, {first, undecodable});
    // One file already listed, one with the same name from another folder, a video picked together
    // with its subtitle, and a path with nothing behind it. Only the second and third add a row.
    addAndWait(manager, {first, second, picked, pickedSubtitle, folder.filePath("missing.mp4")});
    // The second clip.mp4 becomes clip-2.mp4, since the relative path identifies an item in the
    // list and in the selection. The repeat of the first leaves no clip-3, and the subtitle gets
    // no row of its own.
    EXPECT_EQ(relativePaths(manager), (QStringList{"clip.mp4", "vp9.webm", "clip-2.mp4", "Talk.mp4"}));
    // With no scanned folder, the output folder lies beside the first file added and does not move
    // when later files come from elsewhere.
    EXPECT_EQ(manager.outputs().outputFolderURL(), QUrl::fromLocalFile(folder.filePath("one/Klemvo 批量字幕输出")));

    // The subtitle it cannot read holds the name recognition would write:
    // the video is not offered for it, and the notice names the file.
    const BatchSubtitleItem &noted = itemAt(manager, "clip-2.mp4");
    EXPECT_EQ(noted.stage, BatchSubtitleStage::failed(BatchItemMessages::subtitleNameTaken(QStringLiteral("clip.srt"),
                                                                                         localizedMessage("没有读权限"))))
        << noted.stage.message.text().toStdString();
    ASSERT_TRUE(noted.originalSRTNote.has_value());
    EXPECT_EQ(noted.originalSRTNote->badge.text(), QStringLiteral("同名字幕读不到"));
    EXPECT_TRUE(manager.intake().scanState().message.text().contains(QStringLiteral("同名字幕读不到（没有读权限）")))
        << manager.intake().scanState().message.text().toStdString();
    EXPECT_EQ(itemAt(manager, "clip.mp4").originalSRTNote, std::nullopt);
    EXPECT_EQ(manager.originalSRTURLs().value("Talk.mp4"), QUrl::fromLocalFile(pickedSubtitle));
    EXPECT_EQ(itemAt(manager, "vp9.webm").stage, BatchSubtitleStage::failed(BatchItemMessages::undecodableVideo()));
    // The two failed items, clip-2.mp4 and vp9.webm, are listed but not selected, so a run does
    // not start on them.
    EXPECT_EQ(manager.selectedIDs(), (QSet<QString>{"clip.mp4", "Talk.mp4"}));
}

// What an intake cannot take is named in the scan's notice, never listed as
// a video ready to run: a video without read permission, and among added
// files one that does not exist or is a folder.
TEST(BatchIntake, VideosThatCannotBeReadAndAddedPathsThatAreNoFilesAreNamed)
{
    QTemporaryDir root;
    const QDir folder(root.path());
    touch(folder.filePath(QStringLiteral("scanned/a.mp4")));
    const QString locked = touch(folder.filePath(QStringLiteral("scanned/sub/locked.mp4")));
    const QString good = touch(folder.filePath(QStringLiteral("loose/good.mp4")));
    const QString shut = touch(folder.filePath(QStringLiteral("loose/shut.mp4")));
    // A folder with a video's name: the extension fits, so the intake has to look at what the path
    // is.
    const QString subfolder = folder.filePath(QStringLiteral("loose/clips.mp4"));
    ASSERT_TRUE(QDir().mkpath(subfolder));
    RestrictedFileSystem fileSystem;
    fileSystem.unreadableFiles = {QDir::cleanPath(locked), QDir::cleanPath(shut)};
    BatchSubtitleManager manager(fakeServices(&fileSystem));

    scanAndWait(manager, folder.filePath(QStringLiteral("scanned")));
    EXPECT_EQ(relativePaths(manager), QStringList{"a.mp4"});
    const QString scanned = QStringLiteral("有 1 个视频读不到（没有读权限），没有列出来：sub/locked.mp4");
    EXPECT_EQ(manager.intake().scanState().kind, BatchIntake::ScanState::Kind::ready);
    EXPECT_EQ(manager.intake().scanState().message.text(), scanned);

    manager.intake().addFiles({QUrl::fromLocalFile(good), QUrl::fromLocalFile(shut), QUrl::fromLocalFile(subfolder),
                      QUrl::fromLocalFile(folder.filePath(QStringLiteral("loose/missing.mp4")))});
    // Waits for the list and the notice together, as the two need not change in the same step.
    ASSERT_TRUE(waitFor([&] { return manager.items().size() == 2 && manager.intake().scanState().message.text() != scanned; }));
    EXPECT_EQ(relativePaths(manager), (QStringList{"a.mp4", "good.mp4"}));
    // The scan's notice keeps its place on top and the add puts its own lines below, one for each
    // reason.
    EXPECT_EQ(manager.intake().scanState().message.text().split(u'\n'),
              (QStringList{scanned, "有 1 个视频读不到（没有读权限），没有列出来：shut.mp4",
                           "有 1 个文件不存在，没有加入：missing.mp4",
                           "有 1 个是文件夹，没有加入（整个文件夹请用「扫描文件夹…」）：clips.mp4"}));

    // Another intake that takes everything leaves the scan's own notice.
    const QString more = touch(folder.filePath(QStringLiteral("loose/more.mp4")));
    manager.intake().addFiles({QUrl::fromLocalFile(more)});
    ASSERT_TRUE(waitFor([&] { return manager.items().size() == 3; }));
    // The three lines of the previous add are gone: notices of added files last until the next
    // add, the scan's notice stays.
    EXPECT_EQ(manager.intake().scanState().message.text(), scanned);
}

// One list has one folder. Of several dropped folders the first is scanned, a loose file joins as
// an external item, and the second folder and the web address are left out.
TEST(BatchIntake, DroppedFoldersAndFiles)
{
    QTemporaryDir root;
    const QDir folder(root.path());
    touch(folder.filePath(QStringLiteral("A/a.mp4")));
    touch(folder.filePath(QStringLiteral("B/b.mp4")));
    const QString loose = touch(folder.filePath(QStringLiteral("loose.mp4")));
    BatchSubtitleManager manager(fakeServices());
    manager.intake().addExternalURLs({QUrl::fromLocalFile(folder.filePath("A")), QUrl::fromLocalFile(folder.filePath("B")),
                                      QUrl::fromLocalFile(loose), QUrl(QStringLiteral("https://example.com/x.mp4"))});
    ASSERT_TRUE(waitFor([&] { return manager.items().size() == 2 && !manager.isBusy(); }));
    ASSERT_TRUE(waitFor([&] { return manager.intake().scanState().kind == BatchIntake::ScanState::Kind::ready; }));
    EXPECT_EQ(relativePaths(manager), (QStringList{"a.mp4", "loose.mp4"}));
    EXPECT_EQ(manager.folderURL(), QUrl::fromLocalFile(folder.filePath("A")));
}

// Zero means unknown for length and size, and unknown must not be read as very short or as a
// shape. The five items cover a tie, a square, a missing side and an item with nothing known.
TEST(BatchIntake, DurationAndOrientationHelpers)
{
    const auto make = [](const char *path, double duration, qint64 width, qint64 height) {
        BatchSubtitleItem item;
        item.relativePath = QString::fromUtf8(path);
        item.durationSeconds = duration;
        item.pixelWidth = width;
        item.pixelHeight = height;
        return item;
    };
    QList<BatchSubtitleItem> items{make("b", 30, 1080, 1080), make("unknown", 0, 0, 0), make("c", 10, 90, 160),
                                   make("a", 30, 160, 90), make("short", 59.9, 0, 1080)};
    // Shortest first, ties by path: c at 10, a before b at 30, short at 59.9. The unknown length
    // of 0 goes last, not first.
    BatchRunControl::sortByProcessingOrder(items);
    QStringList order;
    for (const BatchSubtitleItem &item : std::as_const(items))
        order << item.relativePath;
    EXPECT_EQ(order, (QStringList{"c", "a", "b", "short", "unknown"}));

    BatchSubtitleManager manager(fakeServices());
    manager.setItems(items);
    manager.setSelectedIDs({"a", "b", "c", "short", "unknown"});
    EXPECT_EQ(manager.itemCount(VideoOrientation::landscape), 2); // a square video counts as landscape
    EXPECT_EQ(manager.itemCount(VideoOrientation::portrait), 1);
    // One missing side is enough: short has a height but no width, so it joins unknown here and is
    // in neither orientation count.
    EXPECT_EQ(manager.itemsWithUnknownSize(), 2);
    EXPECT_EQ(manager.itemsBelowMinimumDuration(), 0);
    BatchSubtitleStyle style;
    style.minimumDurationSeconds = 60;
    manager.setStyle(style);
    // With a minimum of 60, the lengths 10, 30, 30 and 59.9 fall below it. The unknown 0 is not
    // counted, as nothing shows that video to be too short.
    EXPECT_EQ(manager.itemsBelowMinimumDuration(), 4);
    manager.applyMinimumDuration();
    EXPECT_EQ(manager.selectedIDs(), QSet<QString>{"unknown"}); // unknown length stays selected
}

// The subfolder choice is stored at any time, but the list is not rebuilt under a running batch,
// whose items it would replace.
TEST(BatchIntake, TheSubfolderSwitchRescansOnlyWhenIdle)
{
    QTemporaryDir root;
    touch(QDir(root.path()).filePath(QStringLiteral("top.mp4")));
    touch(QDir(root.path()).filePath(QStringLiteral("sub/inner.mp4")));
    BatchSubtitleManager manager(fakeServices());
    scanAndWait(manager, root.path());
    EXPECT_EQ(relativePaths(manager), (QStringList{"sub/inner.mp4", "top.mp4"}));

    manager.runRecord().setIsRunning(true);
    manager.intake().setIncludeSubfolders(false);
    EXPECT_FALSE(manager.intake().includeSubfolders());
    // Still ready, so no scan was started, although the line above shows that the new value was
    // stored.
    EXPECT_EQ(manager.intake().scanState(), BatchIntake::ScanState::Kind::ready);
    manager.runRecord().setIsRunning(false);

    // The value is already false from the step during the run, so it is switched on and off again
    // to make a real change. Two switches follow each other directly, and the list must match the
    // last: sub/inner.mp4 is gone.
    manager.intake().setIncludeSubfolders(true);
    manager.intake().setIncludeSubfolders(false);
    ASSERT_TRUE(waitForIdleList(manager));
    EXPECT_EQ(relativePaths(manager), QStringList{"top.mp4"});
}

// With no folder scanned and no file added there is no output folder. Outputs then go to the
// private temporary folder and keep the subfolder: s1/ep01.mp4 gives s1/ep01_字幕烧录.mp4. The video
// need not exist, as only paths are worked out.
TEST(BatchIntake, WithoutAnOutputFolderOutputsGoToThePrivateTemporaryFolder)
{
    BatchSubtitleManager manager(fakeServices());
    BatchSubtitleItem item;
    item.url = QUrl::fromLocalFile(QStringLiteral("/videos/s1/ep01.mp4"));
    item.relativePath = QStringLiteral("s1/ep01.mp4");
    const std::optional<QString> privateFolder = PrivateTemporaryFolder::path();
    ASSERT_TRUE(privateFolder.has_value());
    EXPECT_EQ(manager.outputs().outputURL(item, QStringLiteral("_字幕烧录"), QStringLiteral("mp4")),
              QUrl::fromLocalFile(QDir(*privateFolder).filePath(QStringLiteral("s1/ep01_字幕烧录.mp4"))));
    // It must be a folder of its own, not the temporary folder that other programs and users
    // share.
    EXPECT_NE(QDir::cleanPath(*privateFolder), QDir::cleanPath(QDir::tempPath()));
}

// Folders that cannot be read are named in the notice, while a file that disappears during the
// scan drops out silently. It is not listed as a failed video, since nothing is left to work on.
TEST(BatchIntake, AScanNamesTheFoldersItCouldNotReadAndDropsFilesThatWentAway)
{
    QTemporaryDir root;
    const QDir folder(root.path());
    for (const char *name : {"a.mp4", "gone.mp4", "locked/b.mp4", "open/c.mp4", "open/shut/d.mp4"})
        touch(folder.filePath(QString::fromUtf8(name)));
    QFile::setPermissions(folder.filePath("locked"), QFileDevice::Permissions());
    QFile::setPermissions(folder.filePath("open/shut"), QFileDevice::Permissions());
    BatchSubtitleManager::Services services = fakeServices();
    // gone.mp4 is deleted while the scan probes it.
    services.probe = [](int index, const QUrl &url) {
        if (url.fileName() == QStringLiteral("gone.mp4")) {
            QFile::remove(url.toLocalFile());
            BatchIntake::ProbeResult unread;
            // Only the index is filled in. It ties the result to its file, as probes may finish in
            // a different order from the one they started in.
            unread.index = index;
            return unread;
        }
        return probeByName(index, url);
    };
    {
        // Threads the manager starts read the folders as a user would.
        const WithoutReadOverride asAUser;
        BatchSubtitleManager manager(services);
        scanAndWait(manager, root.path());
        EXPECT_EQ(relativePaths(manager), (QStringList{"a.mp4", "open/c.mp4"}));
        EXPECT_EQ(manager.intake().scanState().kind, BatchIntake::ScanState::Kind::ready);
        // Only the folder that is shut is named, by its path below the root: open itself was read,
        // and its c.mp4 is listed.
        EXPECT_EQ(manager.intake().scanState().message.text(), "有 2 个文件夹读不到，里面的视频没有列出来：locked、open/shut");

        // Files added later leave the notice standing; a scan that reads
        // everything clears it.
        const QString added = touch(folder.filePath("added.mp4"));
        manager.intake().addFiles({QUrl::fromLocalFile(added)});
        ASSERT_TRUE(waitFor([&] { return manager.items().size() == 3; }));
        EXPECT_FALSE(manager.intake().scanState().message.isEmpty());
        // Removed again so that the count at the end holds.
        QFile::remove(added);
    }
    // Gives the rights back for the second scan, and so that the temporary folder can be deleted
    // with all its contents.
    for (const char *name : {"locked", "open/shut"})
        QFile::setPermissions(folder.filePath(QString::fromUtf8(name)), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                            | QFileDevice::ExeOwner);
    BatchSubtitleManager manager(fakeServices());
    scanAndWait(manager, root.path());
    EXPECT_EQ(manager.intake().scanState(), BatchIntake::ScanState::Kind::ready);
    // Now a.mp4, locked/b.mp4, open/c.mp4 and open/shut/d.mp4 are found. gone.mp4 was deleted by
    // the probe of the first scan, and added.mp4 by the test.
    EXPECT_EQ(manager.items().size(), 4);
}

// The output folder takes the interface language's name, but one already
// beside the videos under another language's name is the folder used: the
// list finds its earlier outputs there and never lists them as videos.
TEST(BatchIntake, TheOutputFolderIsNamedInTheInterfaceLanguageUnlessOneIsThere)
{
    // Switches the language for this test and back when it ends, also when an ASSERT leaves early.
    // Other tests here compare Chinese texts and folder names and would fail if English stayed on.
    struct English {
        English() { AppLanguage::apply(AppLanguage::en); }
        ~English() { AppLanguage::apply(AppLanguage::zhHans); }
    } english;
    QTemporaryDir root;
    const QDir folder(root.path());
    touch(folder.filePath(QStringLiteral("fresh/a.mp4")));
    touch(folder.filePath(QStringLiteral("earlier/b.mp4")));
    touch(folder.filePath(QStringLiteral("earlier/Klemvo 批量字幕输出/b_字幕烧录.mp4")));
    touch(folder.filePath(QStringLiteral("traditional/c.mp4")));
    // The folder name and the suffix are both in traditional characters, so names of every
    // interface language have to be known, not just the current one.
    touch(folder.filePath(QStringLiteral("traditional/Klemvo 批次字幕輸出/c_字幕燒錄.mp4")));

    // fresh has no output folder and gets the English name. The other two keep the folder they
    // have, and the burned file in it does not appear in the list.
    const struct {
        const char *scanned;
        const char *outputs;
        const char *listed;
    } cases[] = {
        {"fresh", "Klemvo Batch Subtitles", "a.mp4"},
        {"earlier", "Klemvo 批量字幕输出", "b.mp4"},
        {"traditional", "Klemvo 批次字幕輸出", "c.mp4"},
    };
    for (const auto &each : cases) {
        // A new manager for each case, so that no folder or list is carried over from the one
        // before.
        BatchSubtitleManager manager(fakeServices());
        const QString scanned = folder.filePath(QString::fromUtf8(each.scanned));
        scanAndWait(manager, scanned);
        EXPECT_EQ(manager.outputs().outputFolderURL(), QUrl::fromLocalFile(QDir(scanned).filePath(QString::fromUtf8(each.outputs))))
            << each.scanned;
        EXPECT_EQ(relativePaths(manager), QStringList{QString::fromUtf8(each.listed)}) << each.scanned;
    }
}
