/*
 * Drives a real BatchSubtitleManager through its setters and checks what it answers: why a run
 * cannot start, how many videos need which work, how stages are worded and where the output goes.
 * Stages, capability, models and the running flag are put in by hand, so no video is recognised,
 * translated or burned. The string given to listedItem is also the key used in the selection and
 * in the subtitle maps. Each test, and each row of the table test, builds a fresh fixture, so no
 * settings or selection carry over.
 */
#include "batch/list/BatchSubtitleManager.h"
#include "batch/list/BatchSubtitleServices.h"
#include "batch/outputs/BatchOutputNaming.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/readiness/BatchReadiness.h"
#include "batch/run/BatchRunControl.h"
#include "services/SettingsStore.h"

#include "BatchTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using Kind = BatchSubtitleStage::Kind;

namespace {

using batchtest::listedItem;

// A manager with its own settings file, so the backend flag is the test's.
struct ReadinessFixture {
    // Must precede the settings store, whose file lies inside it.
    QTemporaryDir folder;
    SettingsStore defaults{folder.filePath(QStringLiteral("defaults.json"))};
    QList<QUrl> revealed;
    bool revealFails = false;
    batchtest::ScriptedAlerts alerts;
    // Declared last: its services point at the settings and alerts above and its reveal callback
    // writes to this fixture, so those members must be built before the manager and destroyed
    // after it.
    BatchSubtitleManager manager{[this] {
        BatchSubtitleManager::Services services;
        services.defaults = &defaults;
        services.alerts = &alerts;
        // Stands in for the desktop. The request is recorded even when it is made to fail, and
        // failed() runs before the callback returns, so a test can look at the alerts straight
        // after revealOutputFolder().
        services.reveal = [this](const QUrl &url, std::function<void()> failed) {
            revealed << url;
            if (revealFails)
                failed();
        };
        return services;
    }()};

    // Writes only the setting and tells the manager nothing, so the manager has to read the flag
    // when it needs it.
    void useSibling(bool on) { defaults.setBool(QStringLiteral("KlemvoUseTesselWhisperBackend"), on); }
};

// Offers a single model, which is also the default; only its ready flag varies between callers.
TranscribeOptions optionsWith(bool ready)
{
    TranscribeOptions options;
    options.models << TesselWhisperContract::TranscribeModel{QStringLiteral("whisper"), QStringLiteral("small"), ready,
                                                             true};
    options.defaultEngine = QStringLiteral("whisper");
    options.defaultModel = QStringLiteral("small");
    return options;
}

// Names the same engine and model as optionsWith(). Keep the two in step, or the rows about a
// ready model would be judging one that is not listed.
const TranscribeChoice smallChoice{QStringLiteral("whisper"), QStringLiteral("small")};

} // namespace

