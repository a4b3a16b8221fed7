// The command strip's timeline fixes, appearance group and script
// conversion control, reached through the panel's tabs.
#include "FakeMediaPlayer.h"
#include "FakeTranslators.h"
#include "LoopbackHttpServer.h"
#include "ShellHarness.h"
#include "SheetTestKit.h"

#include "app/AppState.h"
#include "subtitles/document/SubtitleBurnStyle.h"
#include "subtitles/document/SubtitleState.h"
#include "translation/BatchingSubtitleTranslator.h"
#include "translation/DeepLDocumentService.h"
#include "translation/TranslationProviderInfo.h"
#include "ui/subtitles/panel/SubtitleAppearanceControls.h"
#include "ui/subtitles/commands/SubtitleCommandBar.h"
#include "ui/subtitles/commands/SubtitleCommandButton.h"
#include "ui/subtitles/commands/SubtitleCommandTab.h"
#include "ui/widgets/Dropdown.h"
#include "ui/subtitles/export/SubtitleExportOptions.h"
#include "ui/subtitles/commands/SubtitleHintPopoverButton.h"
#include "ui/subtitles/state/SubtitlePanelState.h"
#include "ui/subtitles/panel/SubtitlePanelView.h"
#include "ui/subtitles/translation/SubtitleScriptConversionControl.h"
#include "ui/widgets/SegmentedControl.h"
#include "subtitles/document/SubtitleTranslationRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using Mode = ChineseScriptConversion::Mode;
using Provider = TranslationProviderID;

// Each test gets a fresh document with two cues and a panel laid out in a real, exposed window, so
// tests can click the command strip as a user would and then read the document, the undo stack or
// the widgets. A test calls openTab first, then finds controls by object name with shown; runFix
// builds on both shown and timelineAlert.
class Sections : public ::testing::Test {
public:
    void SetUp() override
    {
        // The order matters: the panel takes the app, the document and the player when it is
        // built, so these exist first and the cues are already in place. The second cue has no
        // translation, while the first has one.
        app = harness.make();
        document.setCues({SubtitleCue::make(0.5, 2.0, u"第一句，"_qs, u"First line."_qs),
                          SubtitleCue::make(3.0, 5.0, u"第二句。"_qs)});
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        MediaItem item{QUuid::createUuid(), QUrl::fromLocalFile(QStringLiteral("/m/clip.mp4")), std::nullopt,
                       std::nullopt};
        // No owner is named here; adding the panel to the window's layout makes it a child of the
        // window, which deletes it. The panel member is a plain pointer that must not be used
        // after window.reset().
        panel = new SubtitlePanelView(*app, item, document, &player);
        column->addWidget(panel, 1);
        window->resize(980, 620);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        // Dialogs go first, while the panel they belong to still exists, and the tab is put back
        // before the window is destroyed because that needs a live command bar to click.
        sheettest::rejectOpenDialogs();
        // The strip's tab is an application-wide setting: leave it as found.
        if (panel->commandBar()->category() != SubtitleCommandCategory::edit)
            QTest::mouseClick(panel->commandBar()->tab(SubtitleCommandCategory::edit), Qt::LeftButton);
        // Destroys the panel while the document, the player and the app it was built on are still
        // alive.
        window.reset();
    }

