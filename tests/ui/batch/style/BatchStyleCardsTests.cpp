/*
 * Exercises the style and output cards of the batch tab on a list whose video frames are made up.
 * The fixture builds a manager with fake services, the tab's state, a busy watch and a pre-run
 * check, then hands them to a card as its context. Tests drive the card's child widgets by object
 * name and read the result back from the manager's style, the tab's state or the labels. Items
 * marked done serve as a probe: a write that refreshes the stages takes them off done. Previews
 * load and redraw partly through the event loop, so tests wait for them before judging.
 */
#include "app/ThemePalette.h"
#include "models/LocalModelStore.h"
#include "ui/batch/tabkit/BatchBusyWatch.h"
#include "transcode/burn/SubtitleFontResolver.h"
#include "ui/batch/outputs/BatchFailedItemsBanner.h"
#include "ui/batch/style/BatchLayoutSection.h"
#include "ui/batch/style/BatchLayoutSettings.h"
#include "ui/batch/outputs/BatchOutputSection.h"
#include "ui/batch/outputs/BatchOutputSettings.h"
#include "ui/batch/prerun/BatchPreRunCheck.h"
#include "ui/batch/style/BatchStyleLivePreview.h"
#include "ui/batch/tab/BatchSubtitleModeView.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "ui/widgets/SegmentedControl.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/ViewStyle.h"

#include "BatchRunTestSupport.h"
#include "ModelTestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace batchruntest;
using Kind = BatchSubtitleStage::Kind;