// The steps run in this order: a run under way gives no reason at all, then an empty selection,
// then a selection with nothing left to do, then whether recognition is needed, and only after
// that the capability and the chosen model. A row that matches several steps must get the answer
// of the earliest, as the busy row does with its empty selection.
TEST(BatchReadiness, StartBlockReasonTakesTheFirstMatchingStep)
{
    const QString busy = QStringLiteral("busy");
    const QString missing = QStringLiteral("missing");
    const QString ready = QStringLiteral("ready");
    const QString done = QStringLiteral("done");
    const QString failed = QStringLiteral("failed");
    // Expected as soon as one selected video is done, even beside a failed one, since forced
    // reprocessing can apply to it. The other text covers selections without a done video,
    // including one that holds only an unknown id.
    const QString forceText = QStringLiteral(
        "选中的视频都已完成，没有可处理的条目。改了目标语言或翻译服务的话，用下面的「强制重新处理」推翻这个判定");
    const QString failedText = QStringLiteral("选中的视频都已完成或处于失败状态，没有可处理的条目");
    // The dereference relies on this outcome having a message; the expected texts below append it
    // to the count of videos without subtitles.
    const QString notInstalled = *BatchReadiness::capabilityMessage(SiblingCapabilityOutcome::notInstalled);
    const QString unreachable = *BatchReadiness::capabilityMessage(SiblingCapabilityOutcome::unreachable);

    struct Case {
        const char *name;
        QSet<QString> selected;
        bool sibling;
        std::optional<SiblingCapabilityOutcome> capability;
        std::optional<TranscribeOptions> options;
        // Empty means that no reason is given.
        std::optional<QString> expected;
        bool running = false;
    };
    const auto ok = SiblingCapabilityOutcome::ok;
    // Worked example: with missing and ready selected, the sibling backend on and no capability
    // known, only missing lacks a subtitle, so the text counts 1 video. With ready alone the same
    // unknown capability blocks nothing. Absent options do not block either, while a
    // default-constructed TranscribeOptions does, because the chosen model is not in it.
    const Case cases[] = {
        {"busy", {}, false, std::nullopt, std::nullopt, std::nullopt, true},
        {"empty selection", {}, false, ok, std::nullopt, QStringLiteral("先在上面的列表里勾选要处理的视频")},
        {"all done", {done}, false, ok, std::nullopt, forceText},
        {"all failed", {failed}, false, ok, std::nullopt, failedText},
        {"done and failed", {done, failed}, false, ok, std::nullopt, forceText},
        {"unknown id only", {QStringLiteral("gone")}, false, ok, std::nullopt, failedText},
        {"nothing needs recognition, unknown", {ready}, true, std::nullopt, std::nullopt, std::nullopt},
        {"nothing needs recognition, unusable", {ready}, true, SiblingCapabilityOutcome::notInstalled, std::nullopt,
         std::nullopt},
        {"unknown, on-device", {missing, ready}, false, std::nullopt, std::nullopt,
         QStringLiteral("正在检查识别模型…")},
        {"unknown, sibling", {missing, ready}, true, std::nullopt, std::nullopt,
         QStringLiteral("正在检测 TesselWhisper 是否可用…（选中的 1 个视频缺字幕，需要它来识别）")},
        {"not installed", {missing}, true, SiblingCapabilityOutcome::notInstalled, std::nullopt,
         QStringLiteral("选中的视频里有 1 个缺字幕，但") + notInstalled},
        {"unreachable", {missing}, true, SiblingCapabilityOutcome::unreachable, std::nullopt,
         QStringLiteral("选中的视频里有 1 个缺字幕，但") + unreachable},
        {"no options yet", {missing}, true, ok, std::nullopt, std::nullopt},
        {"model ready, sibling", {missing}, true, ok, optionsWith(true), std::nullopt},
        {"on-device ignores the ready flag", {missing}, false, ok, optionsWith(false), std::nullopt},
        {"not ready, sibling", {missing}, true, ok, optionsWith(false),
         QStringLiteral("选的识别模型还没下载。请先在 TesselWhisper 的「模型管理」里下载，或换一个已下载的模型")},
        {"not ready, on-device", {missing}, false, ok, TranscribeOptions{},
         QStringLiteral("选的识别模型这台电脑用不了，请换一个")},
    };
    for (const Case &c : cases) {
        ReadinessFixture fixture;
        BatchSubtitleManager &manager = fixture.manager;
        // One video for each situation the rows select from; the unknown id in the table is
        // deliberately not among them.
        manager.setItems({listedItem(missing, Kind::pendingSRT), listedItem(ready, Kind::srtReady), listedItem(done, Kind::done),
                          listedItem(failed, BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("坏了"))))});
        fixture.useSibling(c.sibling);
        manager.setSelectedIDs(c.selected);
        manager.readiness().setWhisperCapability(c.capability);
        manager.readiness().setTranscribeOptions(c.options);
        manager.readiness().setTranscribeChoice(smallChoice);
        // Sets the flag on the record directly; no run is started.
        manager.runRecord().setIsRunning(c.running);
        EXPECT_EQ(manager.readiness().startBlockReason(), c.expected) << c.name;
    }
}

TEST(BatchReadiness, BackendFlagIsReadAtEveryUse)
{
    ReadinessFixture fixture;
    fixture.manager.setItems({listedItem(QStringLiteral("a"), Kind::pendingSRT)});
    fixture.manager.setSelectedIDs({QStringLiteral("a")});
    EXPECT_EQ(fixture.manager.readiness().startBlockReason(), QStringLiteral("正在检查识别模型…"));
    // Only the stored setting changes between the two checks. A flag cached when the manager was
    // built would keep giving the on-device text.
    fixture.useSibling(true);
    EXPECT_TRUE(fixture.manager.readiness().startBlockReason()->startsWith(QStringLiteral("正在检测 TesselWhisper")));
}