    // Must run before shown looks up a control of that tab. The ASSERT lines here return from this
    // helper and not from the calling test, so a test that fails here carries on; that is why
    // callers still check their control pointers for null.
    void openTab(SubtitleCommandCategory category)
    {
        // An open tab of the right category is not clicked again. A click is sent when the
        // category differs or the strip is collapsed, and the two checks that follow confirm it
        // led to the wanted, expanded tab.
        if (panel->commandBar()->category() != category || panel->commandBar()->isCollapsed())
            QTest::mouseClick(panel->commandBar()->tab(category), Qt::LeftButton);
        ASSERT_EQ(panel->commandBar()->category(), category);
        ASSERT_FALSE(panel->commandBar()->isCollapsed());
        // The group is made on the next turn of the event loop.
        ASSERT_TRUE(sheettest::waitFor([&] {
            QWidget *group = panel->commandBar()->group();
            return group && group->isVisibleTo(panel);
        }));
    }
    // Several widgets may share an object name, or stay around while hidden, so the first one that
    // is visible relative to the panel wins. Returns null when none is, which a caller has to
    // check before using the result.
    template <typename T> T *shown(const char *name) const
    {
        for (T *candidate : panel->findChildren<T *>(QString::fromLatin1(name)))
            if (candidate->isVisibleTo(panel))
                return candidate;
        return nullptr;
    }
    // Looks among the panel's own children, so the alert has to be parented to the panel to be
    // found. A closed box that has not yet been deleted is passed over because it is no longer
    // visible.
    QMessageBox *timelineAlert() const
    {
        for (QMessageBox *box : panel->findChildren<QMessageBox *>(QStringLiteral("subtitleTimelineFixAlert")))
            if (box->isVisible())
                return box;
        return nullptr;
    }
    // Clicks a timeline fix and returns the alert's report, the alert closed.
    QString runFix(const char *button)
    {
        auto *fix = shown<SubtitleCommandButton>(button);
        // The two failure results are readable texts in angle brackets that match no expected
        // report, so a missing button or alert shows up in the caller's comparison instead of as a
        // crash on a null pointer.
        if (!fix)
            return QStringLiteral("<no button>");
        QTest::mouseClick(fix, Qt::LeftButton);
        if (!sheettest::waitFor([&] { return timelineAlert() != nullptr; }))
            return QStringLiteral("<no alert>");
        QMessageBox *box = timelineAlert();
        // The text is copied out before the click, since the box may be gone once its button has
        // closed it.
        const QString report = box->informativeText();
        QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
        // Waits for both the panel's message and the box to be gone. Without this, the next fix in
        // a loop could find the old alert and return the previous report.
        sheettest::waitFor([&] { return !panel->panelState().timelineFixMessage() && !timelineAlert(); });
        return report;
    }

    // Members are destroyed in reverse order, so window, declared after everything the panel
    // refers to, goes before them even if TearDown did not reset it.
    shelltest::ModelHarness harness;
    std::unique_ptr<AppState> app;
    SubtitleState document;
    FakeMediaPlayer player;
    std::unique_ptr<QWidget> window;
    SubtitlePanelView *panel = nullptr;
};

// Builds cues from start and end pairs in seconds, in the order given and without sorting. The
// text is numbered from the size before the append, so the first cue is 句1 and the second 句2.
QList<SubtitleCue> cuesAt(const QList<std::pair<double, double>> &times)
{
    QList<SubtitleCue> cues;
    for (const auto &[start, end] : times)
        cues.append(SubtitleCue::make(start, end, QStringLiteral("句%1").arg(cues.size() + 1)));
    return cues;
}

// Collects the end times alone, in cue order. Comparing two such lists shows whether a fix moved
// an end; it says nothing about starts or texts.
QList<double> ends(const SubtitleState &document)
{
    QList<double> list;
    for (const SubtitleCue &cue : document.cues())
        list.append(cue.end);
    return list;
}

} // namespace

// --- timeline fixes --------------------------------------------------------------------

