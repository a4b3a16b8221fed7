/*
 * Runs a one-video batch per setting and swaps the manager's style from a hook that fires while
 * the run is at work. The burn test hooks the media probe and records what the exporter is given;
 * the subtitle test hooks the fake translation adapter and then lists both folders. Expected paths
 * and the expected burn plan are worked out from the starting style, so a value taken from the
 * changed style shows up as a mismatch. The path helpers install a style in the manager for a
 * moment, so they have to be called before the run begins.
 */
#include "BatchRunTestSupport.h"

#include "batch/outputs/BatchOutputNaming.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/run/BatchBurnPhase.h"
#include "batch/run/BatchRunControl.h"
#include "media/MediaProbe.h"
#include "subtitles/text/SRTCodec.h"
#include "transcode/export/EditExportSession.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

// The style controls stay live while a run works: a change made while a
// video is being burned or its subtitles made reaches the next video, never
// half of this one. Each case changes one setting in the middle of the
// video's work and checks that everything the video was made with is the
// style it started with.

using namespace batchruntest;
using Kind = BatchSubtitleStage::Kind;

namespace {

// One setting to alter. `apply` edits a copy of the starting style, and `name` goes into the
// failure trace to tell which row of the table failed.
struct Change {
    const char *name;
    std::function<void(BatchSubtitleStyle &)> apply;
};

// A subtitle file whose one line names the style it was written for.
QByteArray subtitleFor(const char *style)
{
    // The text of the cue is the marker: reading the cues handed to the exporter tells which of
    // the two planted files the burn loaded.
    return QByteArray("1\n00:00:00,000 --> 00:00:01,500\n") + style + "\n";
}

// Where the list puts an output of the item under `style`.
QString outputPath(BatchSubtitleManager &manager, const BatchSubtitleItem &item, const BatchSubtitleStyle &style,
                   const QString &suffix, const QString &extension)
{
    // The manager resolves paths under the style it holds, so `style` is installed for one lookup
    // and the former one put back. It is kept by value, so the first setStyle cannot alter what
    // gets restored.
    const BatchSubtitleStyle current = manager.style();
    manager.setStyle(style);
    const QString path = manager.outputs().outputURL(item, suffix, extension).toLocalFile();
    manager.setStyle(current);
    return path;
}

QString subtitlePath(BatchSubtitleManager &manager, const BatchSubtitleItem &item, BilingualDisplayMode mode,
                     const BatchSubtitleStyle &style)
{
    // Split tier and length cap come from the layout the style picks for this item. The clips here
    // are listed as 320×180, which is why the cases below alter `landscape`.
    const BatchSubtitleLayout &layout = style.layout(item);
    return outputPath(manager, item, style, QString(),
                      BatchOutputNaming::srtFileName(mode, layout.splitTier, layout.maxCharsPerCue, style.splitTiming));
}

QString videoPath(BatchSubtitleManager &manager, const BatchSubtitleItem &item, BilingualDisplayMode mode,
                  const BatchSubtitleStyle &style)
{
    // The language tag is built from `style` itself. These arguments are evaluated before
    // outputPath installs that style, so a tag asked of the manager would belong to whichever
    // style it held at that moment.
    return outputPath(manager, item, style,
                      BatchOutputNaming::videoSuffix(mode, style.namingStyle,
                                                     BatchOutputNaming::languageTag(style.targetLanguageName)),
                      BatchOutputNaming::outputExtension(item.relativePath, style.outputContainer));
}

// What one call of the export service was given, kept so that it can be compared once the run has
// ended.
struct Export {
    QUrl destination;
    EditExportPlan plan;
};

} // namespace

