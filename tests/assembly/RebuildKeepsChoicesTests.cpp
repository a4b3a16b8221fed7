// The window is built anew for a change of interface language or theme;
// whatever the user chose in a view before that must still be chosen after
// it, whatever widgets show it.
#include "LaunchedApplication.h"
#include "RecordingDesktopServices.h"
#include "TestSupport.h"

#include "app/AppState.h"
#include "app/LaunchRequest.h"
#include "assembly/ApplicationViews.h"
#include "batch/intake/BatchIntake.h"
#include "batch/list/BatchSubtitleManager.h"
#include "convert/ConvertSettingsModel.h"
#include "services/AppLanguage.h"
#include "services/SettingsStore.h"
#include "ui/convert/panel/ConvertModeView.h"
#include "ui/shell/KlemvoApp.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/RootView.h"
#include "ui/shell/WindowScenes.h"
#include "ui/subtitles/panel/SubtitlePanelView.h"
#include "ui/subtitles/state/SubtitlePanelState.h"
#include "ui/widgets/SegmentedControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnection>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using assemblytest::waitFor;

using assemblytest::settle;

using assemblytest::shown;

// The application as main() puts it together, on no session bus, with one
// short clip imported.
class RebuildKeepsChoices : public ::testing::Test {
protected:
    // A skip or a failed ASSERT ends SetUp() early but gtest still runs TearDown(), which
    // therefore has to cope with an application that was never launched.
    void SetUp() override
    {
        if (!testsupport::haveFFmpeg())
            GTEST_SKIP() << "ffmpeg is not installed";
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        const QString clip = media.filePath(QStringLiteral("talk.mp4"));
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25", "-f", "lavfi", "-i",
                                       "sine=frequency=440:sample_rate=48000", "-t", "4", "-c:v", "libx264",
                                       "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip});
        app = assemblytest::launchedApplication();
        ASSERT_TRUE(waitFor([&] { return app->mainWindow() && app->mainWindow()->isVisible(); }));
        // The starting theme and language must differ from the English and dark that
        // rebuildAndCheck() switches to, or those two calls would ask for no change and the checks
        // would prove nothing.
        state().setTheme(ThemeKind::softGray);
        state().setAppLanguage(AppLanguage(AppLanguage::zhHans));
        state().importURLs({QUrl::fromLocalFile(clip)});
        // Both the item and its metadata are waited for, because the later steps work on a clip
        // whose details are known. The isEmpty() test has to come first, as first() must not be
        // called on an empty list.
        ASSERT_TRUE(waitFor([&] {
            return !state().items().isEmpty() && state().items().first().metadata.has_value();
        }));
        state().setSelectedID(state().items().first().id);
        window().resize(MainWindow::defaultWidth, MainWindow::defaultHeight);
        settle();
    }

    void TearDown() override
    {
        // A sheet left open by a test that stopped halfway is dismissed here, before the
        // application is told to quit.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
                dialog->reject();
        // app is null when SetUp() stopped before the launch. Otherwise quit() runs while the
        // object still exists, and the closing settle() comes after it is destroyed.
        if (app)
            app->quit();
        app.reset();
        settle();
    }

    AppState &state() { return *app->appState(); }
    QWidget &window() { return *app->mainWindow(); }

    // Leaves the home page, enters the mode and settles, so that a widget lookup right after the
    // call meets the mode's own page.
    void enter(AppState::Mode mode)
    {
        state().setShowingHome(false);
        state().enterMode(mode);
        settle();
    }

    // The two changes that make the window anew, each followed by `check`.
    void rebuildAndCheck(const std::function<void(const char *after)> &check)
    {
        // The count is taken before the first change so that the ASSERT below can tell a new build
        // from the old one. Without it, a language change that rebuilt nothing would let every
        // check pass on the untouched widgets. A failed ASSERT, here or inside check, returns from
        // that function alone, and the test's later lines still run.
        const int builds = app->mainWindow()->rootView()->buildCount();
        state().setAppLanguage(AppLanguage(AppLanguage::en));
        settle();
        ASSERT_GT(app->mainWindow()->rootView()->buildCount(), builds) << "the language change rebuilt nothing";
        check("the language change");
        state().setTheme(ThemeKind::dark);
        settle();
        // This second round runs on top of the first: the interface is already English, so the
        // choices have to survive two changes in a row.
        check("the theme change");
    }

    // Declared before app and so destroyed after it, which keeps the clip on disk for as long as
    // the application exists.
    QTemporaryDir media;
    std::unique_ptr<KlemvoApp> app;
};