TEST_F(Sections, EveryTimelineFixReportsWhatItDidAsOneUndoStep)
{
    struct Case {
        const char *name;
        const char *button;
        QList<std::pair<double, double>> times;
        QString report;
        QList<double> endsAfter; // empty: nothing moved, no undo step
    };
    // An overlapping cue is cut back to the start of the next one: 0–2.5 before a cue at 2 ends at
    // 2. Where both start together, as with 6–9 and 6–7, the cut would leave no length, so the cue
    // is kept and counted as unfixable. Three cues at 0–2 count as two such lines, because the
    // last has no successor. With the 80 ms gap, a next start of 2 gives 2 − 0.08 = 1.92, while
    // 1.05 − 0.08 = 0.97 would fall before the start at 1.0.
    const QList<Case> cases{
        {"three fixed, one pair starting together", "subtitleRemoveOverlaps",
         {{0, 2.5}, {2, 4.5}, {4, 6.5}, {6, 9}, {6, 7}},
         u"已调整 3 行；另有 1 行重叠太多，无法自动调整，请手动修改。"_qs,
         {2, 4, 6, 9, 7}},
        {"three fixed", "subtitleRemoveOverlaps", {{0, 2.5}, {2, 4.5}, {4, 6.5}, {6, 8}},
         u"已调整 3 行的结束时间。改错了按 Ctrl+Z 撤销。"_qs, {2, 4, 6, 8}},
        {"nothing movable", "subtitleRemoveOverlaps", {{0, 2}, {0, 2}, {0, 2}},
         u"有 2 行重叠太多，无法自动调整，请手动修改。"_qs, {}},
        {"nothing overlaps", "subtitleRemoveOverlaps", {{0, 1}, {2, 3}}, u"没有重叠的字幕，无需调整。"_qs, {}},
        {"a single cue", "subtitleMinimumGap", {{0, 5}}, u"没有重叠的字幕，无需调整。"_qs, {}},
        // The gap would end the first cue before it starts: left alone.
        {"the next cue 0.05 s after the start", "subtitleMinimumGap", {{1.0, 2.0}, {1.05, 3.0}},
         u"有 1 行重叠太多，无法自动调整，请手动修改。"_qs, {}},
        {"80 ms apart", "subtitleMinimumGap", {{0, 2}, {2, 3}},
         u"已调整 1 行的结束时间。改错了按 Ctrl+Z 撤销。"_qs, {1.92, 3}},
    };
    openTab(SubtitleCommandCategory::timeline);
    auto *minimumGap = shown<SubtitleCommandButton>("subtitleMinimumGap");
    ASSERT_NE(minimumGap, nullptr);
    EXPECT_EQ(minimumGap->text(), u"最小行间隔（80 毫秒）"_qs);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        document.setCues(cuesAt(c.times));
        const QList<double> before = ends(document);
        // QUndoStack still counts a command after it has been undone, so the previous case would
        // leave a count of one behind. Clearing here, after the cues are set, makes the later
        // count stand for this fix alone.
        document.undoManager()->clear();
        EXPECT_EQ(runFix(c.button), c.report);
        // With no expected ends, the fix must leave the stack untouched as well as the times; an
        // empty step would make the user press undo once for nothing.
        if (c.endsAfter.isEmpty()) {
            EXPECT_EQ(document.undoManager()->count(), 0);
            EXPECT_EQ(ends(document), before);
            continue;
        }
        // Stops the test on a size mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(ends(document).size(), c.endsAfter.size());
        // A tolerance is needed since 2 − 0.08 in binary floating point need not equal the literal
        // 1.92.
        for (qsizetype i = 0; i < c.endsAfter.size(); ++i)
            EXPECT_NEAR(ends(document)[i], c.endsAfter[i], 1e-9) << i;
        ASSERT_EQ(document.undoManager()->count(), 1);
        EXPECT_EQ(document.undoManager()->undoText(),
                  QString::fromUtf8(std::string_view(c.button) == "subtitleMinimumGap" ? "最小行间隔" : "消除重叠"));
        // One undo has to bring back all the moved lines together. The comparison is exact here,
        // so the old ends must be restored as they were and not recalculated.
        document.undoManager()->undo();
        EXPECT_EQ(ends(document), before);
    }
}

// --- appearance ----------------------------------------------------------------------------

TEST(SubtitleAppearanceValues, PositionAndSizeTexts)
{
    struct Case {
        double position;
        QString text;
    };
    // Percentages are cut off, not rounded: 0.029 reads 2% and 0.045 reads 4%. A plain cast of
    // position * 100 is not enough, though, because 0.29 * 100 comes out just under 29 and 0.57 *
    // 100 just under 57 as doubles, which would show 28% and 56%.
    const QList<Case> cases{{0.5, u"离底边 50%"_qs},  {0.02, u"离底边 2%"_qs},  {0.029, u"离底边 2%"_qs},
                            {0.29, u"离底边 29%"_qs}, {0.045, u"离底边 4%"_qs}, {0.57, u"离底边 57%"_qs}};
    for (const Case &c : cases)
        EXPECT_EQ(SubtitleAppearanceControls::positionValueText(c.position), c.text) << c.position;
    // Font sizes are cut off too, so 12.7 reads 12 and not 13.
    EXPECT_EQ(SubtitleAppearanceControls::fontSizeValueText(12.7), u"12"_qs);
    EXPECT_EQ(SubtitleAppearanceControls::fontSizeValueText(60), u"60"_qs);
}