TEST(BatchRunStyleSnapshot, AVideoIsBurnedWholeInTheStyleItsBurnStartedWith)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    // Each value has to differ from the one the run starts with, or its row would prove nothing.
    // That is why the test sets naming, target language, split tier and container itself before it
    // applies the change.
    const QList<Change> changes{
        {"font size", [](BatchSubtitleStyle &style) { style.landscape.fontSize = 50; }},
        {"bottom distance", [](BatchSubtitleStyle &style) { style.landscape.verticalPosition = 0.2; }},
        {"font", [](BatchSubtitleStyle &style) { style.fontChoice = SubtitleFontChoice::songtiSC; }},
        {"emphasis", [](BatchSubtitleStyle &style) { style.emphasis = SubtitleEmphasisStyle::yellowShadow; }},
        {"quality", [](BatchSubtitleStyle &style) { style.videoQuality = BatchVideoQuality::small; }},
        {"container", [](BatchSubtitleStyle &style) { style.outputContainer = BatchOutputContainer::mp4; }},
        {"naming", [](BatchSubtitleStyle &style) { style.namingStyle = BatchNamingStyle::chineseSuffix; }},
        {"target language", [](BatchSubtitleStyle &style) { style.targetLanguageName = QStringLiteral("日语"); }},
        {"split tier", [](BatchSubtitleStyle &style) { style.landscape.splitTier = SentenceSplitter::Tier::all; }},
        {"length cap", [](BatchSubtitleStyle &style) { style.landscape.maxCharsPerCue = 14; }},
        {"split timing", [](BatchSubtitleStyle &style) { style.splitTiming = BatchSplitTiming::afterTranslation; }},
        {"output location", [](BatchSubtitleStyle &style) { style.outputLocation = BatchOutputLocation::sourceFolder; }},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        // The change is made while the burn waits for its video's length.
        auto midBurn = std::make_shared<std::function<void()>>();
        QList<Export> exports;
        BatchSubtitleManager::Services services;
        // The services are handed over when the harness is built, before there is a manager to
        // change. The hook is therefore shared and filled in later.
        services.probeMedia = [midBurn](const QUrl &url) {
            // Blocking makes the order certain: the new style is in place before the length goes
            // back to the burn. It also means the probe has to be called off the application's
            // thread, where this would deadlock. The exchange empties the hook, so a second probe
            // would call an empty function and throw.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [midBurn] { std::exchange(*midBurn, nullptr)(); },
                Qt::BlockingQueuedConnection);
            try {
                return MediaProbe::probe(url);
            } catch (...) {
                return MediaProbe::probeWithLibav(url);
            }
        };
        // Notes the call and passes it on to the real exporter, so a video is still written.
        // `exports` is declared before the harness and so outlives the manager that holds this
        // reference.
        services.exportEditPlan = [&exports](const QUrl &source, const QUrl &destination, const EditExportPlan &plan,
                                             bool optimizeForStreaming, EditExportHandleCallback onHandle,
                                             EditExportProgressCallback onProgress) {
            exports << Export{destination, plan};
            return EditExportSession::exportEditPlan(source, destination, plan, optimizeForStreaming,
                                                     std::move(onHandle), std::move(onProgress))
                .then([] { return LocalizedMessage(); });
        };
        RunHarness harness(services);
        BatchSubtitleManager &manager = *harness.manager;
        BatchSubtitleStyle style = manager.style();
        style.namingStyle = BatchNamingStyle::languageTag;
        style.targetLanguageName = QStringLiteral("English");
        style.landscape.splitTier = SentenceSplitter::Tier::sentence;
        style.outputContainer = BatchOutputContainer::followSource;
        manager.setStyle(style);
        // A video whose length the list does not know, so its burn probes it.
        harness.addClips({QStringLiteral("a.mov")}, Kind::translated);
        QList<BatchSubtitleItem> items = manager.items();
        // addClips lists the clip as 2 s long, so the length is cleared here. A burn that did not
        // ask for it would leave `midBurn` set and fail the check after the run.
        items[0].durationSeconds = 0;
        manager.setItems(items);
        const BatchSubtitleItem item = *manager.item("a.mov");
        const BilingualDisplayMode mode = style.effectiveSubtitleMode();
        BatchSubtitleStyle changed = style;
        change.apply(changed);
        *midBurn = [&manager, changed] { manager.setStyle(changed); };
        // Each style finds a subtitle file of its own where it looks.
        const QString newSubtitle = subtitlePath(manager, item, mode, changed);
        QDir().mkpath(QFileInfo(newSubtitle).path());
        testsupport::writeFile(newSubtitle, subtitleFor("new style"));
        // The old style's file is written last. Where a change leaves the subtitle path alone,
        // both names are one file, and it must end up holding the old text.
        const QString oldSubtitle = subtitlePath(manager, item, mode, style);
        QDir().mkpath(QFileInfo(oldSubtitle).path());
        testsupport::writeFile(oldSubtitle, subtitleFor("old style"));
        const QString video = videoPath(manager, item, mode, style);

        const auto stop = manager.run().generateAndBurn();
        ASSERT_TRUE(harness.waitForEnd(stop));

        // The hook is emptied as it runs. If it is still set, the style never changed and the
        // checks below would pass without testing anything.
        ASSERT_FALSE(*midBurn) << "the burn never waited for the video's length";
        // The run keeps to the old style without putting it back: the user's change stays in the
        // manager.
        EXPECT_EQ(manager.style(), changed);
        EXPECT_EQ(harness.stage("a.mov"), BatchSubtitleStage(Kind::done))
            << harness.stage("a.mov").message.text().toStdString();
        ASSERT_EQ(exports.size(), 1);
        // The exporter is given the partial name that belongs to the old style's video path; the
        // finished file then lies at that path itself.
        EXPECT_EQ(exports[0].destination, BatchOutputNaming::partialURL(QUrl::fromLocalFile(video)));
        EXPECT_TRUE(QFileInfo::exists(video)) << video.toStdString();
        SubtitleBurnPlan expected;
        expected.cues = SRTCodec::read(QString::fromUtf8(subtitleFor("old style"))).cues;
        expected.fontSize = style.landscape.fontSize;
        expected.verticalPosition = style.landscape.verticalPosition;
        std::tie(expected.videoBitrate, expected.audioBitrate) =
            BatchBurnPhase::burnBitrates(style.videoQuality, item.pixelHeight);
        expected.fontChoice = style.fontChoice;
        expected.emphasis = style.emphasis;
        ASSERT_TRUE(exports[0].plan.subtitleBurn.has_value());
        EXPECT_EQ(*exports[0].plan.subtitleBurn, expected);
        ASSERT_EQ(exports[0].plan.keptRanges.size(), 1);
        // The list held 0 for the length, so an end near 2 shows that the probed length was used.
        // The tolerance allows for streams that do not stop at exactly 2 s.
        EXPECT_NEAR(exports[0].plan.keptRanges[0].end, 2, 0.1);
    }
}