namespace {

// Grabs the widget into a PNG under the test output folder and returns whether the save worked, so
// callers can expect on it. An earlier picture of the same name is overwritten.
bool cardsScreenshot(QWidget &widget, const QString &name)
{
    viewstyle::setBackground(&widget, ThemePalette::current().windowBackground);
    // Handling one event can post others, such as a layout request followed by a repaint, so a
    // single pass could grab a widget that is only half laid out.
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QDir().mkpath(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots"));
    return widget.grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/") + name + QStringLiteral(".png"));
}

// The path lies under a folder that need not exist, because frames come from the fake grabber and
// not from disk. Tests select and focus items by this same relative path.
BatchSubtitleItem listed(const QString &relativePath, qint64 width = 1920, qint64 height = 1080,
                         BatchSubtitleStage stage = Kind::pendingSRT)
{
    BatchSubtitleItem item;
    item.url = QUrl::fromLocalFile(QStringLiteral("/nowhere/") + relativePath);
    item.relativePath = relativePath;
    item.pixelWidth = width;
    item.pixelHeight = height;
    item.durationSeconds = 10;
    item.stage = stage;
    return item;
}

// A frame per video: its own size (fitted to the asked maximum), coloured
// by the name of the folder it is in, so two videos of one name differ.
QImage frameFor(const QUrl &url, double maxPixelSize)
{
    // The shape follows the file name and not the item's pixel size, so a portrait item needs both
    // to agree. A maximum of 800 gives 800 x 450, or 450 x 800 when the name holds "portrait".
    const bool portrait = url.fileName().contains(QStringLiteral("portrait"));
    const int longer = int(maxPixelSize);
    QImage frame(portrait ? QSize(longer * 9 / 16, longer) : QSize(longer, longer * 9 / 16), QImage::Format_RGB32);
    const QString folder = QFileInfo(url.toLocalFile()).dir().dirName();
    frame.fill(folder == QStringLiteral("y") ? QColor(20, 60, 160) : QColor(60, 110, 70));
    return frame;
}

// A batch list with its tab's state, fake recognition and translation,
// frames made up per video and a recorded reveal.
class StyleCards : public ::testing::Test {
protected:
    // The services must be filled in before the harness is built from them. The state then needs
    // the harness's defaults, and the check needs both the state and the manager, so the steps
    // can't be reordered.
    void SetUp() override
    {
        BatchSubtitleManager::Services services;
        // Counts each grab, which lets a test prove that a setting changed the picture without
        // fetching the frame again.
        services.grabFrame = [grabs = grabs](const QUrl &url, double, double maxPixelSize) {
            ++*grabs;
            return BatchStylePreview::FrameGrab{frameFor(url, maxPixelSize), {}};
        };
        // Only notes the URL; the completion callback is dropped, so no test can rely on it being
        // called.
        services.reveal = [revealed = revealed](const QUrl &url, std::function<void()>) { *revealed << url; };
        services.openPanel = &panel;
        // A ready recognition model that needs no download.
        services.localTranscribeOptions = &batchtest::readyFakeRecognition;
        harness = std::make_unique<RunHarness>(services);
        state = std::make_unique<BatchTabState>(*harness->defaults);
        busy = std::make_unique<BatchBusyWatch>(manager(), manager().runRecord());
        check = std::make_unique<BatchPreRunCheck>(*state, BatchPreRunCheck::Operations::of(manager()));
    }
    // The widget goes first because its context was made from the manager, state, check and busy
    // watch, which must still exist while it is torn down. A run still going is then waited for,
    // so the harness isn't destroyed under it.
    void TearDown() override
    {
        widget.reset();
        if (const BatchRunStop &run = state->runningTask())
            EXPECT_TRUE(harness->waitForEnd(run));
    }

    BatchSubtitleManager &manager() const { return *harness->manager; }
    BatchTabContext context() const { return BatchTabContext::of(*harness->manager, *state, *check, *busy); }
    // Searches the widget shown last and gives null when no child has both this name and this
    // type. Object names in the cards are therefore part of what the tests depend on.
    template <typename T> T *find(const char *name) const
    {
        return widget->findChild<T *>(QString::fromLatin1(name));
    }
    // Replaces the card shown before, so pointers obtained through find() for that one dangle
    // afterwards. The cast holds because the widget was created as a T just above.
    template <typename T> T &show(int width, int height)
    {
        widget = std::make_unique<T>(context());
        widget->resize(width, height);
        widget->show();
        return static_cast<T &>(*widget);
    }
    // The list of a scanned folder whose items all look done.
    void listDone(const QList<BatchSubtitleItem> &items)
    {
        manager().intake().setScanState(BatchIntake::ScanState::Kind::ready);
        // Works on a copy, so callers can pass manager().items() itself to mark the present list
        // done again.
        QList<BatchSubtitleItem> done = items;
        for (BatchSubtitleItem &item : done)
            item.stage = Kind::done;
        manager().setItems(done);
    }
    // Also true for an empty list, so a test that expects stages to stay put needs at least one
    // item listed for the answer to mean anything.
    bool everyItemDone() const
    {
        return std::all_of(manager().items().cbegin(), manager().items().cend(),
                           [](const BatchSubtitleItem &item) { return item.stage.kind == Kind::done; });
    }
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex(), so it is
    // sent by hand to stand for the click. Data the picker doesn't hold gives index -1, which
    // clears the choice.
    void chooseIn(QComboBox *picker, int data)
    {
        picker->setCurrentIndex(picker->findData(data));
        Q_EMIT picker->activated(picker->currentIndex());
    }

    // The service lambdas hold their own copies of these two pointers, so the counter and the list
    // live as long as either the fixture or a lambda needs them.
    std::shared_ptr<int> grabs = std::make_shared<int>(0);
    std::shared_ptr<QList<QUrl>> revealed = std::make_shared<QList<QUrl>>();
    batchtest::ScriptedOpenPanel panel;
    // Members are destroyed in reverse order, so each object here goes before those it was built
    // from. The panel stands above the harness because the services keep its plain address.
    std::unique_ptr<RunHarness> harness;
    std::unique_ptr<BatchTabState> state;
    std::unique_ptr<BatchBusyWatch> busy;
    std::unique_ptr<BatchPreRunCheck> check;
    std::unique_ptr<QWidget> widget;
};

} // namespace

// Checks the text helpers without building a card. The font lookup is passed in as a function, so
// the outcome doesn't depend on the fonts installed.
TEST(BatchLayoutTexts, ReadoutsAndNotes)
{
    // The size is cut, not rounded: 27.8 reads 27.
    EXPECT_EQ(BatchLayoutSettings::fontSizeReadout(27.8), QStringLiteral("27"));
    EXPECT_EQ(BatchLayoutSettings::fontSizeReadout(60), QStringLiteral("60"));
    EXPECT_EQ(BatchLayoutSettings::bottomDistanceReadout(0), QStringLiteral("0%"));
    EXPECT_EQ(BatchLayoutSettings::bottomDistanceReadout(0.04), QStringLiteral("4%"));
    EXPECT_EQ(BatchLayoutSettings::bottomDistanceReadout(0.3), QStringLiteral("30%"));

    // The Korean note: a Korean target and a font whose face lacks Hangul.
    const auto lacksHangul = [](SubtitleFontChoice choice) { return choice == SubtitleFontChoice::kaitiSC; };
    struct Case {
        const char *target;
        SubtitleFontChoice font;
        bool notes;
    };
    // The first row is the one that warns; each other row changes either the font or the target
    // language, showing that both conditions are needed.
    const Case cases[] = {
        {"韩语", SubtitleFontChoice::kaitiSC, true},
        {"韩语", SubtitleFontChoice::pingFang, false}, // its face has Hangul
        {"韩语", SubtitleFontChoice::bundled, false},
        {"日语", SubtitleFontChoice::kaitiSC, false},
    };
    BatchSubtitleStyle style;
    for (const Case &c : cases) {
        style.targetLanguageName = QString::fromUtf8(c.target);
        style.fontChoice = c.font;
        EXPECT_EQ(BatchLayoutSettings::koreanFontNote(style, lacksHangul).has_value(), c.notes)
            << c.target << " " << rawValue(c.font).toStdString();
    }
    // Compares the whole sentence, which must name the font by the face that draws it.
    style.targetLanguageName = QStringLiteral("韩语");
    style.fontChoice = SubtitleFontChoice::kaitiSC;
    EXPECT_EQ(BatchLayoutSettings::koreanFontNote(style, lacksHangul),
              QStringLiteral("目标语言是韩语，而「文鼎 PL 中楷」不含韩文字形，韩文会改用内置思源黑体来画。"
                             "想统一字体请选「内置思源黑体」。"));
}

// The key joins seven fields with bars: orientation, focused item, ticked items, split timing,
// length tier, character cap and display mode. A dash stands for no focus or no cap, while an
// empty selection leaves its field empty.
TEST(BatchLayoutTexts, PreviewKeyNamesWhatTheListLoads)
{
    RunHarness harness;
    BatchTabState state(*harness.defaults);
    BatchSubtitleManager &manager = *harness.manager;
    EXPECT_EQ(BatchLayoutSettings::livePreviewKey(manager, state), QStringLiteral("横屏|-||翻译前|长|-|仅译文"));
    // Given with b first but expected as "a.mp4,b.mp4": the IDs are sorted, so the same selection
    // always yields the same key and causes no needless reload.
    manager.setSelectedIDs({QStringLiteral("b.mp4"), QStringLiteral("a.mp4")});
    state.setEditingOrientation(VideoOrientation::portrait);
    state.setPreviewFocusID(QStringLiteral("a.mp4"));
    BatchSubtitleStyle style = manager.style();
    style.subtitleMode = BilingualDisplayMode::bilingual;
    style.splitTiming = BatchSplitTiming::afterTranslation; // produced as translated only
    // Only the edited orientation's line-break settings enter the key. The 14 expected below is
    // portrait's default cap, while landscape had none and showed a dash.
    style.portrait.splitTier = SentenceSplitter::Tier::all;
    manager.setStyle(style);
    EXPECT_EQ(BatchLayoutSettings::livePreviewKey(manager, state),
              QStringLiteral("竖屏|a.mp4|a.mp4,b.mp4|翻译后|短|14|仅译文"));
}

// Size, position and line breaks are kept per orientation; font and emphasis belong to the style
// as a whole. The test edits one side, switches, and checks what moved along and what stayed.
TEST_F(StyleCards, EachOrientationIsEditedAloneWhileFontAndEmphasisAreShared)
{
    auto &section = show<BatchLayoutSection>(1040, 480);
    auto *size = find<QSlider>("batchFontSizeSlider");
    auto *distance = find<QSlider>("batchBottomDistanceSlider");
    auto *orientation = find<SegmentedControl>("batchEditingOrientation");

    // The slider counts in hundredths, so 2780 is stored as 27.8 while the readout shows 27.
    size->setValue(2780);
    EXPECT_DOUBLE_EQ(manager().style().landscape.fontSize, 27.8);
    EXPECT_EQ(find<QLabel>("batchFontSizeReadout")->text(), QStringLiteral("27"));
    size->setValue(9000); // the slider stops at 60
    EXPECT_DOUBLE_EQ(manager().style().landscape.fontSize, 60);
    // Below the slider's minimum of 1200, so the stored size becomes 12.
    size->setValue(100);
    EXPECT_DOUBLE_EQ(manager().style().landscape.fontSize, 12);
    // Compared with a fresh style: none of the landscape writes may reach the portrait half.
    EXPECT_EQ(manager().style().portrait, BatchSubtitleStyle().portrait);

    state->setPreviewFocusID(QStringLiteral("a.mp4"));
    orientation->segment(1)->click();
    EXPECT_EQ(state->editingOrientation(), VideoOrientation::portrait);
    EXPECT_EQ(state->previewFocusID(), std::nullopt); // the switch lets go of the focused item
    // Portrait's own size of 18 is loaded into the slider, replacing the 1200 left by landscape.
    EXPECT_EQ(size->value(), 1800);
    EXPECT_EQ(find<QLabel>("batchFontSizeReadout")->text(), QStringLiteral("18"));
    distance->setValue(distance->maximum());
    EXPECT_DOUBLE_EQ(manager().style().portrait.verticalPosition, 0.3);
    EXPECT_EQ(find<QLabel>("batchBottomDistanceReadout")->text(), QStringLiteral("30%"));
    distance->setValue(0);
    EXPECT_EQ(find<QLabel>("batchBottomDistanceReadout")->text(), QStringLiteral("0%"));
    // Landscape still has its default distance and the clamped size of 12, although the same two
    // sliders have since served portrait.
    EXPECT_DOUBLE_EQ(manager().style().landscape.verticalPosition, 0.04);
    EXPECT_DOUBLE_EQ(manager().style().landscape.fontSize, 12);

    // Chosen while portrait is being edited and read again after the switch back to landscape,
    // which shows that both are shared.
    chooseIn(find<QComboBox>("batchFontChoice"), int(SubtitleFontChoice::songtiSC));
    chooseIn(find<QComboBox>("batchEmphasis"), int(SubtitleEmphasisStyle::yellowShadow));
    orientation->segment(0)->click();
    EXPECT_EQ(state->previewFocusID(), std::nullopt);
    EXPECT_EQ(find<QComboBox>("batchFontChoice")->currentData().toInt(), int(SubtitleFontChoice::songtiSC));
    EXPECT_EQ(find<QComboBox>("batchFontChoice")->toolTip(), detail(SubtitleFontChoice::songtiSC));
    EXPECT_EQ(find<QComboBox>("batchEmphasis")->currentData().toInt(), int(SubtitleEmphasisStyle::yellowShadow));
    EXPECT_EQ(size->value(), 1200);
    // Fonts are listed by what draws them here.
    EXPECT_EQ(find<QComboBox>("batchFontChoice")->itemText(4), QStringLiteral("文鼎 PL 中楷"));
    (void)section;
}

// Each write is judged for two effects: whether it refreshes the stages of the items, and whether
// it only redraws the picture from the frame already loaded.
TEST_F(StyleCards, OnlyTimingTierAndCapRefreshTheStagesAndPictureSettingsNeverReloadTheFrame)
{
    listDone({listed(QStringLiteral("a.mp4"))});
    manager().setSelectedIDs({QStringLiteral("a.mp4")});
    auto &section = show<BatchLayoutSection>(1040, 480);
    // The first frame must have arrived before the baselines are taken, or its late grab would be
    // counted as a reload caused by one of the writes.
    ASSERT_TRUE(batchtest::waitFor([&] {
        return manager().stylePreview().livePreviewSource() && !manager().stylePreview().livePreviewSource()->frame.isNull();
    }));
    const int grabbed = *grabs;
    const QString loaded = section.loadedKey();

    struct Write {
        const char *name;
        std::function<void()> write;
        bool refreshes;
    };
    // The order matters. Picture settings come first, while the loaded key can still be compared
    // with the baseline, and the cap must be ticked before its value is set. Every value differs
    // from the current one, since an unchanged value would write nothing.
    const Write writes[] = {
        {"size", [&] { find<QSlider>("batchFontSizeSlider")->setValue(3300); }, false},
        {"distance", [&] { find<QSlider>("batchBottomDistanceSlider")->setValue(800); }, false},
        {"font", [&] { chooseIn(find<QComboBox>("batchFontChoice"), int(SubtitleFontChoice::heitiSC)); }, false},
        {"emphasis",
         [&] { chooseIn(find<QComboBox>("batchEmphasis"), int(SubtitleEmphasisStyle::whiteTranslucent)); }, false},
        {"timing", [&] { find<SegmentedControl>("batchSplitTiming")->segment(1)->click(); }, true},
        {"tier", [&] { find<SegmentedControl>("batchSplitTier")->segment(2)->click(); }, true},
        {"cap on", [&] { find<QCheckBox>("batchLimitsCueLength")->click(); }, true},
        {"cap value", [&] { find<QSpinBox>("batchMaxCharsPerCue")->setValue(20); }, true},
        {"cap off", [&] { find<QCheckBox>("batchLimitsCueLength")->click(); }, true},
    };
    for (const Write &write : writes) {
        // Marks the items done again before every write, so a refresh caused by the previous one
        // isn't blamed on this one.
        listDone(manager().items());
        const QString renderedBefore = section.preview()->renderedKey();
        write.write();
        // An item no longer done means that the stages were worked out anew.
        EXPECT_EQ(!everyItemDone(), write.refreshes) << write.name;
        if (!write.refreshes) {
            // Redrawn at once from the frame in hand.
            EXPECT_NE(section.preview()->renderedKey(), renderedBefore) << write.name;
            // Gives a queued reload the chance to run, so an unchanged key really means that none
            // was asked for.
            QCoreApplication::processEvents();
            EXPECT_EQ(section.loadedKey(), loaded) << write.name;
        }
    }
    // Read before events run again, so a reload that the line-break writes may have queued isn't
    // counted against the picture settings.
    EXPECT_EQ(*grabs, grabbed);
    // The line-break writes changed the key: the list was asked again.
    QCoreApplication::processEvents();
    EXPECT_NE(section.loadedKey(), loaded);
}

// The cap is optional per orientation: unticked it is stored as no value and the stepper is
// hidden. The second half follows the note that appears when split timing and display mode don't
// go together.
TEST_F(StyleCards, TheCapTicksToFourteenPerOrientationAndTheNotesFollowTheTiming)
{
    show<BatchLayoutSection>(1040, 480);
    auto *limits = find<QCheckBox>("batchLimitsCueLength");
    auto *stepper = find<QSpinBox>("batchMaxCharsPerCue");
    EXPECT_FALSE(limits->isChecked());
    EXPECT_TRUE(stepper->isHidden());
    EXPECT_FALSE(find<QLabel>("batchNoLengthLimit")->isHidden());
    EXPECT_EQ(stepper->minimum(), 4);
    EXPECT_EQ(stepper->maximum(), 60);

    // Gives portrait a cap of its own, so that ticking the box for landscape can be seen to leave
    // the 20 alone.
    BatchSubtitleStyle style = manager().style();
    style.portrait.maxCharsPerCue = 20;
    manager().setStyle(style);
    limits->click();
    EXPECT_EQ(manager().style().landscape.maxCharsPerCue, 14);
    EXPECT_EQ(manager().style().portrait.maxCharsPerCue, 20);
    EXPECT_FALSE(stepper->isHidden());
    EXPECT_EQ(stepper->text(), QStringLiteral("14 字"));
    // Out-of-range numbers are held to the stepper's limits: 100 is stored as 60, and 1 as 4.
    stepper->setValue(100);
    EXPECT_EQ(manager().style().landscape.maxCharsPerCue, 60);
    stepper->setValue(1);
    EXPECT_EQ(manager().style().landscape.maxCharsPerCue, 4);
    // Unticking drops the number altogether, so the next tick starts from 14 again.
    limits->click();
    EXPECT_EQ(manager().style().landscape.maxCharsPerCue, std::nullopt);
    EXPECT_TRUE(stepper->isHidden());
    limits->click();
    EXPECT_EQ(manager().style().landscape.maxCharsPerCue, 14); // not the 4 from before
    EXPECT_EQ(stepper->toolTip(), BatchLayoutSettings::countingNote(BatchSplitTiming::beforeTranslation));

    // The downgrade note: after translation with a bilingual choice only.
    auto *note = find<QLabel>("batchDowngradeNote");
    auto *timing = find<SegmentedControl>("batchSplitTiming");
    // Read afresh because the clicks above changed the manager's style; writing back the older
    // copy would undo them.
    style = manager().style();
    style.subtitleMode = BilingualDisplayMode::bilingualTranslatedFirst;
    manager().setStyle(style);
    EXPECT_TRUE(note->isHidden());
    // The mode was already bilingual with no note shown. Only the switch to splitting after
    // translation brings it up, and the stepper's tooltip changes its counting rule at the same
    // time.
    timing->segment(1)->click();
    EXPECT_FALSE(note->isHidden());
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("当前选的是双语形态，「翻译后」下双语不可用")));
    EXPECT_EQ(stepper->toolTip(), BatchLayoutSettings::countingNote(BatchSplitTiming::afterTranslation));
    EXPECT_TRUE(cardsScreenshot(*widget, QStringLiteral("batch-layout-downgrade")));
    // With the timing left as it is, the original-only mode hides the note and a bilingual one
    // shows it again, so the note answers to the mode as well.
    style = manager().style();
    style.subtitleMode = BilingualDisplayMode::originalOnly;
    manager().setStyle(style);
    EXPECT_TRUE(note->isHidden());
    style.subtitleMode = BilingualDisplayMode::bilingual;
    manager().setStyle(style);
    EXPECT_FALSE(note->isHidden());
    timing->segment(0)->click();
    EXPECT_TRUE(note->isHidden());
    EXPECT_EQ(manager().style().subtitleMode, BilingualDisplayMode::bilingual); // the choice was kept
}