// Checks both directions for the appearance controls: a user's change reaches the document, and a
// document change reaches the control without being written back in the slider's coarser steps.
TEST_F(Sections, TheAppearanceGroupWritesTheDocumentOnlyWithNewValues)
{
    openTab(SubtitleCommandCategory::appearance);
    auto *display = shown<SegmentedControl>("subtitleDisplayMode");
    auto *trailing = shown<QCheckBox>("subtitleHideTrailingPunctuation");
    auto *all = shown<QCheckBox>("subtitleHideAllPunctuation");
    auto *position = shown<QSlider>("subtitlePositionSlider");
    auto *size = shown<QSlider>("subtitleFontSizeSlider");
    ASSERT_TRUE(display && trailing && all && position && size);

    // Display mode both ways.
    QTest::mouseClick(display->segments()[3], Qt::LeftButton);
    EXPECT_EQ(document.bilingualDisplayMode(), BilingualDisplayMode::translatedOnly);
    // The reverse direction: the value is set on the document, and the control has to follow at
    // once, as no event loop turn lies between the two lines.
    document.setBilingualDisplayMode(BilingualDisplayMode::originalOnly);
    EXPECT_EQ(display->selection().toInt(), static_cast<int>(BilingualDisplayMode::originalOnly));

    // Hiding all punctuation dims the trailing switch and keeps its value.
    trailing->click();
    EXPECT_TRUE(document.burnStyle().hideTrailingPunctuation());
    all->click();
    EXPECT_TRUE(document.burnStyle().hideAllPunctuation());
    EXPECT_FALSE(trailing->isEnabled());
    EXPECT_TRUE(trailing->isChecked());
    // The same effect object is read again after the switch is enabled, so the control has to keep
    // the effect and change its opacity from 0.45 to 1.0, not remove or replace it.
    auto *dim = qobject_cast<QGraphicsOpacityEffect *>(trailing->graphicsEffect());
    ASSERT_NE(dim, nullptr);
    EXPECT_DOUBLE_EQ(dim->opacity(), 0.45);
    EXPECT_TRUE(sheettest::screenshot(*panel, QStringLiteral("subtitle-panel-appearance-all-punctuation")));
    // A disabled check box ignores the mouse, so the stored trailing setting must survive this
    // click and be there again when hiding all punctuation is turned off.
    QTest::mouseClick(trailing, Qt::LeftButton);
    EXPECT_TRUE(document.burnStyle().hideTrailingPunctuation());
    all->click();
    EXPECT_TRUE(trailing->isEnabled());
    EXPECT_TRUE(trailing->isChecked());
    EXPECT_DOUBLE_EQ(dim->opacity(), 1.0);

    // A finer position than the slider's step survives the slider being set
    // to the step it shows.
    document.burnStyle().setVerticalPosition(0.0453);
    // The slider counts thousandths: 0.0453 becomes 45.3 and shows as 45. Writing that step back
    // would store 0.045 and lose the finer value, so the spy below must see no change signal.
    EXPECT_EQ(position->value(), 45);
    EXPECT_EQ(sheettest::labelText(*panel, "subtitlePositionValue"), u"离底边 4%"_qs);
    QSignalSpy moved(&document.burnStyle(), &SubtitleBurnStyle::verticalPositionChanged);
    position->setValue(45);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_DOUBLE_EQ(document.burnStyle().verticalPosition(), 0.0453);
    position->setValue(290);
    EXPECT_DOUBLE_EQ(document.burnStyle().verticalPosition(), 0.29);
    EXPECT_EQ(sheettest::labelText(*panel, "subtitlePositionValue"), u"离底边 29%"_qs);
    // QSlider clamps to its maximum, so asking for 100 steps too many lands on 0.5, the upper
    // limit. The minimum of 20 steps matches a position of 0.02.
    position->setValue(position->maximum() + 100);
    EXPECT_DOUBLE_EQ(document.burnStyle().verticalPosition(), 0.5);
    EXPECT_EQ(position->minimum(), 20);

    QSignalSpy resized(&document.burnStyle(), &SubtitleBurnStyle::fontSizeChanged);
    // This slider counts tenths, so 127 is a size of 12.7 and the range 120 to 600 runs from 12 to
    // 60. Rounding instead of truncating gives the step already shown, which makes this a set
    // without a change.
    size->setValue(int(std::lround(document.burnStyle().fontSize() * 10)));
    EXPECT_EQ(resized.count(), 0);
    size->setValue(127);
    EXPECT_DOUBLE_EQ(document.burnStyle().fontSize(), 12.7);
    EXPECT_EQ(sheettest::labelText(*panel, "subtitleFontSizeValue"), u"12"_qs);
    EXPECT_EQ(size->minimum(), 120);
    EXPECT_EQ(size->maximum(), 600);
}