// The style changes inside the first translation batch, when the video's turn has begun but its
// bilingual file cannot have been written yet. The two folders then show which style decided the
// files.
TEST(BatchRunStyleSnapshot, AVideosSubtitleFilesAreAllMadeInTheStyleItsTurnStartedWith)
{
    // Taken up too early, the first change would add a third subtitle file to the output folder,
    // and the second would put files beside the source video.
    const QList<Change> changes{
        {"additional files",
         [](BatchSubtitleStyle &style) {
             style.additionalSRTModes = {BilingualDisplayMode::originalOnly, BilingualDisplayMode::translatedOnly};
         }},
        {"output location", [](BatchSubtitleStyle &style) { style.outputLocation = BatchOutputLocation::sourceFolder; }},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        RunHarness harness;
        BatchSubtitleManager &manager = *harness.manager;
        BatchSubtitleStyle style = manager.style();
        style.subtitleMode = BilingualDisplayMode::bilingual;
        style.targetLanguageName = QStringLiteral("简体中文");
        style.additionalSRTModes = {BilingualDisplayMode::originalOnly};
        manager.setStyle(style);
        harness.addClips({QStringLiteral("b.mp4")}, Kind::srtReady);
        const QString sidecar = QDir(harness.videoFolder()).filePath(QStringLiteral("b.srt"));
        testsupport::writeFile(sidecar, "1\n00:00:00,000 --> 00:00:01,000\nThe first line.\n\n"
                                        "2\n00:00:01,000 --> 00:00:02,000\nThe second line.\n");
        manager.setOriginalSRTURLs({{QStringLiteral("b.mp4"), QUrl::fromLocalFile(sidecar)}});
        BatchSubtitleStyle changed = style;
        change.apply(changed);
        bool madeChange = false;
        // The adapter calls this for each batch it is sent; the exchange lets the first call alone
        // change the style.
        harness.adapter->whileTranslating = [&] {
            if (!std::exchange(madeChange, true))
                manager.setStyle(changed);
        };

        const auto stop = manager.run().generateSubtitles();
        ASSERT_TRUE(harness.waitForEnd(stop));

        ASSERT_TRUE(madeChange);
        EXPECT_EQ(harness.stage("b.mp4").kind, Kind::done) << harness.stage("b.mp4").message.text().toStdString();
        // The main file and the one extra file of the style the turn
        // started with, in its place, and nothing else.
        EXPECT_EQ(QDir(harness.outputFolder()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"b.bilingual.srt", "b.original.srt"}));
        EXPECT_EQ(QDir(harness.videoFolder()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"b.mp4", "b.srt"}));
        EXPECT_TRUE(testsupport::readFile(QDir(harness.outputFolder()).filePath("b.bilingual.srt"))
                        .contains("译文：The first line."));
    }
}
