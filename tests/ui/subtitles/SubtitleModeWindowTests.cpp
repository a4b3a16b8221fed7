/*
 * Opens the real main window with the subtitle mode plugged in and follows a user's path through
 * it: home card, placeholder, imported file, command tabs and the sheets they lead to. One fixture
 * puts a bare widget where the file view goes, the other uses the real panel host with subtitle
 * documents. Both build the model first, then the views, then the window scenes that refer to the
 * model, and take them down in the opposite order. Widgets are looked up again when needed,
 * because changing the mode or the selection can replace them, and waits cover changes that arrive
 * later.
 */
#include "ShellHarness.h"
#include "SheetTestKit.h"

#include "app/AppState.h"
#include "ui/shell/HomeView.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/RootView.h"
#include "ui/shell/WindowScenes.h"
#include "subtitles/SubtitleState.h"
#include "ui/subtitles/SubtitleCueListView.h"
#include "ui/subtitles/SubtitleModeView.h"
#include "ui/subtitles/SubtitlePanelHost.h"
#include "ui/subtitles/SubtitleCommandBar.h"
#include "ui/subtitles/SubtitleCommandTab.h"
#include "ui/subtitles/SubtitlePanelView.h"
#include "ui/subtitles/SubtitleWorkspacePlaceholder.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QApplication>
#include <QFile>
#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The main window with the subtitle mode assembled as the application does:
// the placeholder until a file is chosen, then a stand-in for the file's
// editor; the rest of the chrome is the shell's own.
class SubtitleModeWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = harness.make();
        ShellViews::Services services;
        // Empty handlers keep the tests from opening a file manager or another program.
        services.revealFiles = [](const QList<QUrl> &) {};
        services.openFile = [](const QUrl &) {};
        ShellViews views = ShellViews::standard(std::move(services));
        // The factory ignores the model it is handed. The object name is what fileWorkspace()
        // searches for, so the two strings must match.
        views.subtitles = SubtitleModeView::factory([](AppState &) -> QWidget * {
            auto *file = new QWidget;
            file->setObjectName(QStringLiteral("fileWorkspace"));
            return file;
        });
        windows = std::make_unique<WindowScenes>(*app, views);
        // Closing this window must not end the application, which the tests that follow still
        // need.
        windows->setMainWindowQuitsApplication(false);
        main = static_cast<MainWindow *>(windows->open(QStringLiteral("main")));
        ASSERT_NE(main, nullptr);
        main->resize(1280, 800);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    }
    void TearDown() override
    {
        // The scenes hold a reference to the model, so they have to go first.
        windows.reset();
        app.reset();
    }

    // The lookups give null while the widget does not exist, so callers test the pointer before
    // asking whether it is visible.
    SubtitleWorkspacePlaceholder *placeholder() const { return main->findChild<SubtitleWorkspacePlaceholder *>(); }
    QWidget *fileWorkspace() const { return main->findChild<QWidget *>(QStringLiteral("fileWorkspace")); }
    // Gives null if the home page is of another type, which the test rules out before it uses the
    // cards.
    HomeView *home() const { return qobject_cast<HomeView *>(main->rootView()->homeView()); }

    shelltest::ModelHarness harness;
    std::unique_ptr<AppState> app;
    std::unique_ptr<WindowScenes> windows;
    MainWindow *main = nullptr;
};

TEST_F(SubtitleModeWindow, TheHomeCardLeadsToThePlaceholderUntilAFileIsChosen)
{
    ASSERT_NE(home(), nullptr);
    // Cards are picked by position, and the second one must lead to the subtitle mode. Reordering
    // the cards would break the mode check below.
    HomeCard *subtitles = home()->cards()[1];
    QTest::mouseClick(subtitles, Qt::LeftButton, {}, subtitles->rect().center());
    ASSERT_EQ(app->mode(), AppState::Mode::subtitles);
    ASSERT_TRUE(sheettest::waitFor([&] { return placeholder() && placeholder()->isVisible(); }));
    EXPECT_TRUE(sheettest::screenshot(*main, QStringLiteral("subtitle-mode-window")));

    // Its import button opens the dialog for several files and folders.
    auto *import = placeholder()->findChild<QAbstractButton *>(QStringLiteral("placeholderImport"));
    ASSERT_NE(import, nullptr);
    QTest::mouseClick(import, Qt::LeftButton);
    // The fake open panel records each request instead of showing a dialog. The count is asserted
    // first, as reading the first entry of an empty list would be invalid.
    ASSERT_EQ(harness.parts.openPanel->requests.size(), 1u);
    EXPECT_TRUE(harness.parts.openPanel->requests[0].allowsMultipleSelection);

    // A file imported into the mode becomes the selection and takes the
    // placeholder's place.
    const QString path = harness.dir.filePath(QStringLiteral("clip.mp4"));
    // The import is given a file that exists on disk. Its four bytes are no real video, and the
    // test needs only that the file view appears.
    QFile clip(path);
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.write("clip");
    clip.close();
    app->importURLs({QUrl::fromLocalFile(path)});
    ASSERT_TRUE(sheettest::waitFor([&] { return fileWorkspace() && fileWorkspace()->isVisible(); }));
    // Passes whether the placeholder was deleted or only hidden.
    EXPECT_FALSE(placeholder() && placeholder()->isVisible());
}