// --- script conversion -----------------------------------------------------------------------

TEST(SubtitleScriptConversion, TheControlShowsOnlyForChineseAndWarnsWhereWordingCannotChange)
{
    struct Case {
        const char *name;
        QString target;
        Mode mode;
        Provider provider;
        bool present;
        bool warning;
    };
    // The control is present when the target is Traditional or Simplified Chinese; English, free
    // text and no target hide it. The warning needs both the idiomatic mode and a provider that
    // cannot reword, here DeepL or Youdao. The glyph mode with DeepL gives none, since no
    // rewording is asked for.
    const QList<Case> cases{
        {"English", u"English"_qs, Mode::idiomatic, Provider::deepL, false, false},
        {"free text", u"Klingon"_qs, Mode::idiomatic, Provider::deepL, false, false},
        {"no target", QString(), Mode::glyphOnly, Provider::openAI, false, false},
        {"Traditional, idiomatic, DeepL", u"繁體中文"_qs, Mode::idiomatic, Provider::deepL, true, true},
        {"Simplified, idiomatic, Youdao", u"简体中文"_qs, Mode::idiomatic, Provider::youdao, true, true},
        {"Traditional, idiomatic, Baidu", u"繁體中文"_qs, Mode::idiomatic, Provider::baidu, true, false},
        {"Traditional, idiomatic, Hy-MT2", u"繁體中文"_qs, Mode::idiomatic, Provider::hymt2, true, false},
        {"Traditional, glyphs, DeepL", u"繁體中文"_qs, Mode::glyphOnly, Provider::deepL, true, false},
    };
    const SubtitleLayoutMetrics metrics = subtitlelayoutdensity::metrics(SubtitleLayoutDensity::compact);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new document per case keeps settings from leaking into the next. It is declared before
        // the holder, so the control, a child of the holder, is destroyed before the translation
        // run it refers to.
        SubtitleState document;
        document.translationRun().setTargetLanguageName(c.target);
        document.translationRun().setChineseScriptMode(c.mode);
        document.translationRun().setSelectedProvider(c.provider);
        QWidget holder;
        auto *control = new SubtitleScriptConversionControl(document.translationRun(), metrics, &holder);
        // The holder is never shown, so plain isVisible would be false in every case; isVisibleTo
        // asks whether the control would appear along with its holder.
        EXPECT_EQ(control->isVisibleTo(&holder), c.present);
        EXPECT_EQ(control->dropdown() != nullptr, c.present);
        // An absent control has no dropdown, so the checks below would dereference null.
        if (!c.present)
            continue;
        EXPECT_EQ(control->dropdown()->text(), ChineseScriptConversion::title(c.mode));
        EXPECT_EQ(control->dropdown()->toolTip(),
                  u"简繁转换档位："_qs + ChineseScriptConversion::helpText(c.mode));
        EXPECT_EQ(control->hint()->isWarning(), c.warning);
        EXPECT_EQ(control->hint()->accessibleName(), u"简繁转换说明"_qs);
        EXPECT_EQ(control->hint()->text(),
                  c.warning ? u"「"_qs + TranslationProviderInfo::info(c.provider).displayName
                                  + u"」无法改写惯用语，这一档只会转换字形。要连用词一起改成台湾说法，请换用 Hy-MT2。"_qs
                            : ChineseScriptConversion::helpText(c.mode));
    }
}

