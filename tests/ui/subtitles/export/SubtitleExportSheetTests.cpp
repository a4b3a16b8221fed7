// The subtitle panel's export sheet: its options, the refusals before
// anything is queued, the result line, and real exports through the queue.
#include "FakeMediaPlayer.h"
#include "RecordingDesktopServices.h"
#include "ScriptedPrompts.h"
#include "ShellHarness.h"
#include "SheetTestKit.h"
#include "DecodedFrames.h"
#include "TestSupport.h"

#include "app/AppState.h"
#include "media/MediaProbe.h"
#include "services/AppLanguage.h"
#include "services/Localization.h"
#include "subtitles/document/SubtitleBurnStyle.h"
#include "subtitles/document/SubtitleState.h"
#include "transcode/queue/QueueManager.h"
#include "transcode/queue/TranscodeJob.h"
#include "transcode/common/TranscodeOperation.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/SegmentedControl.h"
#include "ui/subtitles/export/SubtitleExportSheet.h"
#include "ui/subtitles/state/SubtitlePanelState.h"
#include "ui/subtitles/panel/SubtitlePanelView.h"
#include "workspace/EditState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using testsupport::RecordingDesktopServices;
using testsupport::ScriptedPrompts;

// The cues lie within the ten seconds that tenSeconds() declares. The second one carries the mark,
// which a soft track export later reports as index 1. The Latin translations differ from the
// originals in script, so an exported track shows plainly which of the two it holds.
QList<SubtitleCue> threeCues()
{
    return {SubtitleCue::make(0.5, 2.0, u"第一句字幕"_qs, u"FIRST LINE"_qs),
            SubtitleCue::make(2.5, 4.0, u"第二句字幕"_qs, u"SECOND LINE"_qs, true),
            SubtitleCue::make(6.0, 8.0, u"第三句字幕"_qs, u"THIRD LINE"_qs)};
}

// Lets a panel open over a path where no file exists, since the metadata is handed over and not
// probed. The tests that export real media pass the probed values in its place.
MediaMetadata tenSeconds()
{
    MediaMetadata metadata;
    metadata.width = 1280;
    metadata.height = 720;
    metadata.duration = 10;
    metadata.videoCodec = QStringLiteral("H.264");
    metadata.isPlayable = true;
    return metadata;
}

// Holds one application state, one document and at most one window with a panel over them. A test
// calls showPanel(), then openSheet(), and works the sheet by the object names of its parts.
// Prompts and desktop actions go to recording objects, so a test can script the answers and read
// what was asked.
class ExportSheet : public ::testing::Test {
public:
    void SetUp() override
    {
        app = harness.make();
        document.setCues(threeCues());
    }

    void TearDown() override
    {
        // The order matters: dialogs close first, then the window goes with its panel, then the
        // jobs end, and the application state goes last because the panel and the queue depend on
        // it.
        sheettest::rejectOpenDialogs();
        window.reset();
        // Jobs over files that are not media end quickly; none may outlive the model.
        if (app)
            sheettest::waitFor([&] {
                for (const auto &job : app->queue().jobs())
                    if (!job->status().isFinished())
                        return false;
                return true;
            });
        app.reset();
    }

