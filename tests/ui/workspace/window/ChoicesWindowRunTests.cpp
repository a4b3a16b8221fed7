// The application as main() assembles it, with its own player and settings
// in the run's scratch home, in its real window on a virtual display: the wheel turned over a page's controls, and a trim range set
// before a change of language and theme, then exported.
#include "DisplayPointer.h"
#include "RecordingDesktopServices.h"
#include "ScriptedPrompts.h"
#include "SubtitleWindowRun.h"
#include "TestSupport.h"

#include "app/AppState.h"
#include "app/LaunchRequest.h"
#include "app/WorkspaceSessionKeeper.h"
#include "assembly/ApplicationViews.h"
#include "batch/intake/BatchIntake.h"
#include "batch/list/BatchSubtitleManager.h"
#include "convert/ConvertSettingsModel.h"
#include "services/AppLanguage.h"
#include "services/SettingsStore.h"
#include "transcode/queue/QueueManager.h"
#include "transcode/queue/TranscodeJob.h"
#include "ui/convert/panel/ConvertModeView.h"
#include "ui/shell/KlemvoApp.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/RootView.h"
#include "ui/shell/WindowScenes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using windowrun::waitFor;

// Finds the first visible child with this object name. Hidden ones are passed over, as a page may
// hold a widget before it is on screen. Returns null if there is none, so callers poll until it
// appears.
template <typename T> T *shown(const QWidget &root, const char *name)
{
    for (T *candidate : root.findChildren<T *>(QString::fromLatin1(name)))
        if (candidate->isVisible())
            return candidate;
    return nullptr;
}

// Walks up from the widget's parent to the nearest enclosing scroll area, which is the one that
// would take a wheel event the widget lets through. Null when the widget sits in none.
QScrollArea *pageOf(QWidget *widget)
{
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(parent))
            return area;
    return nullptr;
}

double durationOf(const QString &path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                              QStringLiteral("format=duration"), QStringLiteral("-of"),
                                              QStringLiteral("default=nw=1:nk=1"), path});
    ffprobe.waitForFinished(120000);
    return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed().toDouble();
}

class ChoicesWindowRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also skips the test body, but TearDown still runs, with app still null.
        if (!testsupport::haveFFmpeg())
            GTEST_SKIP() << "ffmpeg is not installed";
        // Qt draws Fusion itself, so the controls have the same shape on every desktop. The click
        // on the trim switch counts on its indicator being at the left edge.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        clip = folder.filePath(QStringLiteral("walk.mp4"));
        // A keyframe every second, so a trimmed copy starts where it was asked to.
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25", "-f", "lavfi", "-i",
                                       "sine=frequency=440:sample_rate=48000", "-t", "8", "-c:v", "libx264", "-g",
                                       "25", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip});

        // The options need a way to reach the application before it exists. The callback reads
        // this shared slot when it is called, and the slot stays null until the application is
        // stored in it below, so nothing may call it earlier.
        auto running = std::make_shared<KlemvoApp *>(nullptr);
        KlemvoApp::Options options =
            applicationOptions(std::make_shared<testsupport::RecordingDesktopServices>(), [running] { return *running; });
        options.startsDiagnosticSession = false;
        options.mainWindowQuitsApplication = false;
        // The convert page as main() makes it, with its save panel answered here.
        options.views.convert = [this, keeper = std::make_shared<WorkspaceSessionKeeper>(AppState::Mode::convert)](
                                    AppState &app) -> QWidget * {
            ConvertModeView::Services convert;
            convert.prompts = prompts;
            convert.keeper = keeper;
            return new ConvertModeView(app, std::move(convert));
        };
        app = std::make_unique<KlemvoApp>(options);
        *running = app.get();
        // Only the primary instance goes on to launch, so the role has to be claimed first.
        ASSERT_EQ(app->claim(LaunchRequest{}), KlemvoApp::Role::primary);
        app->launch(LaunchRequest{});
        ASSERT_TRUE(waitFor([&] { return window() && window()->isVisible(); }));
        // Low enough that the batch page and the convert page do not fit and have to scroll; the
        // wheel test checks this before it relies on it.
        window()->resize(1180, 640);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
        window()->activateWindow();
        // Qt reports hasFocus() only inside the active window, so the focus checks need this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        model().importURLs({QUrl::fromLocalFile(clip)});
        // The metadata is read from the real clip after the import has returned, so having an item
        // in the list is not enough.
        ASSERT_TRUE(waitFor([&] { return !model().items().isEmpty() && model().items().first().metadata.has_value(); }));
        model().setSelectedID(model().items().first().id);
    }

    void TearDown() override { app.reset(); }

    MainWindow *window() const { return app->mainWindow(); }
    // Dereferences without a check, so it is usable only after launch().
    AppState &model() const { return *app->appState(); }

    // The home page is turned off first so that the entered mode is what the window shows. Events
    // are processed so that work already posted is done before a test looks for controls.
    void enter(AppState::Mode mode)
    {
        model().setShowingHome(false);
        model().enterMode(mode);
        QCoreApplication::processEvents();
    }

    // Grabs the area of the screen under the window's frame and not the widget, so the picture
    // shows what the display really holds, including anything lying over the window.
    void screenshot(const QString &step, QWidget *top = nullptr)
    {
        top = top ? top : window();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTest::qWait(200); // let the display server draw what was just laid out; only the picture depends on it
        QDir().mkpath(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots"));
        const QRect frame = top->frameGeometry();
        top->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
            .save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/choices-run-") + step + QStringLiteral(".png"));
    }

    // One notch of the real wheel over the middle of `control`, towards the
    // page's end it can still scroll to; true once the page moved.
    bool wheelScrollsPage(QWidget *control, QScrollArea *page)
    {
        QScrollBar *bar = page->verticalScrollBar();
        const int before = bar->value();
        pointer.moveTo(control->mapToGlobal(control->rect().center()));
        QTest::qWait(50); // the display server moves the pointer first; the assertion waits on the page
        // A page at 0 of 300 is turned with 1 and one already at 300 with -1, so there is always
        // room to move and an unchanged value means the page did not take the wheel.
        pointer.turnWheel(before < bar->maximum() ? 1 : -1);
        return waitFor([&] { return bar->value() != before; });
    }

    windowrun::DisplayPointer pointer;
    QTemporaryDir folder;
    // Shared with the convert view, so an answer added by a test is there when the view asks for a
    // file name.
    std::shared_ptr<testsupport::ScriptedPrompts> prompts = std::make_shared<testsupport::ScriptedPrompts>();
    QString clip;
    std::unique_ptr<KlemvoApp> app;
};

} // namespace