// Changes the document while the tab is open and expects the control to appear, warn, stop warning
// and disappear accordingly, without the tab being opened again.
TEST_F(Sections, TheScriptControlFollowsTheDocumentInTheTranslationGroup)
{
    document.translationRun().setTargetLanguageName(u"English"_qs);
    document.translationRun().setSelectedProvider(Provider::deepL);
    openTab(SubtitleCommandCategory::translation);
    // Uses findChild and not shown because the control is expected to exist while hidden, and
    // shown would return null for it.
    auto *control = panel->findChild<SubtitleScriptConversionControl *>(QStringLiteral("subtitleScriptConversion"));
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->isVisibleTo(panel));
    EXPECT_EQ(control->width() * control->isVisibleTo(panel), 0);

    document.translationRun().setTargetLanguageName(u"繁體中文"_qs);
    ASSERT_TRUE(control->isVisibleTo(panel));
    Dropdown *dropdown = control->dropdown();
    ASSERT_NE(dropdown, nullptr);
    // Fills the menu without opening it, so its actions can be read and triggered directly. The
    // current mode carries a check mark and the other is indented by two spaces, so the first
    // entry also proves that the document starts in the glyph mode.
    dropdown->rebuildMenu();
    const QList<QAction *> entries = dropdown->menu()->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), u"✓ 只转字形"_qs);
    EXPECT_EQ(entries[1]->text(), u"  "_qs + ChineseScriptConversion::title(Mode::idiomatic));
    entries[1]->trigger();
    EXPECT_EQ(document.translationRun().chineseScriptMode(), Mode::idiomatic);
    // The hint is fetched again on each try and checked for null, so the wait does not depend on
    // it existing at the moment the mode changes.
    ASSERT_TRUE(sheettest::waitFor([&] { return control->hint() && control->hint()->isWarning(); }));
    EXPECT_EQ(control->dropdown()->text(), ChineseScriptConversion::title(Mode::idiomatic));
    // Lets pending layout and paint events run so that the screenshot shows the warning state.
    QApplication::processEvents();
    EXPECT_TRUE(sheettest::screenshot(*panel, QStringLiteral("subtitle-panel-script-warning")));
    QTest::mouseClick(control->hint(), Qt::LeftButton);
    ASSERT_TRUE(sheettest::waitFor([&] { return control->hint()->isPresented(); }));
    auto *popoverText = control->hint()->popover()->findChild<QLabel *>(QStringLiteral("hintPopoverText"));
    ASSERT_NE(popoverText, nullptr);
    EXPECT_TRUE(popoverText->text().startsWith(u"「DeepL」无法改写惯用语"_qs));
    EXPECT_TRUE(sheettest::screenshot(*control->hint()->popover(), QStringLiteral("subtitle-panel-script-warning-popover")));
    control->hint()->popover()->close();

    // Switching to a provider that can reword must clear the warning while the mode stays
    // idiomatic; the change of target then hides the whole control.
    document.translationRun().setSelectedProvider(Provider::hymt2);
    EXPECT_FALSE(control->hint()->isWarning());
    document.translationRun().setTargetLanguageName(u"English"_qs);
    EXPECT_FALSE(control->isVisibleTo(panel));
}

