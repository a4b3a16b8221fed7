/*
 * Runs two clips through generate-and-burn for each pairing of four settings with four moments,
 * sixteen rounds in all. A replaced export service notes the destination and the cues of each burn
 * and then hands on to the real exporter. A listener on the item list changes the style when the
 * first video reaches the stage under test; for the last moment the change comes between two runs.
 * Each burn is then found by its destination, and its cues are compared with the subtitle file on
 * disk.
 */
#include "BatchRunTestSupport.h"

#include "batch/outputs/BatchOutputNaming.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/run/BatchRunControl.h"
#include "batch/stages/BatchDiskStages.h"
#include "subtitles/text/SRTCodec.h"
#include "transcode/export/EditExportSession.h"

#include <gtest/gtest.h>

// Every setting that names a video's subtitle file (the split tier, the
// length cap, the subtitle content, the split timing) changed while a run
// recognises, prepares or burns, and after it: each video is burned from the
// very file its prepare wrote, under the settings its prepare started with,
// and its video is named by them too. Files an earlier run left under the
// other settings' names are never burned.

using namespace batchruntest;
using Kind = BatchSubtitleStage::Kind;

namespace {

// The base runs before the starting style is set, and apply then runs on a copy of that style, so
// the two styles differ by apply alone.
struct Setting {
    const char *name;
    std::function<void(BatchSubtitleStyle &)> apply;
    // What the setting needs to name a file at all.
    std::function<void(BatchSubtitleStyle &)> base = [](BatchSubtitleStyle &) {};
};

enum class Moment { recognising, preparing, burning, afterTheRun };

// What one call of the exporter was given: the path it writes to and the cues it draws, which stay
// empty when the plan burns no subtitle.
struct Burn {
    QString destination;
    TimedTexts cues;
};

// Builds the name from the style passed in, not from the one the manager holds at the time, so a
// test can ask for the path under the old and the new settings alike. The item must already be
// listed, as the lookup is dereferenced unchecked.
QString subtitlePath(const BatchSubtitleManager &manager, const QString &relativePath, const BatchSubtitleStyle &style)
{
    const BatchSubtitleItem &item = *manager.item(relativePath);
    const BatchSubtitleLayout &layout = style.layout(item);
    return manager.outputs()
        .outputURL(item, QString(),
                   BatchOutputNaming::srtFileName(style.effectiveSubtitleMode(), layout.splitTier,
                                                  layout.maxCharsPerCue, style.splitTiming),
                   style.outputLocation)
        .toLocalFile();
}

// The split tier, the length cap and the timing play no part in a video's name. For those settings
// the old and the new path are the same, and only the burned cues tell which subtitle file was
// used.
QString videoPath(const BatchSubtitleManager &manager, const QString &relativePath, const BatchSubtitleStyle &style)
{
    const BatchSubtitleItem &item = *manager.item(relativePath);
    return manager.outputs()
        .outputURL(item,
                   BatchOutputNaming::videoSuffix(style.effectiveSubtitleMode(), style.namingStyle,
                                                  BatchOutputNaming::languageTag(style.targetLanguageName)),
                   BatchOutputNaming::outputExtension(relativePath, style.outputContainer), style.outputLocation)
        .toLocalFile();
}

} // namespace