// Uses the real pointer, so that the window system chooses the widget under it as it would for a
// user. One notch must have exactly one effect: the page moves and the value stays, or the other
// way round once the control has focus.
TEST_F(ChoicesWindowRun, TheWheelScrollsThePageOverAnUnfocusedControlAndMovesAFocusedOne)
{
    ASSERT_TRUE(pointer.ready()) << "no XTest on the virtual display";
    app->batchSubtitle()->intake().addFiles({QUrl::fromLocalFile(clip)});
    ASSERT_TRUE(waitFor([&] { return !app->batchSubtitle()->items().isEmpty(); }));
    // Opens the section that holds the font size slider. It is set before the page is entered,
    // since only a visible slider is found below.
    model().defaults().setBool(QStringLiteral("batchSubtitle.expand.layout"), true);
    enter(AppState::Mode::batchSubtitles);
    QSlider *fontSize = nullptr;
    // The assignment inside the condition leaves the slider found by the last try in fontSize.
    ASSERT_TRUE(waitFor([&] { return (fontSize = shown<QSlider>(*window(), "batchFontSizeSlider")) != nullptr; }));
    QScrollArea *page = pageOf(fontSize);
    ASSERT_TRUE(page);
    ASSERT_GT(page->verticalScrollBar()->maximum(), 0) << "the batch page scrolls at this window size";
    // The pointer goes to the slider's position on the screen, which would lie outside the window
    // if the slider were scrolled out of view.
    page->ensureWidgetVisible(fontSize);
    const int size = fontSize->value();
    ASSERT_TRUE(wheelScrollsPage(fontSize, page)) << "the page scrolls under the pointer";
    EXPECT_EQ(fontSize->value(), size) << "the 字号 the next burn uses";
    EXPECT_FALSE(fontSize->hasFocus());
    screenshot(QStringLiteral("1-batch-scrolled"));

    // Chosen with Tab or a click, the slider takes the wheel.
    page->ensureWidgetVisible(fontSize);
    fontSize->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([&] { return fontSize->hasFocus(); }));
    // Taken after the page was moved to show the slider, so that this move is not mistaken for an
    // effect of the wheel.
    const int scrolled = page->verticalScrollBar()->value();
    pointer.moveTo(fontSize->mapToGlobal(fontSize->rect().center()));
    QTest::qWait(50);
    pointer.turnWheel(-1);
    ASSERT_TRUE(waitFor([&] { return fontSize->value() != size; }));
    // Read only once the slider has changed, so the wheel event has been dealt with and a page
    // that moved along with it would show.
    EXPECT_EQ(page->verticalScrollBar()->value(), scrolled);

    // The convert page's drop-down.
    enter(AppState::Mode::convert);
    auto *convert = qobject_cast<ConvertModeView *>(window()->rootView()->modeWorkspace());
    ASSERT_TRUE(convert && convert->settingsModel());
    // The container picker looked for below belongs to the remux settings.
    convert->settingsModel()->selectMode(ConvertProcessingMode::remux);
    QComboBox *container = nullptr;
    ASSERT_TRUE(waitFor([&] { return (container = shown<QComboBox>(*window(), "remuxContainerPicker")) != nullptr; }));
    QScrollArea *convertPage = pageOf(container);
    ASSERT_TRUE(convertPage);
    ASSERT_GT(convertPage->verticalScrollBar()->maximum(), 0) << "the convert page scrolls at this window size";
    convertPage->ensureWidgetVisible(container);
    const int containerIndex = container->currentIndex();
    ASSERT_TRUE(wheelScrollsPage(container, convertPage));
    EXPECT_EQ(container->currentIndex(), containerIndex);
    // The picker and the model must still agree, so a change that reached only one of them is
    // noticed too.
    EXPECT_EQ(convert->settingsModel()->container(), container->currentData().toString());
    EXPECT_FALSE(container->hasFocus()) << "a wheel focuses no drop-down";
    screenshot(QStringLiteral("2-convert-scrolled"));
}