TEST(BatchReadiness, ChosenModelReadinessWithoutAChoice)
{
    ReadinessFixture fixture;
    EXPECT_TRUE(fixture.manager.readiness().isChosenModelReady()); // nothing to judge yet
    // Options are now known and their default model is ready, yet no choice has been made: the
    // default does not stand in for one.
    fixture.manager.readiness().setTranscribeOptions(optionsWith(true));
    EXPECT_FALSE(fixture.manager.readiness().isChosenModelReady());
    // The options list only the small model, so a choice they do not contain counts as not ready.
    fixture.manager.readiness().setTranscribeChoice(TranscribeChoice{QStringLiteral("whisper"), QStringLiteral("large")});
    EXPECT_FALSE(fixture.manager.readiness().isChosenModelReady());
}

TEST(BatchReadiness, CountsLeaveOutIdsThatLeftTheList)
{
    ReadinessFixture fixture;
    BatchSubtitleManager &manager = fixture.manager;
    manager.setItems({listedItem(QStringLiteral("p"), Kind::pendingSRT), listedItem(QStringLiteral("p2"), Kind::pendingSRT),
                      listedItem(QStringLiteral("r"), Kind::srtReady), listedItem(QStringLiteral("t"), Kind::translated),
                      listedItem(QStringLiteral("d"), Kind::done), listedItem(QStringLiteral("b"), Kind::burning)});
    // Leaves p2 and b unselected and adds an id that is not in the list, so a count that trusted
    // the size of the selection would come out too high.
    manager.setSelectedIDs({QStringLiteral("p"), QStringLiteral("r"), QStringLiteral("t"), QStringLiteral("d"),
                            QStringLiteral("gone")});
    // Counts the whole list, p and p2; the next count keeps to the selection and finds only p.
    EXPECT_EQ(manager.readiness().missingSubtitleCount(), 2);
    EXPECT_EQ(manager.readiness().selectedMissingSubtitleCount(), 1);
    // These are p, r and t: d is already done and the unknown id matches no item.
    EXPECT_EQ(manager.readiness().selectedActionableCount(), 3);
    EXPECT_EQ(manager.readiness().selectedUnpreparedCount(), 2);
    EXPECT_EQ(manager.readiness().selectedBurnableCount(), 2);
    EXPECT_EQ(manager.readiness().selectedDoneCount(), 1);
}

TEST(BatchReadiness, FailedItemNeedsRecognitionOnlyWithoutAnOriginalSubtitle)
{
    ReadinessFixture fixture;
    BatchSubtitleManager &manager = fixture.manager;
    const QString failedPath = QStringLiteral("f");
    manager.setItems({listedItem(failedPath, BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("x")))),
                      listedItem(QStringLiteral("r"), Kind::srtReady), listedItem(QStringLiteral("p"), Kind::pendingSRT)});
    // A failed stage does not tell whether a subtitle exists, so the known originals and embedded
    // tracks decide; here there are neither.
    EXPECT_TRUE(manager.readiness().needsRecognition({failedPath}));
    EXPECT_FALSE(manager.readiness().needsRecognition({QStringLiteral("r")}));
    // One video without a subtitle is enough, whatever else is in the set.
    EXPECT_TRUE(manager.readiness().needsRecognition({QStringLiteral("r"), QStringLiteral("p")}));
    manager.setOriginalSRTURLs({{failedPath, QUrl::fromLocalFile(QStringLiteral("/v/f.srt"))}});
    EXPECT_FALSE(manager.readiness().needsRecognition({failedPath}));
    // Cleared first, so that only the embedded track can account for the next answer.
    manager.setOriginalSRTURLs({});
    manager.setEmbeddedSubtitleTracks({{failedPath, SubtitleTrackInfo{}}});
    EXPECT_FALSE(manager.readiness().needsRecognition({failedPath}));
}

TEST(BatchReadiness, StageLabelsFollowTheEffectiveMode)
{
    ReadinessFixture fixture;
    BatchSubtitleManager &manager = fixture.manager;
    // Looks like a link in markup, to show that a failure's text reaches the label unchanged.
    const QString message = QStringLiteral("[x](https://e) 先生");
    EXPECT_EQ(manager.genericStageLabel(BatchSubtitleStage::failed(verbatimMessage(message))), message);
    EXPECT_EQ(manager.genericStageLabel(Kind::translating), QStringLiteral("翻译中…"));
    BatchSubtitleStyle style;
    // In this mode nothing is translated, so the translated stage has to be worded as a subtitle
    // that is ready and waiting to be burned.
    style.subtitleMode = BilingualDisplayMode::originalOnly;
    manager.setStyle(style);
    EXPECT_EQ(manager.genericStageLabel(Kind::translated), QStringLiteral("字幕已就绪，待压制"));
}