    // The panel over `source`, whose metadata is `metadata` (none: not probed).
    void showPanel(const QString &source, std::optional<MediaMetadata> metadata = tenSeconds())
    {
        // A new id for each call gives each panel an edit state of its own, so cuts made over one
        // file do not carry over to the next.
        item = MediaItem{QUuid::createUuid(), QUrl::fromLocalFile(source), std::move(metadata), std::nullopt};
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        // The layout makes the panel a child of the window, which then owns it. The member pointer
        // is only valid until window.reset().
        panel = new SubtitlePanelView(*app, item, document, &player);
        // Must come before the start button is clicked, so that the save dialog and the notices
        // reach the scripted prompts.
        panel->setExportServices({prompts, desktop, {}});
        column->addWidget(panel, 1);
        window->resize(900, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // What a workspace's "压制视频" does.
    SubtitleExportSheet *openSheet()
    {
        app->setSubtitleExportSheetPresented(true);
        // Raising the flag only asks for the sheet, which may appear some turns of the event loop
        // later. If it does not, the result is null, so callers check it.
        sheettest::waitFor([&] { return sheet() != nullptr; });
        return sheet();
    }
    // Only a visible sheet counts; a hidden one that is still a child of the panel is taken as
    // closed.
    SubtitleExportSheet *sheet() const
    {
        for (auto *candidate : panel->findChildren<SubtitleExportSheet *>())
            if (candidate->isVisible())
                return candidate;
        return nullptr;
    }
    // Null means either that the part is missing or that no sheet is open. A check for a missing
    // part therefore proves something only while the sheet is known to be open.
    template <typename T> T *in(const char *name) const
    {
        SubtitleExportSheet *open = sheet();
        return open ? sheettest::named<T>(*open, name) : nullptr;
    }
    void click(const char *name)
    {
        auto *button = in<QPushButton>(name);
        // Ends this helper only: a missing button is reported and the test goes on without the
        // click.
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The file the sheet names: the whole name, whatever part of it fits.
    QString shownFileName() const
    {
        auto *label = in<ElidedLabel>("exportSheetFileName");
        return label ? label->text() : QString();
    }
    // Looks the state up by the item's id, so a test cuts the same edit that the panel exports. A
    // file without metadata gets a duration of 0.
    EditState &edit() { return app->editState(item.id, item.metadata ? item.metadata->duration : 0); }
    SubtitlePanelState &options() { return panel->panelState(); }
    void shoot(const char *name)
    {
        // Gives pending layout and paint events a few turns, so that the picture shows the sheet
        // after its last change.
        for (int turn = 0; turn < 4; ++turn)
            QCoreApplication::processEvents();
        EXPECT_TRUE(sheettest::screenshot(*sheet(), QString::fromLatin1(name)));
    }

    // Declared first and so destroyed last: the files stay until the other members are gone.
    QTemporaryDir dir;
    shelltest::ModelHarness harness;
    std::unique_ptr<AppState> app;
    SubtitleState document;
    FakeMediaPlayer player;
    // Shared with the panel, so that the test can queue answers and read the questions on the same
    // object the export uses.
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
    std::shared_ptr<RecordingDesktopServices> desktop = std::make_shared<RecordingDesktopServices>();
    MediaItem item;
    std::unique_ptr<QWidget> window;
    SubtitlePanelView *panel = nullptr;
};

} // namespace

TEST_F(ExportSheet, OptionsShowAsTheyAreAndOutliveTheSheet)
{
    showPanel(dir.filePath(QStringLiteral("talk.mkv")));
    ASSERT_NE(openSheet(), nullptr);
    EXPECT_EQ(sheet()->width(), 420);
    EXPECT_EQ(in<SegmentedControl>("exportOutputMode")->currentIndex(), 0);
    EXPECT_EQ(in<QPushButton>("exportOutputBurn")->text(), u"烧录"_qs);
    EXPECT_EQ(in<QPushButton>("exportOutputSoft")->text(), u"软字幕"_qs);
    EXPECT_EQ(in<SegmentedControl>("exportContainer")->currentIndex(), 0);
    EXPECT_EQ(in<QPushButton>("exportContainerMP4")->text(), u"MP4"_qs);
    EXPECT_EQ(in<SegmentedControl>("exportResolution")->currentIndex(), 0);
    EXPECT_EQ(in<SegmentedControl>("exportVideoBitrateMode")->currentIndex(), 0);
    EXPECT_EQ(in<SegmentedControl>("exportAudioBitrateMode")->currentIndex(), 0);
    // The fields do not exist outside the custom mode; they are not merely hidden or disabled.
    EXPECT_EQ(in<QLineEdit>("exportVideoBitrateField"), nullptr);
    EXPECT_EQ(in<QLineEdit>("exportAudioBitrateField"), nullptr);
    EXPECT_EQ(in<QLabel>("exportCutMergeNotice"), nullptr);
    EXPECT_NE(in<QPushButton>("exportStartButton"), nullptr);
    EXPECT_EQ(in<QWidget>("exportResultRow"), nullptr);
    shoot("subtitle-export-sheet-idle");

    // The output mode is the document's.
    click("exportOutputSoft");
    EXPECT_EQ(document.outputMode(), SubtitleOutputMode::softSubtitle);
    // The other direction: a change made on the document has to move the picker of a sheet that is
    // already open.
    document.setOutputMode(SubtitleOutputMode::burn);
    EXPECT_EQ(in<SegmentedControl>("exportOutputMode")->currentIndex(), 0);

    // Custom shows its field beside its own picker only; any text is taken.
    click("exportVideoBitrateCustom");
    EXPECT_EQ(options().videoBitrateMode(), SubtitlePanelState::BitrateMode::custom);
    ASSERT_NE(in<QLineEdit>("exportVideoBitrateField"), nullptr);
    EXPECT_EQ(in<QLineEdit>("exportVideoBitrateField")->placeholderText(), u"数字"_qs);
    EXPECT_EQ(sheettest::labelText(*sheet(), "exportVideoBitrateUnit"), u"kbps"_qs);
    EXPECT_EQ(in<QLineEdit>("exportAudioBitrateField"), nullptr);
    // Letters are stored as typed. Whether a bitrate can be used is decided elsewhere, by the
    // refusal beside the field and by the start button.
    QTest::keyClicks(in<QLineEdit>("exportVideoBitrateField"), QStringLiteral("abc"));
    EXPECT_EQ(options().customVideoBitrateKbps(), u"abc"_qs);
    click("exportAudioBitrateCustom");
    QTest::keyClicks(in<QLineEdit>("exportAudioBitrateField"), QStringLiteral("160"));
    EXPECT_EQ(options().customAudioBitrateKbps(), u"160"_qs);
    click("exportResolution720");
    click("exportContainerMOV");
    shoot("subtitle-export-sheet-custom-bitrates");

    // Switching away hides the field and keeps its text.
    click("exportVideoBitrateOriginal");
    EXPECT_EQ(in<QLineEdit>("exportVideoBitrateField"), nullptr);
    EXPECT_EQ(options().customVideoBitrateKbps(), u"abc"_qs);

    // The close button closes; the options are there on the next opening.
    click("exportCloseButton");
    // Waits for both: the sheet has to be gone and the request for it withdrawn, or the next
    // opening would not be a new request.
    ASSERT_TRUE(sheettest::waitFor([&] { return !sheet() && !app->isSubtitleExportSheetPresented(); }));
    ASSERT_NE(openSheet(), nullptr);
    // MOV is the second container, hence 1, and 720 is the third resolution, hence 2. The video
    // bitrate is at 1 because the original bitrate was picked last; it stood at 0 on the first
    // opening.
    EXPECT_EQ(in<SegmentedControl>("exportContainer")->currentIndex(), 1);
    EXPECT_EQ(in<SegmentedControl>("exportResolution")->currentIndex(), 2);
    EXPECT_EQ(in<SegmentedControl>("exportVideoBitrateMode")->currentIndex(), 1);
    // The audio row was left on custom, so its field has to be there as soon as the sheet opens.
    ASSERT_NE(in<QLineEdit>("exportAudioBitrateField"), nullptr);
    EXPECT_EQ(in<QLineEdit>("exportAudioBitrateField")->text(), u"160"_qs);
}

TEST_F(ExportSheet, TheCutNoticeFollowsTheCut)
{
    showPanel(dir.filePath(QStringLiteral("talk.mkv")));
    ASSERT_NE(openSheet(), nullptr);
    struct Step {
        const char *name;
        std::function<void(EditState &)> change;
        bool notice;
    };
    // The steps run on one edit state and build on each other. Restoring everything in the fourth
    // step clears the volume set in the third, so the notice in the last step can only come from
    // the cut. There, ten seconds are split at 5 and the second half is deleted.
    const QList<Step> steps{
        {"muted only", [](EditState &e) { e.setMuted(true); }, true},
        {"unmuted", [](EditState &e) { e.setMuted(false); }, false},
        {"volume only", [](EditState &e) { e.setVolume(0.5); }, true},
        {"restored", [](EditState &e) { e.restoreAll(); }, false},
        // One segment left, shorter than the file.
        {"a ripple-shortened single segment",
         [](EditState &e) {
             e.splitSegment(5);
             e.setSelectedSegmentID(e.segments()[1].id);
             e.deleteSelectedSegment();
         },
         true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change(edit());
        // Read straight after the change, with no wait and no reopening, so the open sheet has to
        // follow the edit at once.
        EXPECT_EQ(in<QLabel>("exportCutMergeNotice") != nullptr, step.notice);
    }
    // A single segment is also what an uncut file has, so the notice cannot depend on the number
    // of segments alone.
    ASSERT_EQ(edit().segments().size(), 1);
    EXPECT_EQ(sheettest::labelText(*sheet(), "exportCutMergeNotice"),
              u"当前文件的剪辑改动会跟字幕烧录合并到同一次导出"_qs);
    shoot("subtitle-export-sheet-notice");
}

TEST_F(ExportSheet, TheSoftTrackDisablesWhatItIgnoresAndSaysTheVideoIsCopiedAsItIs)
{
    showPanel(dir.filePath(QStringLiteral("talk.mp4")));
    ASSERT_NE(openSheet(), nullptr);
    // The muted sound calls for the cut notice and the huge bitrate for a refusal. Both therefore
    // have something to show for a burn, and their absence under the soft track means something.
    edit().setMuted(true);
    click("exportVideoBitrateCustom");
    QTest::keyClicks(in<QLineEdit>("exportVideoBitrateField"), QStringLiteral("9300000000000000"));
    const char *ignoredBySoft[] = {"exportResolutionRow", "exportVideoBitrateRow", "exportAudioBitrateRow"};
    struct State {
        const char *name;
        SubtitleOutputMode mode;
    };
    // Going back to the burn at the end shows that the rows are enabled again and that the notices
    // return.
    for (const State &state : {State{"burn", SubtitleOutputMode::burn}, State{"soft", SubtitleOutputMode::softSubtitle},
                               State{"burn again", SubtitleOutputMode::burn}}) {
        SCOPED_TRACE(state.name);
        document.setOutputMode(state.mode);
        const bool burn = state.mode == SubtitleOutputMode::burn;
        for (const char *row : ignoredBySoft) {
            ASSERT_NE(in<QWidget>(row), nullptr) << row;
            EXPECT_EQ(in<QWidget>(row)->isEnabled(), burn) << row;
            // The effect has to be present in both modes; only its opacity tells them apart, 1.0
            // for a burn and less for the soft track.
            auto *fade = qobject_cast<QGraphicsOpacityEffect *>(in<QWidget>(row)->graphicsEffect());
            ASSERT_NE(fade, nullptr) << row;
            EXPECT_EQ(fade->opacity() < 1.0, !burn) << row << ": seen to be off";
        }
        // The container stays open to choice because a soft track is written into one too.
        EXPECT_TRUE(in<QWidget>("exportContainer")->isEnabled());
        EXPECT_EQ(in<QLabel>("exportVideoBitrateRefusal") != nullptr, burn);
        EXPECT_EQ(in<QLabel>("exportCutMergeNotice") != nullptr, burn);
        EXPECT_EQ(sheettest::labelText(*sheet(), "exportSoftCopyNotice"),
                  burn ? QString() : u"软字幕会原样复制视频：不应用剪辑，分辨率和画质不变"_qs);
        EXPECT_EQ(sheettest::layoutFaults(*sheet()), QStringList());
        shoot(burn ? "subtitle-export-sheet-burn-options" : "subtitle-export-sheet-soft-copies-as-is");
    }
    // The options are kept for the next burn, not reset by the soft track.
    EXPECT_EQ(options().customVideoBitrateKbps(), u"9300000000000000"_qs);
}

// The single file's export button opens this sheet for one video: its
// title names one video in every language, as the sheet does.
TEST_F(ExportSheet, TheOneVideoExportIsWordedForOneVideoInEveryLanguage)
{
    struct Case {
        AppLanguage language;
        QString button; // the workspace's "压制视频"
        QString title;
        QString start;
    };
    const QList<Case> cases{
        {AppLanguage::zhHans, u"压制视频"_qs, u"压制并导出"_qs, u"开始压制并导出"_qs},
        {AppLanguage::zhHant, u"壓制影片"_qs, u"壓制並匯出"_qs, u"開始壓制並匯出"_qs},
        {AppLanguage::en, u"Burn video"_qs, u"Encode and Export"_qs, u"Start Encoding and Export"_qs},
    };
    showPanel(dir.filePath(QStringLiteral("talk.mp4")));
    for (const Case &test : cases) {
        SCOPED_TRACE(test.button.toStdString());
        // Applied before the sheet is opened, so that its title and button are created in this
        // language.
        AppLanguage::apply(test.language);
        // The button that opens the sheet is not part of this window, so its wording is looked up
        // by its source text.
        EXPECT_EQ(localized("压制视频"), test.button);
        ASSERT_NE(openSheet(), nullptr);
        EXPECT_EQ(sheettest::labelText(*sheet(), "exportSheetTitle"), test.title);
        EXPECT_EQ(in<QPushButton>("exportStartButton")->text(), test.start);
        sheet()->reject();
        // The sheet has to be gone before the next round, or openSheet() would find the one worded
        // in the previous language.
        sheettest::waitFor([&] { return sheet() == nullptr; });
    }
    // The language is shared by the whole program, so later tests need it put back.
    AppLanguage::apply(AppLanguage::zhHans);
}

TEST_F(ExportSheet, NothingIsQueuedWithoutCuesADestinationOrSomethingToKeep)
{
    const QString source = dir.filePath(QStringLiteral("a.b.mov"));
    // The content does not matter, as the metadata is given; the file has to exist so that the
    // link below leads somewhere.
    testsupport::writeFile(source, "not really a video");
    const QString link = dir.filePath(QStringLiteral("link.mov"));
    ASSERT_TRUE(QFile::link(source, link));
    showPanel(source);
    ASSERT_NE(openSheet(), nullptr);
    click("exportContainerMOV");

    // A cancelled dialog.
    click("exportStartButton");
    // No answer was queued, which the prompts treat as a cancelled dialog: one question and
    // nothing after it.
    ASSERT_EQ(prompts->asked.size(), 1);
    EXPECT_EQ(prompts->asked[0].kind, u"saveFile"_qs);
    // Only the last extension is taken off, so "a.b.mov" keeps its inner dot. The new extension
    // comes from the chosen container.
    EXPECT_EQ(prompts->asked[0].proposedName, u"a.b_字幕烧录.mov"_qs);
    EXPECT_EQ(prompts->asked[0].message, u"选择导出视频的保存位置（字幕已烧录进画面）"_qs);
    EXPECT_EQ(prompts->asked[0].startFolder, std::optional<QUrl>(QUrl::fromLocalFile(dir.path())));

    // The source itself, by its name or through a link.
    for (const QString &same : {source, link}) {
        SCOPED_TRACE(same.toStdString());
        // Emptied for each case, so that the indexes below count this click's questions only.
        prompts->asked.clear();
        prompts->saveAnswers << QUrl::fromLocalFile(same);
        click("exportStartButton");
        // The destination can only be compared once it is chosen, so here the dialog comes first
        // and the notice second.
        ASSERT_EQ(prompts->kinds(), (QStringList{u"saveFile"_qs, u"notice"_qs}));
        EXPECT_EQ(prompts->asked[1].message, u"输出路径不能和源文件相同，请选择另一个位置或文件名"_qs);
    }

    // A cut that keeps nothing.
    edit().setSelectedSegmentID(edit().segments()[0].id);
    // An uncut file has one segment, and deleting it leaves nothing to export.
    edit().deleteSelectedSegment();
    ASSERT_TRUE(edit().keptSegments().isEmpty());
    prompts->asked.clear();
    prompts->saveAnswers << QUrl::fromLocalFile(dir.filePath(QStringLiteral("out.mov")));
    click("exportStartButton");
    // The empty cut is also reported after the dialog, unlike a refused bitrate, which is reported
    // before it.
    ASSERT_EQ(prompts->kinds(), (QStringList{u"saveFile"_qs, u"notice"_qs}));
    EXPECT_EQ(prompts->asked[1].message, u"剪辑后没有保留任何片段，无法导出"_qs);

    // The soft track names itself so; without cues nothing is asked.
    document.setOutputMode(SubtitleOutputMode::softSubtitle);
    prompts->asked.clear();
    click("exportStartButton");
    ASSERT_EQ(prompts->asked.size(), 1);
    EXPECT_EQ(prompts->asked[0].proposedName, u"a.b_软字幕.mov"_qs);
    EXPECT_EQ(prompts->asked[0].message, u"选择导出视频的保存位置（视频已内嵌软字幕）"_qs);
    document.setCues({});
    prompts->asked.clear();
    click("exportStartButton");
    // Without cues there is neither a dialog nor a notice: the click has no visible effect.
    EXPECT_TRUE(prompts->asked.isEmpty());

    // None of the attempts above may have left a job behind, and the sheet still offers its start
    // button in place of a result.
    EXPECT_TRUE(app->queue().jobs().isEmpty());
    EXPECT_EQ(in<QWidget>("exportResultRow"), nullptr);
    EXPECT_NE(in<QPushButton>("exportStartButton"), nullptr);
}

// A custom bitrate the encoder does not take is named beside its field and
// refused before anything is asked; 9.3e15 kbps once wrapped around into a
// silent 200 kbps export.
TEST_F(ExportSheet, ACustomBitrateTheEncoderDoesNotTakeIsRefusedWithTheReason)
{
    showPanel(dir.filePath(QStringLiteral("talk.mp4")));
    ASSERT_NE(openSheet(), nullptr);
    click("exportVideoBitrateCustom");
    QTest::keyClicks(in<QLineEdit>("exportVideoBitrateField"), QStringLiteral("9300000000000000"));
    ASSERT_NE(in<QLabel>("exportVideoBitrateRefusal"), nullptr);
    EXPECT_EQ(in<QLabel>("exportVideoBitrateRefusal")->text(), u"视频码率要在 200 到 800000 kbps 之间"_qs);
    // The refusal belongs to the video row; the audio row is still on its default and has nothing
    // to refuse.
    EXPECT_EQ(in<QLabel>("exportAudioBitrateRefusal"), nullptr);
    shoot("subtitle-export-sheet-bitrate-refused");
    click("exportStartButton");
    ASSERT_EQ(prompts->kinds(), QStringList{u"notice"_qs}) << "no save dialog first";
    EXPECT_EQ(prompts->asked[0].message, u"视频码率要在 200 到 800000 kbps 之间"_qs);
    EXPECT_TRUE(app->queue().jobs().isEmpty());

    // The audio row has its own range; mending the video leaves its reason.
    in<QLineEdit>("exportVideoBitrateField")->selectAll();
    // The old digits are selected, so typing replaces them. Without the selection, 2500 would be
    // added to the number already there and stay out of range.
    QTest::keyClicks(in<QLineEdit>("exportVideoBitrateField"), QStringLiteral("2500"));
    EXPECT_EQ(in<QLabel>("exportVideoBitrateRefusal"), nullptr);
    click("exportAudioBitrateCustom");
    // 1000 would do for the video, whose range starts at 200, but lies above the 320 allowed for
    // sound.
    QTest::keyClicks(in<QLineEdit>("exportAudioBitrateField"), QStringLiteral("1000"));
    ASSERT_NE(in<QLabel>("exportAudioBitrateRefusal"), nullptr);
    EXPECT_EQ(in<QLabel>("exportAudioBitrateRefusal")->text(), u"音频码率要在 64 到 320 kbps 之间"_qs);
    prompts->asked.clear();
    click("exportStartButton");
    ASSERT_EQ(prompts->kinds(), QStringList{u"notice"_qs});
    EXPECT_EQ(prompts->asked[0].message, u"音频码率要在 64 到 320 kbps 之间"_qs);

    // A soft track encodes nothing: its export does not ask about bitrates.
    document.setOutputMode(SubtitleOutputMode::softSubtitle);
    prompts->asked.clear();
    click("exportStartButton");
    // The audio field still holds the refused 1000, yet the save dialog is reached.
    EXPECT_EQ(prompts->kinds(), QStringList{u"saveFile"_qs});
}

// A video of translations only needs a translation; in a bilingual display
// the originals go out, and the result line says how many had none.
TEST_F(ExportSheet, AVideoOfTranslationsOnlyNeedsOneAndTheResultSaysWhatWentOutUntranslated)
{
    // Replaces the fixture's cues with two that have no translation at all.
    document.setCues({SubtitleCue::make(0.5, 2.0, u"第一句字幕"_qs), SubtitleCue::make(2.5, 4.0, u"第二句字幕"_qs)});
    showPanel(dir.filePath(QStringLiteral("talk.mp4")));
    ASSERT_NE(openSheet(), nullptr);
    // Both kinds of export write the translations in this display mode, so both have to refuse.
    for (const SubtitleOutputMode output : {SubtitleOutputMode::burn, SubtitleOutputMode::softSubtitle}) {
        document.setOutputMode(output);
        document.setBilingualDisplayMode(BilingualDisplayMode::translatedOnly);
        prompts->asked.clear();
        click("exportStartButton");
        ASSERT_EQ(prompts->kinds(), QStringList{u"notice"_qs}) << "no save dialog first";
        EXPECT_EQ(prompts->asked[0].message, u"这份字幕还没有译文，无法导出译文。请先翻译，或改为导出原文。"_qs);
    }
    EXPECT_TRUE(app->queue().jobs().isEmpty());

    document.setOutputMode(SubtitleOutputMode::burn);
    document.setBilingualDisplayMode(BilingualDisplayMode::bilingual);
    prompts->saveAnswers << QUrl::fromLocalFile(dir.filePath(QStringLiteral("talk_字幕烧录.mp4")));
    click("exportStartButton");
    // No file exists at the source path. Queuing does not depend on it, and the test ends without
    // asking how the job turned out.
    ASSERT_EQ(app->queue().jobs().size(), 1);
    // Both cues lack a translation, hence the 2 in the message.
    EXPECT_EQ(sheettest::labelText(*sheet(), "exportResultMessage"),
              u"已加入队列：talk_字幕烧录.mp4（2 条字幕没有译文，按原文导出）"_qs);
    shoot("subtitle-export-sheet-untranslated");
}

TEST_F(ExportSheet, TheResultLineLeadsToTheQueueAndTheFolder)
{
    const QString source = dir.filePath(QStringLiteral("talk.mkv"));
    // These bytes cannot be encoded, so the queue will not produce the exported file; the test
    // writes one itself further down.
    testsupport::writeFile(source, "not really a video");
    showPanel(source);
    ASSERT_NE(openSheet(), nullptr);
    const QString destination = dir.filePath(QStringLiteral("out/talk_字幕烧录.mp4"));
    prompts->saveAnswers << QUrl::fromLocalFile(destination);
    click("exportStartButton");
    ASSERT_EQ(app->queue().jobs().size(), 1);
    ASSERT_NE(in<QWidget>("exportResultRow"), nullptr);
    // The result row takes the place of the start button, so one opening does not queue the same
    // export twice.
    EXPECT_EQ(in<QPushButton>("exportStartButton"), nullptr);
    EXPECT_EQ(sheettest::labelText(*sheet(), "exportResultMessage"), u"已加入队列：talk_字幕烧录.mp4"_qs);
    shoot("subtitle-export-sheet-result");

    // Not written yet: the folder it will be in.
    click("exportRevealButton");
    // The destination is not there yet, so its folder is opened instead of the file being pointed
    // out.
    ASSERT_EQ(desktop->openedFolders.size(), 1);
    EXPECT_EQ(desktop->openedFolders[0], QUrl::fromLocalFile(dir.filePath(QStringLiteral("out"))));
    // The folder has to exist before the file can be written into it.
    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    testsupport::writeFile(destination, "written");
    click("exportRevealButton");
    // The same button now finds the file and reveals it. Whether it exists is looked up at each
    // click and not remembered from the first.
    ASSERT_EQ(desktop->revealed.size(), 1);
    EXPECT_EQ(desktop->revealed[0], QList<QUrl>{QUrl::fromLocalFile(destination)});

    click("exportShowQueueButton");
    ASSERT_TRUE(sheettest::waitFor([&] { return !sheet(); }));
    EXPECT_TRUE(app->isQueuePopoverPresented());
    EXPECT_FALSE(app->isSubtitleExportSheetPresented());
    // Going to the queue also forgets the message and the exported file, which is why the next
    // opening starts with the start button again.
    EXPECT_FALSE(options().enqueuedMessage());
    EXPECT_FALSE(options().lastExportedURL());

    // Reopened: the start button again; done closes.
    ASSERT_NE(openSheet(), nullptr);
    EXPECT_NE(in<QPushButton>("exportStartButton"), nullptr);
    // Another extension than the container's is the user's to choose.
    const QUrl second = QUrl::fromLocalFile(dir.filePath(QStringLiteral("second.mkv")));
    prompts->saveAnswers << second;
    click("exportStartButton");
    ASSERT_EQ(app->queue().jobs().size(), 2);
    // The destination is used exactly as it was chosen. The container still comes from the sheet,
    // so this job writes mp4 content under a name ending in mkv.
    EXPECT_EQ(app->queue().jobs()[1]->destinationURL(), second);
    ASSERT_TRUE(app->queue().jobs()[1]->operation().as<TranscodeOperation::Edit>());
    EXPECT_EQ(app->queue().jobs()[1]->operation().as<TranscodeOperation::Edit>()->container, u"mp4"_qs);
    click("exportDoneButton");
    ASSERT_TRUE(sheettest::waitFor([&] { return !sheet() && !app->isSubtitleExportSheetPresented(); }));
    EXPECT_FALSE(options().enqueuedMessage());
}

namespace {

// The output options print bare values without section names or keys, so asking for one value
// gives plain text such as "720". If ffprobe cannot start or reports an error, the result is empty
// and the caller's comparison fails.
QString probe(const QString &path, const QStringList &entries)
{
    QProcess ffprobe;
    QStringList arguments{"-v", "error"};
    arguments << entries << "-of" << "default=nw=1:nk=1" << path;
    ffprobe.start(QStringLiteral("ffprobe"), arguments);
    ffprobe.waitForFinished(60000);
    return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
}

// The exact number of jobs is required, so an empty queue or a job that was never added does not
// pass as finished. A failed job counts as finished too, so callers check for success separately.
bool finished(AppState &app, qsizetype jobs)
{
    if (app.queue().jobs().size() != jobs)
        return false;
    for (const auto &job : app.queue().jobs())
        if (!job->status().isFinished())
            return false;
    return true;
}

} // namespace

TEST_F(ExportSheet, BurnWithTheCutAndSoftTrackRunThroughTheQueue)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not available";
    const QString source = dir.filePath(QStringLiteral("clip.mp4"));
    // Ten seconds of a 4:3 test picture with a tone. Scaled to a height of 720, 1280x960 becomes
    // 960x720, the size used for the frames compared below.
    testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=1280x960:rate=25:duration=10", "-f", "lavfi",
                                   "-i", "sine=frequency=440:duration=10", "-c:v", "libx264", "-preset", "ultrafast",
                                   "-c:a", "aac", "-shortest", source});
    MediaMetadata metadata = MediaProbe::probe(QUrl::fromLocalFile(source));
    // The encoded length can differ a little from ten seconds; what matters is that the split at 5
    // leaves two real halves.
    ASSERT_GT(metadata.duration, 9.5);
    showPanel(source, metadata);