// A translation into the other Chinese script with "只转字形" is done on this
// computer: the provider behind the real translators, on 127.0.0.1, is
// never asked, and a missing key does not matter. The same provider is
// asked once the idiomatic mode hands the wording to it.
TEST(SubtitleScriptConversion, GlyphsOnlyNeverReachesTheProvider)
{
    testsupport::LoopbackHttpServer server;
    ASSERT_TRUE(server.isListening());
    shelltest::ModelHarness harness;
    std::unique_ptr<AppState> app = harness.make();
    const QStringList simplified{u"这是一个简体中文的句子"_qs, u"我们说话没有问题"_qs, u"软件和文件"_qs};
    // Both rounds share one server, so its request count has to be zero at the start of each. The
    // credential store and the document are made anew.
    for (const bool withKey : {true, false}) {
        SCOPED_TRACE(withKey ? "a key is stored" : "no key");
        auto credentials = std::make_shared<fakes::CredentialStore>();
        if (withKey)
            credentials->records.insert(Provider::customOpenAICompatible,
                                        {u"sk-loopback"_qs, {}, server.url(u"/v1/"_qs), u"m"_qs});
        SubtitleState document(std::make_shared<BatchingSubtitleTranslator>(),
                               std::make_shared<DeepLDocumentService>(), credentials);
        QList<SubtitleCue> cues;
        for (qsizetype i = 0; i < simplified.size(); ++i)
            cues.append(SubtitleCue::make(double(i), i + 0.8, simplified[i]));
        document.setCues(cues);
        document.translationRun().setSelectedProvider(Provider::customOpenAICompatible);
        document.translationRun().setTargetLanguageName(u"繁體中文"_qs);
        // Starts in the idiomatic mode so that picking the glyph entry below is a real change and
        // the later check cannot pass on a value that was already there.
        document.translationRun().setChineseScriptMode(Mode::idiomatic);

        // The choice is made where the user makes it.
        SubtitlePanelView panel(*app, MediaItem::make(QUrl::fromLocalFile(u"/m/clip.mp4"_qs)), document, nullptr);
        panel.resize(900, 500);
        panel.show();
        if (panel.commandBar()->category() != SubtitleCommandCategory::translation)
            QTest::mouseClick(panel.commandBar()->tab(SubtitleCommandCategory::translation), Qt::LeftButton);
        SubtitleScriptConversionControl *control = nullptr;
        ASSERT_TRUE(sheettest::waitFor([&] {
            control = panel.findChild<SubtitleScriptConversionControl *>();
            return control && control->isVisible() && control->dropdown();
        }));
        control->dropdown()->rebuildMenu();
        control->dropdown()->menu()->actions().at(0)->trigger();
        ASSERT_EQ(document.translationRun().chineseScriptMode(), Mode::glyphOnly);

        // The panel reads the stored key for its fields; the run reads nothing.
        const int loadsBefore = credentials->loads;
        auto *translateAll = panel.findChild<QAbstractButton *>(QStringLiteral("subtitleTranslateAll"));
        ASSERT_NE(translateAll, nullptr);
        QTest::mouseClick(translateAll, Qt::LeftButton);
        // Finished means that each cue has a translated text; an optional without a value marks a
        // line still to be done.
        ASSERT_TRUE(sheettest::waitFor([&] {
            for (const SubtitleCue &cue : document.cues())
                if (!cue.translatedText)
                    return false;
            return true;
        }));
        for (const SubtitleCue &cue : document.cues())
            EXPECT_EQ(cue.translatedText,
                      ChineseScriptConversion::convert(cue.text, ChineseScriptConversion::Direction::toTraditional));
        // The loop above compares against the converter itself and would not notice a fault in it,
        // so one line is held to a fixed text. 软件 becomes 軟件, the same word in other glyphs.
        EXPECT_EQ(document.cues()[2].translatedText, std::optional<QString>(u"軟件和文件"_qs));
        EXPECT_EQ(document.translationRun().translationErrorMessage(), std::nullopt);
        EXPECT_EQ(credentials->loads, loadsBefore);
        EXPECT_EQ(server.requestCount(), 0);

        // The counterpart to the zero count: the same provider setup does reach the server in the
        // idiomatic mode, which shows that the silence before came from the mode and not from a
        // wrong address. It needs the stored key, so the second round skips it.
        if (withKey) {
            document.translationRun().setChineseScriptMode(Mode::idiomatic);
            bool done = false;
            document.translationRun().translate([&] { done = true; });
            EXPECT_TRUE(server.waitForRequests(1));
            ASSERT_TRUE(sheettest::waitFor([&] { return done; }));
            // Resets the count for the second round, which again expects no request at all.
            server.clearRequests();
        }
        // This test does not use the fixture, so it has to put the application-wide tab back
        // itself, while the panel still exists.
        QTest::mouseClick(panel.commandBar()->tab(SubtitleCommandCategory::edit), Qt::LeftButton);
    }
}

// --- export option values ---------------------------------------------------------------------