TEST_F(StyleCards, AKoreanTargetWarnsOnlyForAFontWithoutHangul)
{
    // The note depends on the faces found on the machine. Without the bundled font, or with a kai
    // face that does have Hangul, the expected warning wouldn't appear, so the test is skipped.
    if (!SubtitleFont::bundledFace() || !BatchTabTexts::fontFallsBackForKorean(SubtitleFontChoice::kaitiSC))
        GTEST_SKIP() << "needs the shipped font and a kai face without Hangul";
    show<BatchLayoutSection>(1040, 480);
    auto *note = find<QLabel>("batchKoreanFontNote");
    BatchSubtitleStyle style = manager().style();
    style.targetLanguageName = QStringLiteral("韩语");
    manager().setStyle(style);
    // A Korean target alone isn't enough: the default font raises no warning.
    EXPECT_TRUE(note->isHidden());
    chooseIn(find<QComboBox>("batchFontChoice"), int(SubtitleFontChoice::kaitiSC));
    EXPECT_FALSE(note->isHidden());
    EXPECT_TRUE(note->text().contains(QStringLiteral("「文鼎 PL 中楷」")));
    EXPECT_TRUE(cardsScreenshot(*widget, QStringLiteral("batch-layout-korean")));
    // The Noto faces have Hangul: nothing to warn about.
    chooseIn(find<QComboBox>("batchFontChoice"), int(SubtitleFontChoice::pingFang));
    EXPECT_TRUE(note->isHidden());
    chooseIn(find<QComboBox>("batchFontChoice"), int(SubtitleFontChoice::kaitiSC));
    // Must be read after the font was chosen. An older copy would put the former font back, and
    // the note would vanish for that reason instead of the changed language.
    style = manager().style();
    style.targetLanguageName = QStringLiteral("日语");
    manager().setStyle(style);
    EXPECT_TRUE(note->isHidden());
}