    // Keep 0–5 s.
    edit().splitSegment(5);
    edit().setSelectedSegmentID(edit().segments()[1].id);
    edit().deleteSelectedSegment();
    document.burnStyle().setFontSize(40);

    ASSERT_NE(openSheet(), nullptr);
    click("exportResolution720");
    click("exportVideoBitrateCustom");
    QTest::keyClicks(in<QLineEdit>("exportVideoBitrateField"), QStringLiteral("2500"));
    const QString burned = dir.filePath(QStringLiteral("burned.mp4"));
    prompts->saveAnswers << QUrl::fromLocalFile(burned);
    click("exportStartButton");
    ASSERT_EQ(app->queue().jobs().size(), 1);
    const auto burnJob = app->queue().jobs()[0];
    // Points into the job's operation, which burnJob keeps alive. From here on the name hides the
    // fixture's edit() in this test.
    const auto *edit = burnJob->operation().as<TranscodeOperation::Edit>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->plan.keptRanges, (QList<EditExportPlan::Range>{{0, 5}}));
    ASSERT_TRUE(edit->plan.subtitleBurn);
    EXPECT_EQ(edit->plan.subtitleBurn->targetHeight, std::optional<double>(720));
    EXPECT_EQ(edit->plan.subtitleBurn->videoBitrate, SubtitleExportBitrateOption::custom(2500));
    EXPECT_EQ(edit->plan.subtitleBurn->audioBitrate, SubtitleExportBitrateOption::encoderDefault());
    // The plan carries the whole list, including the third cue at 6 to 8 s, which lies outside the
    // part that is kept.
    EXPECT_EQ(edit->plan.subtitleBurn->cues.size(), 3);
    EXPECT_EQ(edit->container, u"mp4"_qs);
    EXPECT_EQ(burnJob->destinationURL(), QUrl::fromLocalFile(burned));
    // A later change of the options leaves the queued job alone.
    click("exportResolution480");
    // The plan was fixed when the job was queued, so it does not read the sheet's options again.
    EXPECT_EQ(edit->plan.subtitleBurn->targetHeight, std::optional<double>(720));
    click("exportDoneButton");
    ASSERT_TRUE(sheettest::waitFor([&] { return !sheet(); }));

    // The soft track: the display texts, the whole file.
    document.setOutputMode(SubtitleOutputMode::softSubtitle);
    // The soft track should now hold the Latin translations only, which the extracted text
    // confirms at the end.
    document.setBilingualDisplayMode(BilingualDisplayMode::translatedOnly);
    ASSERT_NE(openSheet(), nullptr);
    const QString soft = dir.filePath(QStringLiteral("soft.mp4"));
    prompts->saveAnswers << QUrl::fromLocalFile(soft);
    click("exportStartButton");
    ASSERT_EQ(app->queue().jobs().size(), 2);
    const auto *subtitle = app->queue().jobs()[1]->operation().as<TranscodeOperation::Subtitle>();
    ASSERT_NE(subtitle, nullptr);
    // Marks travel as positions in the cue list, and the second of the three cues is the marked
    // one.
    EXPECT_EQ(subtitle->plan.markedIndices, QSet<int>{1});

    // Real encoding takes time, so up to ten minutes are allowed for both jobs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished(*app, 2); }, 600000));
    for (const auto &job : app->queue().jobs())
        ASSERT_TRUE(job->status().is<TranscodeJobStatus::Succeeded>()) << job->status().logText().toStdString();

    EXPECT_EQ(probe(burned, {"-select_streams", "v:0", "-show_entries", "stream=height"}), u"720"_qs);
    // Half of the source was cut away. The tolerance leaves room for frame and audio packet
    // boundaries.
    EXPECT_NEAR(probe(burned, {"-show_entries", "format=duration"}).toDouble(), 5.0, 0.3);
    // The first cue is on screen at 1 s: the picture's bottom band carries
    // it, its top band is the source's.
    const QImage out = testsupport::decodedFrame(burned, 1.0, dir.filePath(QStringLiteral("out.png")), QSize(960, 720));
    const QImage in = testsupport::decodedFrame(source, 1.0, dir.filePath(QStringLiteral("in.png")), QSize(960, 720));
    ASSERT_FALSE(out.isNull() || in.isNull());
    // The bands are the lowest and the highest quarter of a picture 720 rows high.
    const int bottom = testsupport::differingPixels(out, in, 540, 720);
    const int top = testsupport::differingPixels(out, in, 0, 180);
    EXPECT_GT(bottom, 300);
    // Encoding again alters some pixels everywhere, so the top band is not expected to match
    // exactly. It has to differ in less than a fifth as many pixels as the bottom: with 1000
    // there, 199 pass and 200 do not.
    EXPECT_LT(top * 5, bottom) << "top " << top << ", bottom " << bottom;

    EXPECT_EQ(probe(soft, {"-select_streams", "s", "-show_entries", "stream=codec_type"}), u"subtitle"_qs);
    // The same edit state still holds the cut to five seconds, yet the soft track export keeps the
    // full length.
    EXPECT_NEAR(probe(soft, {"-show_entries", "format=duration"}).toDouble(), 10.0, 0.3);
    QProcess extract;
    // Writes the first subtitle stream as SRT to standard output, so the text can be checked
    // without another file.
    extract.start(QStringLiteral("ffmpeg"), {"-v", "error", "-i", soft, "-map", "0:s:0", "-f", "srt", "-"});
    extract.waitForFinished(60000);
    const QString srt = QString::fromUtf8(extract.readAllStandardOutput());
    EXPECT_TRUE(srt.contains(u"FIRST LINE"_qs) && srt.contains(u"SECOND LINE"_qs) && srt.contains(u"THIRD LINE"_qs))
        << srt.toStdString();
    EXPECT_FALSE(srt.contains(u"第一句字幕"_qs));
}