TEST_F(ChoicesWindowRun, ATrimRangeSurvivesALanguageAndAThemeChangeAndTheExportWritesThatPart)
{
    enter(AppState::Mode::convert);
    // Looks the view up on each call, because the language and theme changes below replace it and
    // a kept pointer would dangle.
    auto convert = [&] { return qobject_cast<ConvertModeView *>(window()->rootView()->modeWorkspace()); };
    ASSERT_TRUE(convert() && convert()->settingsModel());
    convert()->settingsModel()->selectMode(ConvertProcessingMode::remux);
    QCheckBox *trim = nullptr;
    ASSERT_TRUE(waitFor([&] { return (trim = shown<QCheckBox>(*window(), "trimSwitch")) != nullptr; }));
    // Clicks near the left edge at half height, on the indicator. A check box stretched wider than
    // its text does not react to a click in the empty space, where its middle may lie.
    QTest::mouseClick(trim, Qt::LeftButton, {}, QPoint(8, trim->height() / 2));
    ASSERT_TRUE(waitFor([&] { return shown<QLineEdit>(*window(), "trimEndField") != nullptr; }));
    // From 2 to 4 seconds leaves a part of 2 seconds. At 25 frames a second with a keyframe every
    // 25 frames these are frames 50 and 100, both keyframes, so a copy without encoding can begin
    // there.
    for (const auto &[name, text] : {std::pair{"trimStartField", "00:00:02.000"}, std::pair{"trimEndField", "00:00:04.000"}}) {
        QLineEdit *field = shown<QLineEdit>(*window(), name);
        ASSERT_TRUE(field) << name;
        field->setFocus();
        // Selecting the old text makes the typed time replace it and not be added to it.
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(text));
    }
    // A remuxed part can start only on a keyframe, so the model looks for a matching start; the
    // result may come after the typing is done.
    ASSERT_TRUE(waitFor([&] { return convert()->settingsModel()->snappedStart().has_value(); }));
    screenshot(QStringLiteral("3-trim-set"));

    model().setAppLanguage(AppLanguage(AppLanguage::en));
    // The window's views are made anew, so the switch is searched for again and not kept from
    // before.
    ASSERT_TRUE(waitFor([&] { return convert() && shown<QCheckBox>(*window(), "trimSwitch"); }));
    ASSERT_TRUE(shown<QCheckBox>(*window(), "trimSwitch")->isChecked()) << "\"Export only a part\" is still on";
    ASSERT_TRUE(shown<QLineEdit>(*window(), "trimStartField"));
    EXPECT_EQ(shown<QLineEdit>(*window(), "trimStartField")->text(), QStringLiteral("00:00:02.000"));
    screenshot(QStringLiteral("4-trim-in-english"));
    model().setTheme(model().theme() == ThemeKind::dark ? ThemeKind::softGray : ThemeKind::dark);
    ASSERT_TRUE(waitFor([&] { return convert() && shown<QCheckBox>(*window(), "trimSwitch"); }));
    ASSERT_TRUE(shown<QCheckBox>(*window(), "trimSwitch")->isChecked());
    ASSERT_TRUE(shown<QLineEdit>(*window(), "trimEndField"));
    EXPECT_EQ(shown<QLineEdit>(*window(), "trimEndField")->text(), QStringLiteral("00:00:04.000"));
    screenshot(QStringLiteral("5-trim-after-theme"));

    const QString output = folder.filePath(QStringLiteral("part.mp4"));
    // The answer has to be waiting before the click, as the export asks for the file name before
    // it can queue a job.
    prompts->saveAnswers << QUrl::fromLocalFile(output);
    ASSERT_TRUE(waitFor([&] {
        QAbstractButton *button = shown<QAbstractButton>(*window(), "convertExportButton");
        return button && button->isEnabled();
    }));
    QTest::mouseClick(shown<QAbstractButton>(*window(), "convertExportButton"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] {
        const auto &jobs = model().queue().jobs();
        // Finished does not mean succeeded, since a failed job has ended as well. The file and its
        // length are therefore checked separately.
        return !jobs.isEmpty() && jobs.last()->status().isFinished();
    }));
    ASSERT_TRUE(QFileInfo::exists(output));
    const double duration = durationOf(output);
    // With the start lost the part would last 4 seconds, with the end lost 6, and with both lost
    // 8. The margin of 0.3 allows for frame and audio packet edges and still excludes all three.
    EXPECT_NEAR(duration, 2.0, 0.3) << "the part, not the whole eight seconds";
}