// Follows one preview through its life: nothing while hidden, a frame once shown, another on a
// change of focus, the placeholder board when no ticked video fits the orientation, and a frame
// again once one is ticked.
TEST_F(StyleCards, ThePreviewLoadsWhenShownAndWhenItsKeyChanges)
{
    // Two videos share a file name and differ by folder, which the fake frames turn into two
    // colours. The portrait one is listed but not ticked at first.
    manager().setItems({listed(QStringLiteral("x/a.mp4")), listed(QStringLiteral("y/a.mp4")),
                        listed(QStringLiteral("portrait.mp4"), 1080, 1920)});
    manager().setSelectedIDs({QStringLiteral("x/a.mp4"), QStringLiteral("y/a.mp4")});
    // Built without show(), because the hidden state is what is tested first.
    widget = std::make_unique<BatchLayoutSection>(context());
    auto &section = static_cast<BatchLayoutSection &>(*widget);
    BatchStyleLivePreview &preview = *section.preview();
    // Lets queued work run, so that the empty preview below isn't merely one that hasn't had its
    // turn.
    QCoreApplication::processEvents();
    EXPECT_FALSE(manager().stylePreview().livePreviewSource()); // nothing is loaded for a hidden card
    EXPECT_TRUE(preview.rendered().isNull());

    widget->resize(1040, 480);
    widget->show();
    // The first wait accepts any picture; the second holds out for the full 800 x 450 frame, since
    // a picture of another size may be drawn before it.
    ASSERT_TRUE(batchtest::waitFor([&] { return !preview.rendered().isNull() && !manager().stylePreview().isLoadingLivePreviewFrame(); }));
    ASSERT_TRUE(batchtest::waitFor([&] { return preview.rendered().size() == QSize(800, 450); }));
    // With no item focused, the picture comes from the first ticked landscape video. It has no
    // subtitles to show, hence the visible note about the sample cue.
    EXPECT_EQ(preview.findChild<ElidedLabel *>(QStringLiteral("batchLivePreviewSourceName"))->text(),
              QStringLiteral("x/a.mp4"));
    EXPECT_FALSE(preview.findChild<QLabel *>(QStringLiteral("batchLivePreviewSampleNote"))->isHidden());
    EXPECT_TRUE(cardsScreenshot(*widget, QStringLiteral("batch-layout-frame")));

    // The other video of the same name, with the same sample cue: its own frame shows.
    EXPECT_EQ(preview.rendered().pixelColor(10, 10), QColor(60, 110, 70));
    state->setPreviewFocusID(QStringLiteral("y/a.mp4"));
    // The pixel lies near the top left corner, away from the cue at the bottom, so it shows the
    // plain frame colour: blue for folder y, green for the others.
    ASSERT_TRUE(batchtest::waitFor([&] { return preview.rendered().pixelColor(10, 10) == QColor(20, 60, 160); }));
    EXPECT_EQ(preview.rendered().size(), QSize(800, 450));

    // No portrait video ticked: the board, with a caption that says so.
    find<SegmentedControl>("batchEditingOrientation")->segment(1)->click();
    // The board has the portrait shape, 270 x 480 being 9:16, and a size no fake frame has here,
    // so it can't be mistaken for a loaded video.
    ASSERT_TRUE(batchtest::waitFor([&] { return preview.rendered().size() == QSize(270, 480); }));
    const auto *caption = preview.findChild<QLabel *>(QStringLiteral("batchLivePreviewCaption"));
    EXPECT_FALSE(caption->isHidden());
    EXPECT_EQ(caption->text(), QStringLiteral("勾选项里没有竖屏素材，这里画的是占位底板——字号和位置照样看得准，画面内容不代表成品。"));
    EXPECT_TRUE(preview.findChild<ElidedLabel *>(QStringLiteral("batchLivePreviewSourceName"))->isHidden());
    // Portrait pictures sit between bars of the well.
    EXPECT_GT(preview.pictureRect().left(), 100);
    EXPECT_TRUE(cardsScreenshot(*widget, QStringLiteral("batch-layout-board")));

    // Ticking the portrait video reloads: the selection is in the key.
    manager().setSelectedIDs({QStringLiteral("x/a.mp4"), QStringLiteral("portrait.mp4")});
    // Portrait is still being edited, so of the two ticked videos only portrait.mp4 fits, and its
    // frame comes as 450 x 800.
    ASSERT_TRUE(batchtest::waitFor([&] { return preview.rendered().size() == QSize(450, 800); }));
    EXPECT_EQ(manager().stylePreview().livePreviewSource()->sourceName, QStringLiteral("portrait.mp4"));
}