TEST_F(ExportSheet, TheSheetStaysWithTheFileItWasOpenedFor)
{
    showPanel(dir.filePath(QStringLiteral("first.mp4")));
    ASSERT_NE(openSheet(), nullptr);
    EXPECT_EQ(shownFileName(), QStringLiteral("first.mp4"));

    // Another file handed over: its panel shows up while the first one still stands.
    SubtitleState secondDocument;
    secondDocument.setCues(threeCues());
    const MediaItem second{QUuid::createUuid(), QUrl::fromLocalFile(dir.filePath(QStringLiteral("second.mp4"))),
                           tenSeconds(), std::nullopt};
    auto *secondPanel = new SubtitlePanelView(*app, second, secondDocument, &player);
    window->layout()->addWidget(secondPanel);
    secondPanel->show();
    // Gives the second panel the chance to react to the request that is still raised. It must not
    // open a sheet for it, because the request was made for the first file.
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::processEvents();
    EXPECT_TRUE(secondPanel->findChildren<SubtitleExportSheet *>().isEmpty());
    EXPECT_TRUE(app->isSubtitleExportSheetPresented());

    // The first file's panel goes: its sheet and the request go with it.
    QPointer<SubtitleExportSheet> firstSheet = sheet();
    delete panel;
    // The fixture's helpers look for the sheet in this pointer's children, so from here on they
    // search the second panel.
    panel = secondPanel;
    EXPECT_TRUE(firstSheet.isNull());
    // A request left standing would make the second panel open a sheet that nobody asked for.
    EXPECT_FALSE(app->isSubtitleExportSheetPresented());
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(sheet(), nullptr);

    // Asked for the second file, the sheet names it and proposes its name.
    item = second;
    // A new request raised now belongs to the panel that is left.
    ASSERT_NE(openSheet(), nullptr);
    EXPECT_EQ(shownFileName(), QStringLiteral("second.mp4"));
}