// Makes its choices mostly through the widgets, as a user would, then compares both the settings
// model and the newly looked-up widgets after each change, since either could lose a choice while
// the other keeps it.
TEST_F(RebuildKeepsChoices, TheConvertPageKeepsItsTrimContainerAndDetail)
{
    enter(AppState::Mode::convert);
    // Looked up at each call, because a rebuild may replace the page and a pointer kept from
    // before would then dangle. The cast gives null when another kind of view is in the workspace.
    auto page = [&] { return qobject_cast<ConvertModeView *>(app->mainWindow()->rootView()->modeWorkspace()); };
    ASSERT_TRUE(page() && page()->settingsModel());
    page()->settingsModel()->setMode(ConvertProcessingMode::remux);
    settle();

    auto *container = shown<QComboBox>(window(), "remuxContainerPicker");
    ASSERT_TRUE(container);
    // findData() returns -1 when no entry carries the value, which the next line turns into a
    // failure.
    const int mkv = container->findData(QStringLiteral("mkv"));
    ASSERT_GE(mkv, 0);
    container->setCurrentIndex(mkv);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex(), so
    // the signal is sent by hand to act out that choice.
    Q_EMIT container->activated(mkv);
    settle();
    auto *trim = shown<QCheckBox>(window(), "trimSwitch");
    ASSERT_TRUE(trim);
    // A click without a position goes to the widget's centre, which in a stretched check box can
    // lie beyond the label and toggle nothing. Eight pixels from the left edge, at half height, is
    // meant for the box itself.
    QTest::mouseClick(trim, Qt::LeftButton, {}, QPoint(8, trim->height() / 2));
    settle();
    for (const auto &[name, text] : {std::pair{"trimStartField", "00:00:01.000"}, std::pair{"trimEndField", "00:00:03.000"}}) {
        auto *field = shown<QLineEdit>(window(), name);
        ASSERT_TRUE(field) << name;
        // Selecting the old text first makes the typed time replace it. Keys are sent instead of
        // calling setText(), which does not emit textEdited.
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(text));
    }
    settle();
    auto *detail = shown<QAbstractButton>(window(), "mediaInfoToggle");
    ASSERT_TRUE(detail);
    QTest::mouseClick(detail, Qt::LeftButton);
    settle();
    ASSERT_TRUE(page()->settingsModel()->trimEnabled());
    ASSERT_EQ(page()->settingsModel()->trimStartText(), QStringLiteral("00:00:01.000"));
    // Whether the click opened or closed the details depends on how they stood before, so the
    // outcome is recorded, not assumed. If the click closed them, the check below requires them to
    // stay closed.
    const bool detailedAfterClick = shown<QWidget>(window(), "mediaInfoDetails") != nullptr;

    rebuildAndCheck([&](const char *after) {
        SCOPED_TRACE(after);
        ASSERT_TRUE(page() && page()->settingsModel());
        const ConvertSettingsModel &model = *page()->settingsModel();
        EXPECT_EQ(model.mode(), ConvertProcessingMode::remux);
        EXPECT_EQ(model.container(), QStringLiteral("mkv"));
        EXPECT_TRUE(model.trimEnabled());
        EXPECT_EQ(model.trimStartText(), QStringLiteral("00:00:01.000"));
        EXPECT_EQ(model.trimEndText(), QStringLiteral("00:00:03.000"));
        auto *switchShown = shown<QCheckBox>(window(), "trimSwitch");
        ASSERT_TRUE(switchShown);
        EXPECT_TRUE(switchShown->isChecked()) << "\"Export only a part\" is still on";
        auto *start = shown<QLineEdit>(window(), "trimStartField");
        ASSERT_TRUE(start);
        EXPECT_EQ(start->text(), QStringLiteral("00:00:01.000"));
        auto *picker = shown<QComboBox>(window(), "remuxContainerPicker");
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->currentData().toString(), QStringLiteral("mkv"));
        EXPECT_EQ(shown<QWidget>(window(), "mediaInfoDetails") != nullptr, detailedAfterClick);
    });

    // Another mode and back: a new visit starts from the stored preset, without the trim.
    enter(AppState::Mode::player);
    enter(AppState::Mode::convert);
    ASSERT_TRUE(page() && page()->settingsModel());
    EXPECT_FALSE(page()->settingsModel()->trimEnabled());
}