// Takes the output card through its folder states in turn: unknown, known but not created,
// created, and beside the sources. It then checks which choices refresh the stages and which
// controls a run locks.
TEST_F(StyleCards, OutputCardLocksAllButQualityWhileBusyAndExplainsWhereOutputsGo)
{
    listDone({listed(QStringLiteral("a.mp4"))});
    show<BatchOutputSection>(700, 360);
    auto *quality = find<SegmentedControl>("batchVideoQuality");
    auto *line = find<QWidget>("batchOutputFolderLine");
    auto *description = find<ElidedLabel>("batchOutputDescription");
    auto *open = find<QPushButton>("batchOpenOutputFolder");
    auto *change = find<QPushButton>("batchChangeOutputFolder");
    EXPECT_EQ(find<QComboBox>("batchOutputContainer")->toolTip(),
              QStringLiteral("压制是重新编码，容器由这里决定。「跟随原文件」只在 MP4 / MOV / M4V 上生效——"
                             "其余容器（MKV / AVI / WebM 等）一律按 MP4 输出并在条目上标注。"));

    // No output folder known yet.
    EXPECT_TRUE(line->isHidden());
    // With no folder known the description still says what goes there, and its tooltip keeps to
    // one line.
    EXPECT_EQ(description->text(), QStringLiteral("成品字幕与压制好的视频 → 尚未确定（还没有选文件夹）"));
    EXPECT_FALSE(description->toolTip().contains(QLatin1Char('\n')));

    // Known, not on disk yet.
    const QString folder = harness->folder.filePath(QStringLiteral("out"));
    manager().outputs().setOutputFolderURL(QUrl::fromLocalFile(folder));
    EXPECT_FALSE(line->isHidden());
    EXPECT_FALSE(open->isEnabled());
    EXPECT_EQ(open->toolTip(), QStringLiteral("还没有产出任何文件，这个文件夹尚未创建"));
    EXPECT_TRUE(change->isEnabled());
    // The folder is created before the list changes, so a look at the disk prompted by that change
    // finds it. The wait allows for the look to come later.
    ASSERT_TRUE(QDir().mkpath(folder));
    listDone(QList<BatchSubtitleItem>(manager().items()) << listed(QStringLiteral("b.mp4")));
    ASSERT_TRUE(batchtest::waitFor([&] { return open->isEnabled(); }));
    EXPECT_TRUE(open->toolTip().isEmpty());
    // Goes through the recorded reveal, so no file manager opens; the list must hold exactly this
    // one folder.
    open->click();
    EXPECT_EQ(*revealed, QList<QUrl>{QUrl::fromLocalFile(folder)});
    EXPECT_TRUE(cardsScreenshot(*widget, QStringLiteral("batch-output-card")));

    // Beside the sources: no folder line, and a second line on rescans.
    chooseIn(find<QComboBox>("batchOutputLocation"), int(BatchOutputLocation::sourceFolder));
    EXPECT_TRUE(line->isHidden());
    EXPECT_EQ(description->text(), QStringLiteral("成品字幕与压制好的视频 → 各自源视频所在目录（不建子文件夹）"));
    EXPECT_EQ(description->toolTip().split(QLatin1Char('\n')).size(), 2);
    EXPECT_TRUE(description->toolTip().split(QLatin1Char('\n')).at(1).startsWith(QStringLiteral("重新扫描时会跳过")));
    EXPECT_FALSE(everyItemDone()); // the location refreshed the stages

    // The quality refreshes nothing and its tooltip follows it.
    listDone(manager().items());
    quality->segment(2)->click();
    EXPECT_EQ(manager().style().videoQuality, BatchVideoQuality::small);
    EXPECT_TRUE(quality->toolTip().startsWith(
        QStringLiteral("按分辨率写死码率（720p 1.2M / 1080p 2.5M / 1440p 5M / 4K 8M）")));
    EXPECT_TRUE(quality->toolTip().endsWith(QStringLiteral("要按新档重出请用「重新压制选中项」。")));
    EXPECT_TRUE(everyItemDone());
    // Unlike quality, the container does refresh the stages; the items were all still done just
    // before.
    chooseIn(find<QComboBox>("batchOutputContainer"), int(BatchOutputContainer::followSource));
    EXPECT_FALSE(everyItemDone());

    // Back to the location that has a folder line, so the change button is tested where it is in
    // use.
    chooseIn(find<QComboBox>("batchOutputLocation"), int(BatchOutputLocation::subfolder));
    // Only the flag is set and no run is started, which is enough to test the locking.
    manager().runRecord().setIsRunning(true);
    for (const char *locked : {"batchOutputContainer", "batchNamingStyle", "batchOutputLocation", "batchChangeOutputFolder"})
        EXPECT_FALSE(find<QWidget>(locked)->isEnabled()) << locked;
    EXPECT_TRUE(quality->isEnabled());
    // Quality stays open during a run, and a click then still reaches the style.
    quality->segment(0)->click();
    EXPECT_EQ(manager().style().videoQuality, BatchVideoQuality::high);
    manager().runRecord().setIsRunning(false);

    // "更改输出位置…" asks for a folder through the list.
    OpenPanelResult chosen;
    chosen.urls << QUrl::fromLocalFile(harness->folder.path());
    // The scripted panel's answer is queued before the click, so that it is there when the card
    // asks.
    panel.answers << chosen;
    change->click();
    EXPECT_EQ(panel.requests.size(), 1);
    EXPECT_FALSE(manager().outputs().customOutputFolderURL().isEmpty());
}