TEST(SubtitleExportOptionValues, CustomBitratesAreWholePositiveIntegers)
{
    using BitrateMode = SubtitlePanelState::BitrateMode;
    const auto fallback = SubtitleExportBitrateOption::encoderDefault();
    // A leading plus is accepted, but spaces, grouping commas, decimals, full-width digits and a
    // bare sign are not. The largest signed 64-bit value, 9223372036854775807, still passes; one
    // more does not fit and falls back to the encoder default instead of wrapping around.
    const QList<std::pair<QString, SubtitleExportBitrateOption>> cases{
        {u"2500"_qs, SubtitleExportBitrateOption::custom(2500)},
        {u"+800"_qs, SubtitleExportBitrateOption::custom(800)},
        {u"9223372036854775807"_qs, SubtitleExportBitrateOption::custom(9223372036854775807LL)},
        {u"0"_qs, fallback},
        {u"-5"_qs, fallback},
        {u"1,500"_qs, fallback},
        {u"1.5"_qs, fallback},
        {u" 800"_qs, fallback},
        {u"800 "_qs, fallback},
        {QString(), fallback},
        {u"+"_qs, fallback},
        {u"-"_qs, fallback},
        {u"２５００"_qs, fallback},
        {u"9223372036854775808"_qs, fallback},
        {u"-9223372036854775808"_qs, fallback},
        {u"abc"_qs, fallback},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(SubtitleExportOptions::bitrateOption(BitrateMode::custom, text), expected) << text.toStdString();
    // The text counts only for the custom mode.
    EXPECT_EQ(SubtitleExportOptions::bitrateOption(BitrateMode::encoderDefault, u"2500"_qs), fallback);
    EXPECT_EQ(SubtitleExportOptions::bitrateOption(BitrateMode::original, u"2500"_qs),
              SubtitleExportBitrateOption::original());
}

// A refusal is the message shown for a number out of range, and no value means there is nothing to
// object to. This differs from bitrateOption, which turns unusable text into the encoder default
// without a message.
TEST(SubtitleExportOptionValues, CustomBitratesOutsideWhatTheEncoderTakesAreRefused)
{
    using BitrateMode = SubtitlePanelState::BitrateMode;
    const QString video = u"视频码率要在 200 到 800000 kbps 之间"_qs;
    const QString audio = u"音频码率要在 64 到 320 kbps 之间"_qs;
    struct Case {
        bool video;
        QString text;
        std::optional<QString> refusal;
    };
    // Both limits are inclusive: 200 and 800000 pass for video, 199 and 800001 do not.
    // 9300000000000000 fits in 64 bits, but a thousand times that would not, so the range has to
    // be checked before any such scaling. A number too long for 64 bits must be refused as too
    // large and not be taken for text that is no number.
    const QList<Case> cases{
        {true, u"200"_qs, std::nullopt},
        {true, u"800000"_qs, std::nullopt},
        {true, u"+2500"_qs, std::nullopt},
        {true, u"199"_qs, video},
        {true, u"800001"_qs, video},
        {true, u"9300000000000000"_qs, video},
        {true, u"9223372036854775807"_qs, video},
        {true, u"9223372036854775808"_qs, video}, // beyond 64 bits: still a number typed
        {true, u"+99999999999999999999999"_qs, video},
        {false, u"64"_qs, std::nullopt},
        {false, u"320"_qs, std::nullopt},
        {false, u"63"_qs, audio},
        {false, u"321"_qs, audio},
        // What is no positive number leaves the choice to the encoder.
        {true, u"0"_qs, std::nullopt},
        {true, u"-5"_qs, std::nullopt},
        {true, u"abc"_qs, std::nullopt},
        {true, u"+"_qs, std::nullopt},
        {true, QString(), std::nullopt},
        {true, u"1.5"_qs, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SubtitleExportOptions::bitrateRefusal(c.video, BitrateMode::custom, c.text), c.refusal)
            << c.text.toStdString();
    // A rate of 1 is out of range for both video and audio, so these two lines show that leftover
    // text in the field cannot block an export in another mode.
    EXPECT_EQ(SubtitleExportOptions::bitrateRefusal(true, BitrateMode::original, u"1"_qs), std::nullopt);
    EXPECT_EQ(SubtitleExportOptions::bitrateRefusal(false, BitrateMode::encoderDefault, u"1"_qs), std::nullopt);
}

// Keeping the original resolution yields no height instead of zero, so a caller has to test for a
// value before scaling; the fixed choices give their line count as a double.
TEST(SubtitleExportOptionValues, ResolutionsGiveTheirHeights)
{
    using Resolution = SubtitlePanelState::ExportResolution;
    EXPECT_EQ(SubtitleExportOptions::targetHeight(Resolution::original), std::nullopt);
    EXPECT_EQ(SubtitleExportOptions::targetHeight(Resolution::p1080), std::optional<double>(1080));
    EXPECT_EQ(SubtitleExportOptions::targetHeight(Resolution::p720), std::optional<double>(720));
    EXPECT_EQ(SubtitleExportOptions::targetHeight(Resolution::p480), std::optional<double>(480));
}