TEST(BatchRunOutputSnapshot, AVideoIsBurnedFromTheFileItsPrepareWroteWhateverChangesMeanwhile)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    const QList<Setting> settings{
        {"split tier", [](BatchSubtitleStyle &style) { style.landscape.splitTier = SentenceSplitter::Tier::sentence; }},
        {"length cap", [](BatchSubtitleStyle &style) { style.landscape.maxCharsPerCue = 12; }},
        {"subtitle content", [](BatchSubtitleStyle &style) { style.subtitleMode = BilingualDisplayMode::bilingual; }},
        // The timing names a file only where the text is split.
        {"split timing", [](BatchSubtitleStyle &style) { style.splitTiming = BatchSplitTiming::afterTranslation; },
         [](BatchSubtitleStyle &style) { style.landscape.splitTier = SentenceSplitter::Tier::sentence; }},
    };
    // A video keeps the settings in force when its own prepare starts. A change while a is
    // prepared therefore comes too late for a but in time for b; once a burns, b is settled as
    // well.
    const struct {
        Moment moment;
        const char *name;
        bool aNew; // whether a is made under the changed settings
        bool bNew;
    } moments[] = {
        {Moment::recognising, "while the first video is recognised", true, true},
        {Moment::preparing, "while the first video is prepared", false, true},
        {Moment::burning, "while the first video is burned", false, false},
        {Moment::afterTheRun, "after the run, for the next run", true, true},
    };
    for (const Setting &setting : settings) {
        for (const auto &when : moments) {
            SCOPED_TRACE(std::string(setting.name) + ", " + when.name);
            QList<Burn> burns;
            BatchSubtitleManager::Services services;
            services.exportEditPlan = [&burns](const QUrl &source, const QUrl &destination, const EditExportPlan &plan,
                                               bool optimizeForStreaming, EditExportHandleCallback onHandle,
                                               EditExportProgressCallback onProgress) {
                // Noted before the export starts, so a burn that fails is recorded too. The list
                // is declared ahead of the harness and so outlives it, which the captured
                // reference needs.
                burns << Burn{destination.toLocalFile(), plan.subtitleBurn ? plan.subtitleBurn->cues : TimedTexts{}};
                return EditExportSession::exportEditPlan(source, destination, plan, optimizeForStreaming,
                                                         std::move(onHandle), std::move(onProgress))
                .then([] { return LocalizedMessage(); });
            };
            RunHarness harness(services);
            BatchSubtitleManager &manager = *harness.manager;
            BatchSubtitleStyle before = manager.style();
            before.targetLanguageName = QStringLiteral("简体中文");
            setting.base(before);
            manager.setStyle(before);
            harness.addClips({QStringLiteral("a.mp4"), QStringLiteral("b.mp4")});
            BatchSubtitleStyle after = before;
            setting.apply(after);
            // Guards the round itself: if the setting did not change the file name, the stale file
            // and the right one would be the same and the checks would show nothing.
            ASSERT_NE(subtitlePath(manager, "a.mp4", before), subtitlePath(manager, "a.mp4", after));
            const BatchSubtitleStyle &aStyle = when.aNew ? after : before;
            const BatchSubtitleStyle &bStyle = when.bNew ? after : before;
            // An earlier run's files under the names the videos must not
            // be burned from (after the run: the first run's own).
            const auto plantStale = [&] {
                // Each video gets the stale file under the style it is not made with. The
                // addresses are compared, not the contents, which works because aStyle and bStyle
                // are references to before or after.
                for (const auto &[name, style] : {std::pair{"a.mp4", &aStyle}, std::pair{"b.mp4", &bStyle}}) {
                    const QString stale = subtitlePath(manager, name, style == &after ? before : after);
                    QDir().mkpath(QFileInfo(stale).path());
                    QFile file(stale);
                    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                    file.write("1\n00:00:00,000 --> 00:00:01,000\nSTALE\n");
                }
            };
            if (when.moment != Moment::afterTheRun)
                plantStale();

            // Without a value, as after the run, the listener below never acts.
            const std::optional<Kind> trigger = when.moment == Moment::recognising ? std::optional(Kind::generatingSRT)
                : when.moment == Moment::preparing                                 ? std::optional(Kind::translating)
                : when.moment == Moment::burning                                   ? std::optional(Kind::burning)
                                                                                   : std::nullopt;
            bool changed = false;
            QObject::connect(&manager, &BatchSubtitleManager::itemsChanged, &manager, [&] {
                if (!changed && trigger && harness.stage("a.mp4").kind == *trigger) {
                    // Set before the style changes, so that a signal raised from within setStyle
                    // cannot apply the change a second time.
                    changed = true;
                    manager.setStyle(after);
                }
            });
            auto stop = manager.run().generateAndBurn();
            ASSERT_TRUE(harness.waitForEnd(stop));
            if (when.moment == Moment::afterTheRun) {
                ASSERT_EQ(harness.stage("a.mp4").kind, Kind::done);
                // Here the stale names are those the first run has just written, so its subtitle
                // files are overwritten. That has to wait until the run has ended.
                plantStale();
                // As every setting control does after a change, over a
                // scanned list: the stages the files give under the new
                // settings.
                manager.setStyle(after);
                manager.updateItems([](const BatchSubtitleItem &) { return true; },
                                    [&manager](BatchSubtitleItem &item) {
                                        // The stage depends on the settings in force, so the new
                                        // style has to be set before the items are looked at
                                        // again.
                                        item.stage = manager.diskStages().stageFromDisk(item);
                                    });
                // The first run's video may still be there under the very same name, yet the item
                // must not count as done: its subtitle under the new settings has not been made.
                ASSERT_EQ(harness.stage("a.mp4").kind, Kind::srtReady);
                changed = true;
                // Drops the first run's burns, so that the count of two below is that of the
                // second run alone.
                burns.clear();
                manager.setSelectedIDs({"a.mp4", "b.mp4"});
                stop = manager.run().generateAndBurn();
                ASSERT_TRUE(harness.waitForEnd(stop));
            }
            // A round in which the stage was never seen would pass without testing a change, so it
            // fails here.
            ASSERT_TRUE(changed);

            ASSERT_EQ(burns.size(), 2);
            for (const auto &[name, style] : {std::pair{"a.mp4", &aStyle}, std::pair{"b.mp4", &bStyle}}) {
                SCOPED_TRACE(name);
                EXPECT_EQ(harness.stage(name).kind, Kind::done) << harness.stage(name).message.text().toStdString();
                const QString video = videoPath(manager, name, *style);
                // The exporter is given the partial path and not the final one, so the expected
                // name is turned into its partial form before it is compared. The check after it
                // then wants the finished video under its final name.
                const auto burn = std::find_if(burns.cbegin(), burns.cend(), [&](const Burn &made) {
                    return made.destination == BatchOutputNaming::partialURL(QUrl::fromLocalFile(video)).toLocalFile();
                });
                ASSERT_NE(burn, burns.cend()) << video.toStdString();
                EXPECT_TRUE(QFileInfo::exists(video)) << video.toStdString();
                const QString written = QString::fromUtf8(testsupport::readFile(subtitlePath(manager, name, *style)));
                EXPECT_FALSE(written.contains(QStringLiteral("STALE")));
                EXPECT_TRUE(written.contains(QStringLiteral("译文："))) << written.toStdString();
                // The decisive check: the cues handed to the exporter equal those read back from
                // the file the video's own settings name.
                EXPECT_EQ(burn->cues, SRTCodec::read(written).cues);
            }
        }
    }
}
