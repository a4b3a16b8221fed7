/*
 * Exercises the shell from the outside: window identities, menus and shortcuts, mode switching,
 * drops, appearance changes, message boxes and the quit sequence. Most tests use a fixture that
 * opens the main window over a recording model and placeholder views, then act through menu
 * actions, key presses or model setters and read both the widgets and the recorders. Tests that
 * need other views, or a model without the batch pipeline, assemble their own. Replaced views and
 * closed windows are deleted later, so the pending deletions are flushed before a test checks that
 * something is gone.
 */
#include "ShellHarness.h"
#include "PlaceholderViews.h"
#include "ShellTestSupport.h"
#include "TestSupport.h"

#include "app/QuitSequence.h"
#include "app/ThemePalette.h"
#include "services/ProcessRunner.h"
#include "translation/OfflineTranslatorActivity.h"
#include "ui/widgets/DropHighlight.h"
#include "ui/shell/KlemvoApp.h"
#include "ui/shell/MainMenu.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/MessageBoxAlerts.h"
#include "ui/shell/RootView.h"
#include "ui/shell/WindowScenes.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

class Shell : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = harness.make();
        windows = std::make_unique<WindowScenes>(*app, testsupport::placeholderViews());
        // Set before the main window opens, because opening it is what runs the task; the first
        // test expects exactly one run.
        windows->setStartupTask([this] { ++startups; });
        // The cast is unchecked and relies on the id "main" giving a MainWindow.
        main = static_cast<MainWindow *>(windows->open(QStringLiteral("main")));
        ASSERT_NE(main, nullptr);
    }
    void TearDown() override
    {
        // The windows refer to the model, so they are destroyed first.
        windows.reset();
        app.reset();
    }

    RootView &root() { return *main->rootView(); }

    // No workspace and a workspace without a name both give an empty string, so a test that needs
    // to tell them apart must look at the pointer.
    QString workspaceName()
    {
        return root().modeWorkspace() ? root().modeWorkspace()->objectName() : QString();
    }

    shelltest::ModelHarness harness;
    std::unique_ptr<AppState> app;
    std::unique_ptr<WindowScenes> windows;
    MainWindow *main = nullptr;
    int startups = 0;
};