// Covers the banner's count, its filter button and its retry, including the retry that is held
// back because a translation model isn't downloaded.
TEST_F(StyleCards, FailedBannerNarrowsTheListAndRetriesEveryFailedItem)
{
    // These clips come from the harness, unlike listed() items, so the retry at the end has
    // something it can process.
    harness->addClips({QStringLiteral("a.mp4"), QStringLiteral("b.mp4")}, BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("坏了"))));
    show<BatchFailedItemsBanner>(700, 40);
    EXPECT_EQ(find<QLabel>("batchFailedCount")->text(), QStringLiteral("2 个视频失败"));
    QList<BatchSubtitleItem> many;
    for (int i = 0; i < 12; ++i)
        many << listed(QStringLiteral("f%1.mp4").arg(i), 1920, 1080, BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("x"))));
    // Kept so that the harness's clips can be put back after the count was tried with twelve
    // made-up items.
    const QList<BatchSubtitleItem> clips = manager().items();
    manager().setItems(many);
    EXPECT_TRUE(batchtest::waitFor([&] { return find<QLabel>("batchFailedCount")->text() == QStringLiteral("12 个视频失败"); }));
    manager().setItems(clips);
    EXPECT_TRUE(batchtest::waitFor([&] { return find<QLabel>("batchFailedCount")->text() == QStringLiteral("2 个视频失败"); }));
    EXPECT_TRUE(cardsScreenshot(*widget, QStringLiteral("batch-failed-banner")));

    auto *onlyFailed = find<QPushButton>("batchShowOnlyFailed");
    auto *retry = find<QPushButton>("batchRetryAllFailed");
    // The search matches only a.mp4. It must survive the filter button, and it must not narrow the
    // retry, which later takes both clips.
    state->setSearchText(QStringLiteral("a"));
    manager().runRecord().setIsRunning(true);
    EXPECT_FALSE(retry->isEnabled());
    EXPECT_TRUE(onlyFailed->isEnabled());
    // Clicked twice to show that the button sets the filter and doesn't toggle it: the second
    // click leaves it on failed.
    onlyFailed->click();
    onlyFailed->click();
    EXPECT_EQ(state->filter(), ListFilter::failed);
    EXPECT_EQ(state->searchText(), QStringLiteral("a"));
    manager().runRecord().setIsRunning(false);

    // Missing models: the download sheet's gate, and no run.
    {
        // Lives only inside this block, so the later retry runs without the empty model
        // environment.
        ScopedModelEnvironment models; // nothing downloaded
        BatchSubtitleStyle style = manager().style();
        style.translationProviderID = TranslationProviderID::hymt2;
        manager().setStyle(style);
        retry->click();
        // Asserted rather than expected, because the next line reads through the optional.
        ASSERT_TRUE(state->pendingModelGate());
        EXPECT_TRUE(state->pendingModelGate()->models.contains(LocalModelID::hymt2));
        EXPECT_FALSE(manager().runRecord().isRunning());
        EXPECT_FALSE(state->runningTask());
        // The gate is cleared and a provider without a local model chosen, otherwise the retry
        // below would be stopped again.
        state->setPendingModelGate(std::nullopt);
        style.translationProviderID = TranslationProviderID::deepL;
        manager().setStyle(style);
    }

    // Nothing missing: the retry starts at once and mends both.
    manager().runRecord().setLastRunIncludedBurn(false);
    retry->click();
    EXPECT_FALSE(state->pendingModelGate());
    ASSERT_TRUE(state->runningTask());
    EXPECT_FALSE(retry->isEnabled());
    ASSERT_TRUE(harness->waitForEnd(state->runningTask()));
    // One recognition per clip, although the search and the filter are both still set: the retry
    // works on the failed items and not on what the list displays.
    EXPECT_EQ(harness->recognition->started, 2);
    EXPECT_TRUE(manager().failedItems().isEmpty());
    EXPECT_TRUE(retry->isEnabled());
}