TEST(BatchReadiness, SelectionEditsAndRemoval)
{
    ReadinessFixture fixture;
    BatchSubtitleManager &manager = fixture.manager;
    const QString a = QStringLiteral("a");
    manager.setItems({listedItem(a, Kind::srtReady), listedItem(QStringLiteral("b"), Kind::srtReady)});
    manager.toggleSelection(a);
    // Toggling does not check the list: an unlisted id goes into the selection and a second toggle
    // takes it out again.
    manager.toggleSelection(QStringLiteral("ghost"));
    EXPECT_EQ(manager.selectedIDs(), (QSet<QString>{a, QStringLiteral("ghost")}));
    manager.toggleSelection(QStringLiteral("ghost"));
    EXPECT_EQ(manager.selectedIDs(), QSet<QString>{a});

    // Gives the item an entry in both maps, so the checks after the removal show that the
    // selection and both maps are cleaned along with the list. A leftover entry would attach to a
    // later item with the same path.
    manager.setOriginalSRTURLs({{a, QUrl::fromLocalFile(QStringLiteral("/v/a.srt"))}});
    manager.setEmbeddedSubtitleTracks({{a, SubtitleTrackInfo{}}});
    manager.removeItem(a);
    ASSERT_EQ(manager.items().size(), 1);
    EXPECT_EQ(manager.items().first().relativePath, QStringLiteral("b"));
    EXPECT_TRUE(manager.selectedIDs().isEmpty());
    EXPECT_TRUE(manager.originalSRTURLs().isEmpty());
    EXPECT_TRUE(manager.embeddedSubtitleTracks().isEmpty());
}

TEST(BatchReadiness, OutputDescriptionNamingAndReveal)
{
    ReadinessFixture fixture;
    BatchSubtitleManager &manager = fixture.manager;
    EXPECT_EQ(manager.outputs().outputDescription(), QStringLiteral("成品字幕与压制好的视频 → 尚未确定（还没有选文件夹）"));
    // Built from the manager's own language tag, so the test does not depend on which language is
    // set.
    const QString suffix = BatchOutputNaming::videoSuffix(BilingualDisplayMode::translatedOnly,
                                                           BatchNamingStyle::chineseSuffix, manager.outputs().languageTag());
    // With an empty suffix the comparison below would pass without showing that the example
    // carries one.
    ASSERT_FALSE(suffix.isEmpty());
    EXPECT_EQ(manager.outputs().namingExample(), QStringLiteral("示例：原名") + suffix + QStringLiteral(".mp4"));

    const QString folder = fixture.folder.filePath(QStringLiteral("出片"));
    // The folder is named but not yet created: the description already shows it, while revealing
    // it sends no request.
    manager.outputs().setOutputFolderURL(QUrl::fromLocalFile(folder));
    EXPECT_EQ(manager.outputs().outputDescription(), QStringLiteral("成品字幕与压制好的视频 → ") + folder);
    EXPECT_FALSE(manager.outputs().outputFolderExists());
    manager.outputs().revealOutputFolder();
    EXPECT_TRUE(fixture.revealed.isEmpty());
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(manager.outputs().outputFolderExists());
    manager.outputs().revealOutputFolder();
    // Exactly one entry, from the call made after the folder was created.
    EXPECT_EQ(fixture.revealed, QList<QUrl>{QUrl::fromLocalFile(folder)});
    EXPECT_TRUE(fixture.alerts.warnings.isEmpty());
    // Nothing on the desktop could show it: the window says so and names the folder.
    fixture.revealFails = true;
    manager.outputs().revealOutputFolder();
    ASSERT_EQ(fixture.alerts.warnings.size(), 1);
    EXPECT_EQ(fixture.alerts.warnings[0].first, QStringLiteral("打不开输出文件夹"));
    EXPECT_EQ(fixture.alerts.warnings[0].second,
              QStringLiteral("没有文件管理器响应，也没有应用能打开这个文件夹。输出的文件都在这里：\n") + folder);

    BatchSubtitleStyle style;
    // The chosen folder is still set, yet this location takes precedence in the description.
    style.outputLocation = BatchOutputLocation::sourceFolder;
    manager.setStyle(style);
    EXPECT_EQ(manager.outputs().outputDescription(),
              QStringLiteral("成品字幕与压制好的视频 → 各自源视频所在目录（不建子文件夹）"));
}