TEST_F(ExportSheet, ALongFileNameIsShortenedInsideTheSheetAndWholeInItsTooltip)
{
    // Much too long for the sheet's width. No file of this name is created, so limits on the
    // length of file names do not matter.
    const QString longName = QStringLiteral("一段很长很长的采访录像_第二机位_未剪辑_%1.mp4").arg(QString(120, u'长'));
    for (ThemeKind kind : themekind::allCases()) {
        SCOPED_TRACE(themekind::rawValue(kind).toStdString());
        // Set before the panel is built, so that the sheet is laid out under this theme from the
        // start.
        app->setTheme(kind);
        showPanel(dir.filePath(longName));
        ASSERT_NE(openSheet(), nullptr);
        auto *label = in<ElidedLabel>("exportSheetFileName");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), longName);
        EXPECT_EQ(label->toolTip(), longName);
        // The sheet keeps its width; the name gives way, keeping its extension in sight.
        EXPECT_EQ(sheet()->width(), 420);
        // In a sheet 420 wide, the label has to end at 400 or before, which keeps a margin of 20
        // on the right.
        EXPECT_LE(label->geometry().right(), sheet()->width() - 20);
        const QString shown = label->displayedText();
        // The three checks together mean that the text is cut in the middle: something is missing,
        // but the beginning and the extension are still there.
        EXPECT_NE(shown, longName);
        EXPECT_TRUE(shown.startsWith(u"一段很长"_qs)) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(u".mp4"_qs)) << shown.toStdString();
        shoot(kind == ThemeKind::dark ? "subtitle-export-sheet-long-name-dark" : "subtitle-export-sheet-long-name-soft");
        // The sheet and its window have to go before the next theme's panel is made; the
        // application state stays.
        sheettest::rejectOpenDialogs();
        window.reset();
    }
}