void flushDeletes()
{
    // The tests run without an event loop of their own, and processing events by hand does not
    // carry out deleteLater. Sending these events explicitly does.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST_F(Shell, WindowsHaveTheirIdsTitlesAndSizes)
{
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Klemvo"));
    // Larger than the offscreen platform's usual 800×600 screen; the sandbox sets up one of
    // 1600×1000, on which the window can have its full size.
    EXPECT_EQ(main->size(), QSize(1280, 820));
    EXPECT_EQ(main->minimumSize(), QSize(1000, 680));
    EXPECT_EQ(startups, 1);

    struct Expected {
        QString id;
        QString title;
        // Empty where the window takes its size from its content, so there is no fixed number to
        // check.
        std::optional<QSize> size;
    } expected[] = {
        {QStringLiteral("about"), QStringLiteral("关于 Klemvo"), std::nullopt},
        {QStringLiteral("keyboardShortcuts"), QStringLiteral("快捷键"), QSize(700, 520)},
        {QStringLiteral("floatingPreview"), QStringLiteral("视频预览"), QSize(480, 854)},
        {QStringLiteral("batchQueue"), QStringLiteral("批量字幕队列"), QSize(720, 560)},
        {QStringLiteral("settings"), QStringLiteral("设置"), std::nullopt},
    };
    for (const Expected &e : expected) {
        // Windows are made on demand: before the first open the id has no window.
        EXPECT_EQ(windows->window(e.id), nullptr) << "opened before asked: " << e.id.toStdString();
        QWidget *window = windows->open(e.id);
        ASSERT_NE(window, nullptr) << e.id.toStdString();
        EXPECT_EQ(window->objectName(), e.id);
        EXPECT_EQ(window->windowTitle(), e.title);
        EXPECT_TRUE(window->isVisible());
        if (e.size) {
            EXPECT_EQ(window->size(), *e.size) << e.id.toStdString();
        }
        // Once only: opening again brings the same window forward.
        EXPECT_EQ(windows->open(e.id), window);
        // The content's name follows the window's id except for the settings, whose view is called
        // "preferences".
        ASSERT_NE(window->findChild<QWidget *>(QStringLiteral("placeholder.") + (e.id == QLatin1String("settings") ? QStringLiteral("preferences") : e.id)), nullptr);
    }
    // The about window takes the size its content asks for.
    QWidget *about = windows->window(QStringLiteral("about"));
    // Equal limits mean that the user cannot resize it.
    EXPECT_EQ(about->minimumSize(), about->maximumSize());

    // The themed windows wear the palette; the others follow the system.
    const QColor themed = ThemePalette::current().windowBackground;
    EXPECT_EQ(windows->window(QStringLiteral("batchQueue"))->palette().color(QPalette::Window), themed);
    EXPECT_EQ(windows->window(QStringLiteral("settings"))->palette().color(QPalette::Window), themed);
    // Holds only while the desktop's window colour differs from the theme's.
    EXPECT_NE(about->palette().color(QPalette::Window), themed);

    windows->close(QStringLiteral("batchQueue"));
    flushDeletes();
    EXPECT_EQ(windows->window(QStringLiteral("batchQueue")), nullptr);
    // An unknown id gives null and does not fail in any other way.
    EXPECT_EQ(windows->open(QStringLiteral("nonsense")), nullptr);
}

TEST_F(Shell, MenuCommands)
{
    MainMenu &menu = *main->menu();
    EXPECT_EQ(menu.importAction()->text(), QStringLiteral("导入文件…"));
    EXPECT_EQ(menu.importAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(menu.shortcutsAction()->text(), QStringLiteral("快捷键"));
    EXPECT_EQ(menu.shortcutsAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+/")));
    EXPECT_EQ(menu.aboutAction()->text(), QStringLiteral("关于 Klemvo"));

    // The recording panel answers as if cancelled, so only the request is left to check and
    // nothing is imported.
    menu.importAction()->trigger();
    ASSERT_EQ(harness.parts.openPanel->requests.size(), 1u);
    EXPECT_TRUE(harness.parts.openPanel->requests[0].allowsMultipleSelection);
    EXPECT_TRUE(harness.parts.openPanel->requests[0].canChooseDirectories);

    menu.shortcutsAction()->trigger();
    ASSERT_NE(windows->window(QStringLiteral("keyboardShortcuts")), nullptr);
    menu.aboutAction()->trigger();
    ASSERT_NE(windows->window(QStringLiteral("about")), nullptr);
    menu.settingsAction()->trigger();
    ASSERT_NE(windows->window(QStringLiteral("settings")), nullptr);
}

TEST(WindowOpener, ViewsMadeByFactoriesOpenWindowsThroughTheScenesThatShowThem)
{
    // Declared before the model and the scenes, so that it is destroyed after both.
    shelltest::ModelHarness harness;
    std::unique_ptr<AppState> app = harness.make();
    ShellViews views = testsupport::placeholderViews();
    // As the application assembles a workspace that opens the settings window.
    views.convert = [windows = views.windows](AppState &) -> QWidget * {
        auto *button = new QPushButton(QStringLiteral("设置"));
        button->setObjectName(QStringLiteral("openSettings"));
        // Captures the shared opener, not a particular set of scenes, and goes through it only at
        // the click. The button therefore reaches whichever scenes hold the opener by then.
        QObject::connect(button, &QPushButton::clicked, [windows] { windows->open(QStringLiteral("settings")); });
        return button;
    };
    // Kept beyond the block below, to try the opener once both sets of scenes are gone.
    const std::shared_ptr<WindowOpener> opener = views.windows;
    {
        // On the heap, so that it can be ended while the later one lives. If ending it cleared the
        // opener without checking who holds it, the click below would open nothing.
        auto first = std::make_unique<WindowScenes>(*app, views);
        WindowScenes second(*app, views);
        // The scenes made last hold the opener; the end of others leaves it alone.
        first.reset();
        auto *main = static_cast<MainWindow *>(second.open(QStringLiteral("main")));
        // Shows the convert workspace, which is where the factory above puts the button.
        app->enterMode(AppState::Mode::convert);
        auto *button = main->findChild<QPushButton *>(QStringLiteral("openSettings"));
        ASSERT_NE(button, nullptr);
        button->click();
        // Asked of the second scenes: the window has to appear there, since the first are gone.
        EXPECT_NE(second.window(QStringLiteral("settings")), nullptr);
    }
    // No scenes: nothing to open, and nothing breaks.
    opener->open(QStringLiteral("settings"));
}

TEST_F(Shell, ShortcutKeysReachTheirCommands)
{
    // Keyboard shortcuts work only in the active window, so the test is skipped where the platform
    // cannot activate one.
    main->activateWindow();
    if (!QTest::qWaitForWindowActive(main))
        GTEST_SKIP() << "this platform does not activate windows";
    QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(harness.parts.openPanel->requests.size(), 1u);
    QTest::keyClick(main, Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_NE(windows->window(QStringLiteral("keyboardShortcuts")), nullptr);
}

TEST_F(Shell, ModePickerFollowsTheMode)
{
    const QList<QAction *> items = main->menu()->modeActions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), QStringLiteral("字幕"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("剪辑"));
    EXPECT_EQ(items[2]->text(), QStringLiteral("转换"));
    EXPECT_EQ(items[3]->text(), QStringLiteral("批量字幕"));
    // The heading is an item of its own, drawn by every style (a section's
    // title is not drawn under Fusion).
    auto *viewMenu = main->findChild<QMenu *>(QStringLiteral("viewMenu"));
    ASSERT_TRUE(viewMenu);
    const QList<QAction *> menuItems = viewMenu->actions();
    // The heading and the four modes; more entries may follow.
    ASSERT_GE(menuItems.size(), 5);
    EXPECT_EQ(menuItems[0]->text(), QStringLiteral("模式"));
    EXPECT_FALSE(menuItems[0]->isSeparator());
    // Disabled, so the heading can be read but not chosen.
    EXPECT_FALSE(menuItems[0]->isEnabled());
    EXPECT_EQ(menuItems[1], items[0]);
    // Gathers the names of the checked items instead of testing one, so that two checked at once,
    // or none, would show up as well.
    auto checked = [&] {
        QStringList names;
        for (QAction *item : items) {
            if (item->isChecked())
                names << item->text();
        }
        return names;
    };
    // Convert is the starting mode and is already checked while the home screen is still shown.
    EXPECT_EQ(checked(), QStringList{QStringLiteral("转换")});

    // Choosing "转换" while home is shown leaves the home screen.
    ASSERT_TRUE(app->isShowingHome());
    // The mode does not change here, since it is convert already. The action must still leave the
    // home screen, so it cannot rely on a change of mode.
    items[2]->trigger();
    EXPECT_FALSE(app->isShowingHome());
    EXPECT_EQ(app->mode(), AppState::Mode::convert);
    EXPECT_EQ(checked(), QStringList{QStringLiteral("转换")});

    items[3]->trigger();
    EXPECT_EQ(app->mode(), AppState::Mode::batchSubtitles);
    EXPECT_EQ(checked(), QStringList{QStringLiteral("批量字幕")});
    items[1]->trigger();
    EXPECT_EQ(app->mode(), AppState::Mode::edit);
    EXPECT_EQ(checked(), QStringList{QStringLiteral("剪辑")});
    // The player has no item in the menu, so none stays checked; the check mark of the edit mode
    // must go.
    for (AppState::Mode mode : {AppState::Mode::player}) {
        app->setMode(mode);
        EXPECT_EQ(checked(), QStringList()) << AppState::modeName(mode).toStdString();
    }
}

TEST_F(Shell, RootShowsHomeOrTheModesWorkspace)
{
    ASSERT_NE(root().homeView(), nullptr);
    EXPECT_EQ(root().homeView()->objectName(), QStringLiteral("placeholder.home"));
    // Home and workspace take each other's place: the one not shown does not exist, instead of
    // being hidden.
    EXPECT_EQ(root().workspaceArea(), nullptr);
    EXPECT_EQ(root().palette().color(QPalette::Window), ThemePalette::current().windowBackground);

    app->setShowingHome(false);
    EXPECT_EQ(root().homeView(), nullptr);
    ASSERT_NE(root().workspaceArea(), nullptr);
    EXPECT_EQ(workspaceName(), QStringLiteral("placeholder.convert"));
    ASSERT_NE(root().sidebarView(), nullptr);
    EXPECT_EQ(root().sidebarRule()->width(), 1);
    EXPECT_EQ(root().sidebarRule()->palette().color(QPalette::Window), ThemePalette::current().hairline);

    const struct {
        AppState::Mode mode;
        const char *workspace;
    } cases[] = {{AppState::Mode::player, "placeholder.player"},
                 {AppState::Mode::edit, "placeholder.edit"},
                 {AppState::Mode::subtitles, "placeholder.subtitles"},
                 {AppState::Mode::batchSubtitles, ""}, // no batch view installed: an empty workspace
                 {AppState::Mode::convert, "placeholder.convert"}};
    // Ends with convert, so the sidebar has to come back after four modes without it.
    for (const auto &c : cases) {
        app->setMode(c.mode);
        EXPECT_EQ(workspaceName(), QString::fromLatin1(c.workspace));
        EXPECT_EQ(root().sidebarView() != nullptr, c.mode == AppState::Mode::convert) << c.workspace;
    }
}

TEST_F(Shell, ExpandedSubtitlesHideTheToolbar)
{
    app->setShowingHome(false);
    // isHidden reports whether the toolbar itself was hidden, whereas isVisible would also depend
    // on its window being shown.
    EXPECT_FALSE(main->toolbar()->isHidden());
    app->setMode(AppState::Mode::subtitles);
    app->setSubtitleWorkspaceExpanded(true);
    EXPECT_TRUE(root().hidesChrome());
    EXPECT_TRUE(main->toolbar()->isHidden());
    app->setSubtitleWorkspaceExpanded(false);
    EXPECT_FALSE(main->toolbar()->isHidden());
    // Expanded only counts in the subtitles mode.
    app->setSubtitleWorkspaceExpanded(true);
    app->setMode(AppState::Mode::convert);
    EXPECT_FALSE(root().hidesChrome());
    EXPECT_FALSE(main->toolbar()->isHidden());
    EXPECT_NE(root().sidebarView(), nullptr);
}

TEST_F(Shell, LeavingTheEditModeEndsTheCutPreview)
{
    app->setShowingHome(false);
    shelltest::RecordingPlayback &playback = *harness.parts.playback;
    app->setMode(AppState::Mode::edit);
    // Going from convert into edit ends nothing.
    EXPECT_EQ(playback.endedPreviews, 0);
    app->setMode(AppState::Mode::player);
    EXPECT_EQ(playback.endedPreviews, 1);
    app->setMode(AppState::Mode::subtitles);
    // The count also rises from player to subtitles, so a preview is ended on a switch to a mode
    // other than edit and not just on the way out of edit.
    EXPECT_EQ(playback.endedPreviews, 2);
}

TEST_F(Shell, AChangeOfAppearanceBuildsEverythingAnew)
{
    app->setShowingHome(false);
    // Turns null when the old workspace is destroyed; a new widget at the same address could not
    // be mistaken for it.
    QPointer<QWidget> before = root().modeWorkspace();
    // The earlier builds are counted already, so only the difference matters.
    const int builds = root().buildCount();
    // Picks the theme that is not in use, so that the change is a real one.
    app->setTheme(app->theme() == ThemeKind::dark ? ThemeKind::softGray : ThemeKind::dark);
    flushDeletes();
    // One change of theme must cost exactly one build.
    EXPECT_EQ(root().buildCount(), builds + 1);
    EXPECT_TRUE(before.isNull());
    EXPECT_NE(root().modeWorkspace(), nullptr);
    EXPECT_EQ(root().palette().color(QPalette::Window), ThemePalette::current().windowBackground);
    EXPECT_EQ(main->palette().color(QPalette::Window), ThemePalette::current().windowBackground);
}

// Qt's own controls in a themed window (under its style sheet) wear the
// theme; a window that follows the desktop keeps the desktop's colours.
TEST_F(Shell, PlainControlsWearTheThemeOnlyInThemedWindows)
{
    // Taken from the style and not from the application's palette, so it gives the desktop's
    // colour whatever the theme has set.
    const QColor desktopButton = QApplication::style()->standardPalette().color(QPalette::Button);
    QWidget *about = windows->open(QStringLiteral("about"));
    ASSERT_NE(about, nullptr);
    for (ThemeKind theme : {ThemeKind::softGray, ThemeKind::dark}) {
        SCOPED_TRACE(int(theme));
        app->setTheme(theme);
        flushDeletes();
        // Made after the theme change and given a parent in each window, so each button takes on
        // the look of the window it sits in.
        auto *themed = new QPushButton(QStringLiteral("themed"), &root());
        auto *plain = new QPushButton(QStringLiteral("plain"), about);
        // Style sheet and palette are normally applied when a widget is first shown; this applies
        // them without showing it.
        themed->ensurePolished();
        plain->ensurePolished();
        EXPECT_EQ(themed->palette().color(QPalette::Button), ThemePalette::current().control);
        EXPECT_EQ(themed->palette().color(QPalette::ButtonText), ThemePalette::current().textPrimary);
        EXPECT_EQ(plain->palette().color(QPalette::Button), desktopButton);
        // Both windows outlive the loop, so the buttons are removed by hand before the next theme.
        delete themed;
        delete plain;
    }
}

namespace {

// The event holds only a pointer to the data, so the caller owns it and keeps it for the drop that
// follows. Acceptance is checked here, since a refused drag could not lead to a drop.
void dragOver(QWidget *target, const QList<QUrl> &urls, QMimeData &data)
{
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
}

// Comes after dragOver with the same data, as in a real drag where the enter event is accepted
// first. Acceptance is returned, not checked, and the caller decides what it expects.
bool drop(QWidget *target, QMimeData &data)
{
    QDropEvent event(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
    return event.isAccepted();
}

} // namespace

// The application's own views, and the chrome's when no area installed one:
// no stand-in of the test support ever shows in them.
TEST(ShellViews, WithoutAnAreasViewTheWindowsShowNothingInItsPlace)
{
    const struct {
        const char *name;
        ShellViews views;
    } cases[] = {{"the application's default", KlemvoApp::Options{}.views},
                 {"the chrome's standard views", ShellViews::standard({})}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        shelltest::ModelHarness harness;
        std::unique_ptr<AppState> app = harness.make();
        WindowScenes windows(*app, c.views);
        // Filled at each stage and checked once at the end, so a placeholder that shows up for
        // only one mode is still caught and named.
        QStringList shown;
        auto collectPlaceholders = [&shown] {
            // Looks through the top-level windows and not just the main one, because the scenes'
            // other windows are separate.
            for (QWidget *top : QApplication::topLevelWidgets()) {
                QList<QWidget *> all = top->findChildren<QWidget *>();
                all.prepend(top);
                for (QWidget *widget : all) {
                    if (widget->objectName().startsWith(QLatin1String("placeholder.")))
                        shown << widget->objectName();
                }
            }
        };
        auto *main = static_cast<MainWindow *>(windows.open(QStringLiteral("main")));
        ASSERT_NE(main, nullptr);
        collectPlaceholders();
        app->setShowingHome(false);
        for (AppState::Mode mode : {AppState::Mode::player, AppState::Mode::edit, AppState::Mode::subtitles,
                                    AppState::Mode::batchSubtitles, AppState::Mode::convert}) {
            app->setMode(mode);
            // Without a view of its own a mode must still have a workspace widget, even though it
            // shows nothing.
            ASSERT_NE(main->rootView()->modeWorkspace(), nullptr) << AppState::modeName(mode).toStdString();
            collectPlaceholders();
        }
        for (const char *id : {"about", "keyboardShortcuts", "floatingPreview", "batchQueue", "settings"}) {
            EXPECT_NE(windows.open(QString::fromLatin1(id)), nullptr) << id;
            collectPlaceholders();
        }
        EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(ShellWithoutBatchPipeline, BatchDropIsRefusedWithAMessage)
{
    shelltest::ModelHarness harness;
    // Read while the model is built, so it has to be set before make().
    harness.withBatchPipeline = false;
    const std::unique_ptr<AppState> app = harness.make();
    RootView root(*app, testsupport::placeholderViews());
    const QString clip = shelltest::scratchFolder(QStringLiteral("refused")) + QStringLiteral("/clip.mp4");
    // One byte is enough: the drop is refused or taken without the clip having to be playable.
    testsupport::writeFile(clip, "x");

    app->enterMode(AppState::Mode::batchSubtitles);
    // The answer tells the drag source that nothing was taken, while the recorded warning tells
    // the user why.
    EXPECT_FALSE(root.handleDrop({QUrl::fromLocalFile(clip)}));
    ASSERT_EQ(harness.parts.alerts->shown.size(), 1u);
    EXPECT_EQ(harness.parts.alerts->shown[0].title, QStringLiteral("批量字幕暂不可用"));
    EXPECT_TRUE(app->items().isEmpty()) << "the refused files are not imported either";

    // Other modes still take the drop.
    app->setMode(AppState::Mode::convert);
    EXPECT_TRUE(root.handleDrop({QUrl::fromLocalFile(clip)}));
    EXPECT_EQ(app->items().size(), 1);
    // Still the single warning from before: the accepted drop adds none.
    EXPECT_EQ(harness.parts.alerts->shown.size(), 1u);
}

TEST_F(Shell, DropsGoToTheBatchPipelineOrTheImportByMode)
{
    const QString dir = shelltest::scratchFolder(QStringLiteral("drops"));
    const QString clip = dir + QStringLiteral("/clip.mp4");
    testsupport::writeFile(clip, "x");
    QDir().mkpath(dir + QStringLiteral("/folder"));
    // A file and a folder together, to see that the batch pipeline gets both as they were dropped.
    const QList<QUrl> urls{QUrl::fromLocalFile(clip), QUrl::fromLocalFile(dir + QStringLiteral("/folder"))};

    app->enterMode(AppState::Mode::batchSubtitles);
    QMimeData batchData;
    // Sent to the workspace inside the root, although the root keeps the drop state, because that
    // is the widget under the pointer in real use.
    dragOver(root().workspaceArea(), urls, batchData);
    EXPECT_TRUE(root().isDropTargeted());
    ASSERT_NE(root().dropHighlight(), nullptr);
    EXPECT_TRUE(root().dropHighlight()->isVisible());
    EXPECT_EQ(root().dropHighlight()->color(), ThemePalette::current().accent);
    // The frame lies over the workspace and must let the mouse through to what is below it.
    EXPECT_TRUE(root().dropHighlight()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(drop(root().workspaceArea(), batchData));
    EXPECT_FALSE(root().isDropTargeted());
    ASSERT_EQ(harness.parts.batch->handed.size(), 1u);
    // The same list in the same order: the folder is handed on as it is and not opened up into its
    // files.
    EXPECT_EQ(harness.parts.batch->handed[0], urls);
    EXPECT_TRUE(app->items().isEmpty());

    app->setMode(AppState::Mode::convert);
    QMimeData convertData;
    dragOver(root().workspaceArea(), {QUrl::fromLocalFile(clip)}, convertData);
    EXPECT_TRUE(drop(root().workspaceArea(), convertData));
    // Still one from the batch drop above, so the convert mode has not passed its file to the
    // pipeline too.
    EXPECT_EQ(harness.parts.batch->handed.size(), 1u);
    ASSERT_EQ(app->items().size(), 1);
    EXPECT_EQ(app->items()[0].url, QUrl::fromLocalFile(clip));

    // Leaving without a drop takes the frame away.
    QMimeData leftData;
    dragOver(root().workspaceArea(), {QUrl::fromLocalFile(clip)}, leftData);
    QDragLeaveEvent leave;
    // The highlight is hidden but kept, which is why it can still be asked for its visibility
    // below.
    QCoreApplication::sendEvent(root().workspaceArea(), &leave);
    EXPECT_FALSE(root().isDropTargeted());
    EXPECT_FALSE(root().dropHighlight()->isVisible());

    // Text without files is not taken.
    QMimeData text;
    // Carries data but no URLs, so it has to be refused as early as the enter event.
    text.setText(QStringLiteral("hello"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(root().workspaceArea(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST(MessageBoxAlerts, ShowsTitleAndPlainTextMessage)
{
    QWidget parent;
    MessageBoxAlerts alerts([&parent] { return &parent; });
    QString seenTitle;
    QString seenText;
    // Starts with a value the test does not expect, so that the check fails if the label is never
    // found.
    Qt::TextFormat format = Qt::RichText;
    QString button;
    QTimer poll;
    poll.setInterval(10);
    // showWarning returns only when the box is closed, so the box has to be read and answered from
    // a timer that fires inside its event loop. Ticks before the box is up do nothing.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seenTitle = box->text();
        seenText = box->informativeText();
        // The name Qt gives the label inside its message box; the text format can be read only
        // from there.
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
            format = label->textFormat();
        if (!box->buttons().isEmpty())
            button = box->buttons().first()->text();
        // Closes the box, which lets showWarning return. Without it the test would hang.
        box->accept();
    });
    poll.start();
    // The file name contains a tag on purpose: read as rich text, it would turn bold and its tags
    // would vanish from the message.
    alerts.showWarning(QStringLiteral("Klemvo 无法处理选中的文件"), QStringLiteral("「<b>x</b>.txt」暂不支持 .txt 格式。"),
                       QStringLiteral("好"));
    poll.stop();
    EXPECT_EQ(seenTitle, QStringLiteral("Klemvo 无法处理选中的文件"));
    EXPECT_EQ(seenText, QStringLiteral("「<b>x</b>.txt」暂不支持 .txt 格式。"));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(button, QStringLiteral("好"));
}

TEST(QuitSequence, RunsOnceInOrder)
{
    QuitSequence quit;
    QStringList steps;
    quit.logSynchronously = [&](const QString &category, const QString &message) {
        steps << category + QStringLiteral(": ") + message;
    };
    quit.addRelease(QStringLiteral("whisper"), [&] { steps << QStringLiteral("whisper"); });
    quit.addRelease(QStringLiteral("hymt2"), [&] { steps << QStringLiteral("hymt2"); });
    quit.endSession = [&] { steps << QStringLiteral("end"); };
    // Assigned after endSession, yet run before it: the order comes from run() and not from the
    // order of assignment. Releases keep the order in which they were added.
    quit.stopRunningWork = [&] { steps << QStringLiteral("stop children"); };
    quit.run();
    // The second run must add no step, not even the log line.
    quit.run();
    EXPECT_EQ(steps, (QStringList{QStringLiteral("session: 开始退出，释放内置转写 / 翻译模型"),
                                  QStringLiteral("stop children"), QStringLiteral("whisper"), QStringLiteral("hymt2"),
                                  QStringLiteral("end")}));
}

TEST(QuitSequence, TheApplicationLetsTheOfflineTranslatorGo)
{
    // Reports no active calls, so the unload counted below does not depend on a translation being
    // under way.
    struct Translator final : OfflineTranslatorActivity {
        int activeCalls() const override { return 0; }
        void cancelAndUnload() override { ++unloads; }
        int unloads = 0;
    } translator;
    KlemvoApp::Options options;
    // A connection by a name that was never connected, so the application has no bus to talk to.
    options.bus = QDBusConnection(QStringLiteral("klemvo-no-bus"));
    options.startsDiagnosticSession = false;
    KlemvoApp app(options);
    const QList<QuitSequence::Release> &releases = app.quitSequence().releases();
    const auto release = std::find_if(releases.begin(), releases.end(),
                                      [](const QuitSequence::Release &r) { return r.name == u"Hy-MT2"; });
    ASSERT_NE(release, releases.end());
    release->run(); // before any translation made the translator: nothing to do
    // Takes a plain pointer to a local object, so it must be cleared again before the object goes.
    // The release looks the translator up when it runs, which is why one set this late is still
    // found.
    OfflineTranslatorActivity::setShared(&translator);
    release->run();
    OfflineTranslatorActivity::setShared(nullptr);
    // One, not two: the first run came before there was a translator to unload.
    EXPECT_EQ(translator.unloads, 1);
}

TEST(QuitSequence, CancelsRunningChildrenAndWaitsForThem)
{
    // A conversion's child that would run for a minute, on a worker thread
    // as the engine runs it.
    std::atomic<bool> ended{false};
    // Written on the worker thread and read here, hence atomic. Zero means that the child has not
    // started yet.
    std::atomic<int> pid{0};
    std::thread worker([&] {
        // Blocks the worker until the child ends; the callback hands out the control handle while
        // it still runs.
        ProcessRunner::runStreaming(
            QStringLiteral("/bin/sleep"), {QStringLiteral("60")},
            [&](std::shared_ptr<TranscodeControlHandle> handle) {
                pid = static_cast<ProcessControlHandle *>(handle.get())->pid();
            },
            {});
        ended = true;
    });
    // Quitting before the child exists would find nothing to cancel, and the test would prove
    // nothing.
    ASSERT_TRUE(testsupport::waitUntil([&] { return pid.load() != 0; }));

    QuitSequence quit;
    // Empty steps are skipped. The step that stops running work is left at its default, since that
    // is the one under test.
    quit.logSynchronously = {};
    quit.endSession = {};
    QElapsedTimer timer;
    timer.start();
    quit.run();
    // The child is gone when quitting returns; its worker hands back its
    // result right after, long before the minute the child asked for.
    EXPECT_EQ(ProcessRunner::runningCount(), 0) << "quitting returned while the child still ran";
    worker.join();
    EXPECT_TRUE(ended.load());
    // Half of the child's 60 seconds: ample for a slow machine, yet out of reach if the child had
    // been left to finish.
    EXPECT_LT(timer.elapsed(), 30000) << "quitting waited for the child to end by itself";
}
