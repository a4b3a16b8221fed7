#include "ShellHarness.h"
#include "SheetTestKit.h"

#include "app/AppState.h"
#include "ui/shell/HomeView.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/RootView.h"
#include "ui/shell/WindowScenes.h"
#include "ui/subtitles/SubtitleModeView.h"
#include "ui/subtitles/SubtitleWorkspacePlaceholder.h"

#include <QAbstractButton>
#include <QFile>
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
        services.revealFiles = [](const QList<QUrl> &) {};
        services.openFile = [](const QUrl &) {};
        ShellViews views = ShellViews::standard(std::move(services));
        views.subtitles = SubtitleModeView::factory([](AppState &) -> QWidget * {
            auto *file = new QWidget;
            file->setObjectName(QStringLiteral("fileWorkspace"));
            return file;
        });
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

    SubtitleWorkspacePlaceholder *placeholder() const { return main->findChild<SubtitleWorkspacePlaceholder *>(); }
    QWidget *fileWorkspace() const { return main->findChild<QWidget *>(QStringLiteral("fileWorkspace")); }
    HomeView *home() const { return qobject_cast<HomeView *>(main->rootView()->homeView()); }

    shelltest::ModelHarness harness;
    std::unique_ptr<AppState> app;
    std::unique_ptr<WindowScenes> windows;
    MainWindow *main = nullptr;
};

TEST_F(SubtitleModeWindow, TheHomeCardLeadsToThePlaceholderUntilAFileIsChosen)
{
    ASSERT_NE(home(), nullptr);
    HomeCard *subtitles = home()->cards()[1];
    QTest::mouseClick(subtitles, Qt::LeftButton, {}, subtitles->rect().center());
    ASSERT_EQ(app->mode(), AppState::Mode::subtitles);
    ASSERT_TRUE(sheettest::waitFor([&] { return placeholder() && placeholder()->isVisible(); }));
    EXPECT_TRUE(sheettest::screenshot(*main, QStringLiteral("subtitle-mode-window")));

    // Its import button opens the dialog for several files and folders.
    auto *import = placeholder()->findChild<QAbstractButton *>(QStringLiteral("placeholderImport"));
    ASSERT_NE(import, nullptr);
    QTest::mouseClick(import, Qt::LeftButton);
    ASSERT_EQ(harness.parts.openPanel->requests.size(), 1u);
    EXPECT_TRUE(harness.parts.openPanel->requests[0].allowsMultipleSelection);

    // A file imported into the mode becomes the selection and takes the
    // placeholder's place.
    const QString path = harness.dir.filePath(QStringLiteral("clip.mp4"));
    QFile clip(path);
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.write("clip");
    clip.close();
    app->importURLs({QUrl::fromLocalFile(path)});
    ASSERT_TRUE(sheettest::waitFor([&] { return fileWorkspace() && fileWorkspace()->isVisible(); }));
    EXPECT_FALSE(placeholder() && placeholder()->isVisible());
}

} // namespace