// The mode as the application assembles it: each chosen file shows the side
// panel over its own document.
class SubtitlePanelWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to be set before make(), which builds the model from the harness.
        harness.makeSubtitleState = [] { return std::make_shared<SubtitleState>(); };
        app = harness.make();
        ShellViews::Services services;
        services.revealFiles = [](const QList<QUrl> &) {};
        services.openFile = [](const QUrl &) {};
        ShellViews views = ShellViews::standard(std::move(services));
        views.subtitles = SubtitlePanelHost::factory();
        windows = std::make_unique<WindowScenes>(*app, views);
        windows->setMainWindowQuitsApplication(false);
        main = static_cast<MainWindow *>(windows->open(QStringLiteral("main")));
        ASSERT_NE(main, nullptr);
        main->resize(1280, 800);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    }
    void TearDown() override
    {
        windows.reset();
        app.reset();
    }

    // Writes a four-byte file into the harness folder and returns its path. The QFile closes when
    // the function ends, so the contents are on disk before the caller imports them.
    QString clip(const QString &name)
    {
        const QString path = harness.dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("clip");
        return path;
    }
    SubtitlePanelView *panel() const { return main->findChild<SubtitlePanelView *>(); }

    shelltest::ModelHarness harness;
    std::unique_ptr<AppState> app;
    std::unique_ptr<WindowScenes> windows;
    MainWindow *main = nullptr;
};

TEST_F(SubtitlePanelWindow, EachChosenFileShowsThePanelOverItsOwnDocument)
{
    app->enterMode(AppState::Mode::subtitles);
    app->importURLs({QUrl::fromLocalFile(clip(QStringLiteral("a.mp4"))),
                     QUrl::fromLocalFile(clip(QStringLiteral("b.mp4")))});
    // Both items must have arrived before they are picked by index below.
    ASSERT_TRUE(sheettest::waitFor([&] { return app->items().size() == 2; }));
    // Selecting explicitly keeps the test independent of which of the two files the import itself
    // selected.
    app->setSelectedID(app->items()[0].id);
    ASSERT_TRUE(sheettest::waitFor([&] { return panel() && panel()->isVisible(); }));
    SubtitleState *first = app->subtitleState(app->items()[0].id);
    ASSERT_NE(first, nullptr);
    // Compares addresses: the panel must work on the very document the model keeps for this item,
    // not on an equal copy.
    EXPECT_EQ(&panel()->document(), first);
    // A document without cues offers the import prompt. Loading text below brings up the cue list.
    EXPECT_TRUE(panel()->importPrompt()->isVisible());

    first->loadSRTText(u"1\n00:00:01,000 --> 00:00:03,000\n第一句\n\n2\n00:00:04,000 --> 00:00:06,500\n第二句\n\n"
                       "3\n00:00:07,000 --> 00:00:09,000\n第三句\n"_qs,
                       QStringLiteral("a.srt"));
    ASSERT_TRUE(sheettest::waitFor([&] { return panel()->cueList()->isVisible(); }));
    // Selects the second of three cues. The chip must appear for it, and the same selection is
    // looked for again after the round trip to the other file.
    first->selectCue(first->cues()[1].id, false, false);
    ASSERT_TRUE(sheettest::waitFor([&] {
        auto *chip = main->findChild<QWidget *>(QStringLiteral("subtitleSelectionChip"));
        return chip && chip->isVisible();
    }));
    EXPECT_TRUE(sheettest::screenshot(*main, QStringLiteral("subtitle-panel-window")));

    // Another file, another document; coming back finds the first as it was.
    app->setSelectedID(app->items()[1].id);
    // Waits until the panel's document is no longer the first one. The panel is fetched anew at
    // each poll, as the old one may have been replaced.
    ASSERT_TRUE(sheettest::waitFor([&] { return panel() && &panel()->document() != first; }));
    EXPECT_TRUE(sheettest::waitFor([&] { return panel()->importPrompt()->isVisible(); }));
    app->setSelectedID(app->items()[0].id);
    ASSERT_TRUE(sheettest::waitFor([&] { return panel() && &panel()->document() == first; }));
    // One cue is still selected, so the selection lives in the document and survives the switch
    // between files.
    EXPECT_EQ(first->selectionCount(), 1);
}