// Builds the whole tab rather than a single card and checks that it contains the cards tested
// above.
TEST_F(StyleCards, ATabWithTheStandardSectionsShowsTheRealCards)
{
    harness->addClips({QStringLiteral("a.mp4")}, BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("坏了"))));
    manager().intake().setScanState(BatchIntake::ScanState::Kind::ready);
    // Set before the view exists. The fixture's state isn't passed to the view, so these choices
    // reach it through the defaults store that both use.
    state->setPanelLayout(PanelLayout::classic);
    state->setIsLayoutExpanded(true);
    state->setIsOutputExpanded(true);
    BatchSubtitleModeView::Services services;
    services.defaults = harness->defaults.get();
    // Held locally and not in the fixture's widget, so it is destroyed at the end of the test,
    // before TearDown() runs.
    auto view = std::make_unique<BatchSubtitleModeView>(manager(), services);
    view->resize(1280, 1500);
    view->show();
    for (const char *name : {"batchLayoutSection", "batchStyleLivePreview", "batchOutputSection", "batchRetryAllFailed"})
        EXPECT_NE(view->findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    // The preview is looked up anew on each try and may be null at first, so the condition
    // tolerates a card that isn't there yet.
    ASSERT_TRUE(batchtest::waitFor([&] {
        const auto *preview = view->findChild<BatchStyleLivePreview *>();
        return preview && !preview->rendered().isNull() && !manager().stylePreview().isLoadingLivePreviewFrame();
    }));
    EXPECT_TRUE(cardsScreenshot(*view, QStringLiteral("batch-tab-style-cards")));
}