// The containers the sheet offers are those that hold what the export
// writes: a burn's new picture and sound go into MP4 or MOV; a soft track
// copies the source's own, so a VP8 WebM is offered Matroska only, and its
// soft track runs through the queue into a file that holds the track.
TEST_F(ExportSheet, OnlyContainersThatHoldTheSourcesStreamsAreOffered)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not available";
    const QString source = dir.filePath(QStringLiteral("clip.webm"));
    // A tiny clip with VP8 video and Vorbis sound, streams that a soft track export has to copy as
    // they are.
    testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=1", "-f", "lavfi", "-i",
                                   "sine=duration=1", "-c:v", "libvpx", "-c:a", "libvorbis", "-shortest", source});
    const MediaMetadata metadata = MediaProbe::probe(QUrl::fromLocalFile(source));
    // The offer depends on the codec that was probed, so the test stops here if the clip is not
    // what it needs.
    ASSERT_EQ(metadata.videoCodec, u"VP8"_qs);
    showPanel(source, metadata);
    const auto offered = [&] {
        QStringList shown;
        for (const char *name : {"exportContainerMP4", "exportContainerMOV", "exportContainerMKV"})
            if (in<QPushButton>(name) && in<QPushButton>(name)->isVisibleTo(sheet()))
                shown << QString::fromLatin1(name).mid(15);
        return shown;
    };

    document.setOutputMode(SubtitleOutputMode::burn);
    ASSERT_NE(openSheet(), nullptr);
    EXPECT_EQ(offered(), (QStringList{"MP4", "MOV"}));
    document.setOutputMode(SubtitleOutputMode::softSubtitle);
    // The mode changes while the sheet is open, and both the offer and the choice have to follow.
    // The selected mp4 is no longer offered, so the option moves to mkv.
    EXPECT_EQ(offered(), QStringList{"MKV"});
    EXPECT_EQ(options().container(), u"mkv"_qs);
    shoot("subtitle-export-sheet-soft-vp8-offers-matroska");

    const QString soft = dir.filePath(QStringLiteral("soft.mkv"));
    prompts->saveAnswers << QUrl::fromLocalFile(soft);
    click("exportStartButton");
    ASSERT_EQ(prompts->asked.size(), 1);
    EXPECT_EQ(prompts->asked[0].proposedName, u"clip_软字幕.mkv"_qs);
    ASSERT_EQ(app->queue().jobs().size(), 1);
    const auto *subtitle = app->queue().jobs()[0]->operation().as<TranscodeOperation::Subtitle>();
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->container, u"mkv"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished(*app, 1); }, 120000));
    // Finished may also mean failed, so success is checked separately, with the job's log as the
    // message.
    ASSERT_TRUE(app->queue().jobs()[0]->status().is<TranscodeJobStatus::Succeeded>())
        << app->queue().jobs()[0]->status().logText().toStdString();
    // Shows that the file really holds a subtitle stream, which a successful job alone would not
    // prove.
    EXPECT_EQ(probe(soft, {"-select_streams", "s", "-show_entries", "stream=codec_type"}), u"subtitle"_qs);

    // Back to the burn: the choice moves to a container the burn writes.
    document.setOutputMode(SubtitleOutputMode::burn);
    EXPECT_EQ(offered(), (QStringList{"MP4", "MOV"}));
    // The mkv left over from the soft track is not among the burn's containers, so keeping it
    // would leave a choice that the sheet does not show.
    EXPECT_EQ(options().container(), u"mp4"_qs);
}