TEST_F(SubtitlePanelWindow, TheTranslationTabAndItsSettingsAreReachedFromTheWindow)
{
    app->enterMode(AppState::Mode::subtitles);
    app->importURLs({QUrl::fromLocalFile(clip(QStringLiteral("a.mp4")))});
    ASSERT_TRUE(sheettest::waitFor([&] { return app->items().size() == 1; }));
    app->setSelectedID(app->items()[0].id);
    ASSERT_TRUE(sheettest::waitFor([&] { return panel() && panel()->isVisible(); }));
    app->subtitleState(app->items()[0].id)
        ->loadSRTText(u"1\n00:00:01,000 --> 00:00:03,000\n第一句\n"_qs, QStringLiteral("a.srt"));
    ASSERT_TRUE(sheettest::waitFor([&] { return panel()->cueList()->isVisible(); }));

    QTest::mouseClick(panel()->commandBar()->tab(SubtitleCommandCategory::translation), Qt::LeftButton);
    // The translate-all control stands for the whole tab: once it is there, the two dropdowns are
    // checked without a further wait.
    ASSERT_TRUE(sheettest::waitFor([&] { return sheettest::named<QWidget>(*main, "subtitleTranslateAll") != nullptr; }));
    EXPECT_TRUE(sheettest::named<QWidget>(*main, "subtitleProviderDropdown"));
    EXPECT_TRUE(sheettest::named<QWidget>(*main, "subtitleTargetLanguageDropdown"));
    EXPECT_TRUE(sheettest::screenshot(*main, QStringLiteral("subtitle-panel-window-translation")));

    QTest::mouseClick(sheettest::named<QWidget>(*main, "subtitleAPISettings"), Qt::LeftButton);
    EXPECT_TRUE(sheettest::waitFor([&] {
        auto *sheet = main->findChild<QDialog *>(QStringLiteral("subtitleAPISettingsSheet"));
        return sheet && sheet->isVisible();
    }));
    // Closes the sheet before TearDown destroys the window it belongs to.
    main->findChild<QDialog *>(QStringLiteral("subtitleAPISettingsSheet"))->reject();
}

TEST_F(SubtitlePanelWindow, TheTimelineAndStyleTabsAndTheExportSheetAreReachedFromTheWindow)
{
    app->enterMode(AppState::Mode::subtitles);
    app->importURLs({QUrl::fromLocalFile(clip(QStringLiteral("a.mp4")))});
    ASSERT_TRUE(sheettest::waitFor([&] { return app->items().size() == 1; }));
    app->setSelectedID(app->items()[0].id);
    ASSERT_TRUE(sheettest::waitFor([&] { return panel() && panel()->isVisible(); }));
    SubtitleState &document = panel()->document();
    // The cues overlap by one second: the first ends at 4.0 while the second starts at 3.0.
    document.loadSRTText(u"1\n00:00:01,000 --> 00:00:04,000\n第一句\n\n2\n00:00:03,000 --> 00:00:06,500\n第二句\n"_qs,
                         QStringLiteral("a.srt"));
    SubtitleCommandBar *bar = panel()->commandBar();

    QTest::mouseClick(bar->tab(SubtitleCommandCategory::timeline), Qt::LeftButton);
    // Declared outside the wait so that the button found by the last successful poll can be
    // clicked afterwards.
    QAbstractButton *fix = nullptr;
    ASSERT_TRUE(sheettest::waitFor([&] {
        fix = main->findChild<QAbstractButton *>(QStringLiteral("subtitleRemoveOverlaps"));
        return fix && fix->isVisible();
    }));
    QTest::mouseClick(fix, Qt::LeftButton);
    // The first cue's end moves from 4.0 back to 3.0, the start of the second. The click has
    // returned with the alert still to be answered, so the alert must not block inside the click
    // handler.
    EXPECT_DOUBLE_EQ(document.cues()[0].end, 3.0);
    ASSERT_TRUE(sheettest::waitFor([&] { return QApplication::activeModalWidget() != nullptr; }));
    auto *alert = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    ASSERT_NE(alert, nullptr);
    // The message counts changed rows, and only the first cue's end moved, hence 1.
    EXPECT_EQ(alert->informativeText(), u"已调整 1 行的结束时间。改错了按 Ctrl+Z 撤销。"_qs);
    // The alert is modal and keeps input from the window behind it, so it has to be closed before
    // the next tab can be clicked.
    alert->done(0);

    QTest::mouseClick(bar->tab(SubtitleCommandCategory::appearance), Qt::LeftButton);
    ASSERT_TRUE(sheettest::waitFor([&] {
        auto *position = main->findChild<QWidget *>(QStringLiteral("subtitlePositionSlider"));
        return position && position->isVisible();
    }));
    EXPECT_TRUE(sheettest::screenshot(*main, QStringLiteral("subtitle-panel-window-style")));

    // What the workspace's "压制视频" asks for.
    app->setSubtitleExportSheetPresented(true);
    ASSERT_TRUE(sheettest::waitFor([&] {
        auto *sheet = main->findChild<QDialog *>(QStringLiteral("subtitleExportSheet"));
        return sheet && sheet->isVisible();
    }));
    main->findChild<QDialog *>(QStringLiteral("subtitleExportSheet"))->done(QDialog::Rejected);
    // Closing the dialog must also clear the flag in the model, or the model would go on reporting
    // an open sheet.
    EXPECT_TRUE(sheettest::waitFor([&] { return !app->isSubtitleExportSheetPresented(); }));
    QTest::mouseClick(bar->tab(SubtitleCommandCategory::edit), Qt::LeftButton);
}

} // namespace