// Tests the preview widget by itself, with inputs set by hand in place of a manager and a list.
TEST(BatchStyleLivePreview, RendersOnlyOnScreenAndKeepsThePictureUnderTheSpinner)
{
    BatchStyleLivePreview preview;
    auto *caption = preview.findChild<QLabel *>(QStringLiteral("batchLivePreviewCaption"));
    auto *spinner = preview.findChild<QWidget *>(QStringLiteral("batchLivePreviewSpinner"));
    EXPECT_EQ(caption->text(), QStringLiteral("正在准备预览…"));

    QImage frame(320, 180, QImage::Format_RGB32);
    frame.fill(Qt::darkGray);
    BatchLivePreviewPicture::Inputs inputs;
    // The last value says whether the cue is a sample. It is false here, so the sample note stays
    // hidden further down.
    inputs.source = BatchLivePreviewPicture::Source{VideoOrientation::landscape, QStringLiteral("a.mp4"), frame,
                                                    QStringLiteral("你好"), false};
    preview.setInputs(inputs, false);
    EXPECT_TRUE(preview.rendered().isNull()); // not on screen yet
    // No events are processed before the check, so showing the widget must draw the stored inputs
    // at once. The picture keeps the frame's 320 x 180.
    preview.show();
    ASSERT_EQ(preview.rendered().size(), QSize(320, 180));
    EXPECT_TRUE(preview.findChild<QLabel *>(QStringLiteral("batchLivePreviewSampleNote"))->isHidden());
    // Qt gives an image a new cache key when its content is altered, so an equal key later proves
    // that the picture wasn't drawn again.
    const qint64 first = preview.rendered().cacheKey();

    // A new frame is on its way: the last picture stays, the spinner turns over it.
    preview.setInputs(inputs, true);
    EXPECT_EQ(preview.rendered().cacheKey(), first); // same key: not drawn again
    EXPECT_TRUE(spinner->isVisible());
    // Inputs without a source drop the picture even while loading, and the caption takes its place
    // with the spinner still turning.
    preview.setInputs(BatchLivePreviewPicture::Inputs{}, true);
    EXPECT_TRUE(preview.rendered().isNull());
    EXPECT_FALSE(caption->isHidden());
    EXPECT_TRUE(spinner->isVisible());
}