// Sets the options in the sheet, closes it, and checks the panel's state after each rebuild. At
// the end it opens the sheet again to see that the control shows the stored choice.
TEST_F(RebuildKeepsChoices, TheSubtitleExportSheetKeepsItsOptions)
{
    enter(AppState::Mode::subtitles);
    auto panel = [&] { return shown<SubtitlePanelView>(window(), "subtitlePanel"); };
    ASSERT_TRUE(waitFor([&] { return panel() != nullptr; }));
    state().setSubtitleExportSheetPresented(true);
    // Looks among the top-level widgets first and then below the window. Requiring visibility
    // passes over a sheet that was closed but still exists, and null means that none is open yet,
    // which is what waitFor() polls for.
    auto sheet = [&]() -> QDialog * {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("subtitleExportSheet") && top->isVisible())
                return qobject_cast<QDialog *>(top);
        for (QDialog *dialog : window().findChildren<QDialog *>(QStringLiteral("subtitleExportSheet")))
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    };
    ASSERT_TRUE(waitFor([&] { return sheet() != nullptr; }));
    for (const char *name : {"exportContainer", "exportResolution"}) {
        auto *choice = sheet()->findChild<SegmentedControl *>(QString::fromLatin1(name));
        ASSERT_TRUE(choice) << name;
        // Clicks the last segment: with three segments that is index 2. The end of the test
        // expects the same place to be current again.
        QTest::mouseClick(choice->segment(choice->segments().size() - 1), Qt::LeftButton);
    }
    settle();
    const SubtitlePanelState::ExportResolution resolution = panel()->panelState().resolutionOption();
    const QString container = panel()->panelState().container();
    // Had the click left the resolution at its original value, the comparisons after the rebuild
    // would pass without any choice having been kept.
    ASSERT_NE(resolution, SubtitlePanelState::ExportResolution::original);
    // A QPointer turns null when its object is destroyed, which lets the check below prove that it
    // looks at a new panel.
    const QPointer<SubtitlePanelView> before = panel();
    sheet()->reject();
    settle();

    rebuildAndCheck([&](const char *after) {
        SCOPED_TRACE(after);
        ASSERT_TRUE(waitFor([&] { return panel() != nullptr; }));
        EXPECT_TRUE(before.isNull()) << "the panel was made anew";
        EXPECT_EQ(panel()->panelState().resolutionOption(), resolution);
        EXPECT_EQ(panel()->panelState().container(), container);
    });
    state().setSubtitleExportSheetPresented(true);
    ASSERT_TRUE(waitFor([&] { return sheet() != nullptr; }));
    auto *shownResolution = sheet()->findChild<SegmentedControl *>(QStringLiteral("exportResolution"));
    ASSERT_TRUE(shownResolution);
    // The position is compared, not the caption, which may read differently now that the language
    // has changed.
    EXPECT_EQ(shownResolution->currentIndex(), shownResolution->segments().size() - 1);
}

TEST_F(RebuildKeepsChoices, TheBatchTabAndTheSettingsKeepTheirChoices)
{
    app->batchSubtitle()->intake().addFiles({state().items().first().url});
    ASSERT_TRUE(waitFor([&] { return !app->batchSubtitle()->items().isEmpty(); }));
    // Set before the page is entered, because the orientation control must be visible for shown()
    // to find it.
    state().defaults().setBool(QStringLiteral("batchSubtitle.expand.layout"), true);
    enter(AppState::Mode::batchSubtitles);
    auto *orientation = shown<SegmentedControl>(window(), "batchEditingOrientation");
    ASSERT_TRUE(orientation);
    QTest::mouseClick(orientation->segment(1), Qt::LeftButton);
    settle();
    ASSERT_EQ(shown<SegmentedControl>(window(), "batchEditingOrientation")->currentIndex(), 1);

    QWidget *settings = app->windows()->open(QStringLiteral("settings"));
    ASSERT_TRUE(settings);
    settle();
    auto *segmentation = shown<QWidget>(*settings, "segmentationPicker");
    ASSERT_TRUE(segmentation);
    QList<QAbstractButton *> choices = segmentation->findChildren<QAbstractButton *>();
    ASSERT_GE(choices.size(), 2);
    // Picks a button that is not checked, so the click really changes something: if the first is
    // checked this gives 1, if the third is checked it gives 0.
    int unchosen = choices[0]->isChecked() ? 1 : 0;
    QTest::mouseClick(choices[unchosen], Qt::LeftButton);
    settle();

    rebuildAndCheck([&](const char *after) {
        SCOPED_TRACE(after);
        auto *shownOrientation = shown<SegmentedControl>(window(), "batchEditingOrientation");
        ASSERT_TRUE(shownOrientation);
        EXPECT_EQ(shownOrientation->currentIndex(), 1);
        // The settings window is asked for again by its identifier, and the button is found by its
        // position, so nothing held from before the rebuild is used.
        QWidget *settingsNow = app->windows()->window(QStringLiteral("settings"));
        ASSERT_TRUE(settingsNow);
        auto *picker = shown<QWidget>(*settingsNow, "segmentationPicker");
        ASSERT_TRUE(picker);
        EXPECT_TRUE(picker->findChildren<QAbstractButton *>().value(unchosen)->isChecked());
    });
}

} // namespace
