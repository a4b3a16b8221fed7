/*
 * Checks two parts of the shell: that the application's palette and style sheet follow the theme
 * held by the model, and that the import dialog turns a request into dialog settings and then into
 * an answer. The theme test goes from a stored setting through AppState to qApp, then changes the
 * model and looks at qApp again. The dialog test takes one request through selection and
 * acceptance, then builds a second from near-default values to cover the other mode.
 */
#include "app/AppState.h"
#include "app/ThemePalette.h"
#include "services/UserDefaults.h"
#include "ui/shell/ImportFileDialog.h"
#include "ui/shell/ThemeApplier.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ThemeApplier, TheApplicationPaletteFollowsTheModelsTheme)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
    // Stored before the model is built, so the dark colours expected below come from the saved
    // setting and not from a call to setTheme.
    defaults.setString(QStringLiteral("appearance.themeKind"), QStringLiteral("dark"));
    AppState::Dependencies deps;
    deps.defaults = &defaults;
    deps.log = [](KlemvoLogger::Level, const QString &) {};
    AppState state(std::move(deps));

    followTheme(*qApp, state);
    EXPECT_EQ(qApp->palette().color(QPalette::Window), QColor(0x1C, 0x1C, 0x1E));
    EXPECT_EQ(qApp->palette().color(QPalette::Highlight), QColor(0x0A, 0x84, 0xFF));
    EXPECT_EQ(qApp->styleSheet(), themepalette::styleSheet(ThemePalette::dark()));

    // followTheme has run once and is not called again, so the new colours have to arrive from the
    // model's change alone.
    state.setTheme(ThemeKind::softGray);
    EXPECT_EQ(qApp->palette().color(QPalette::Window), QColor(0x3A, 0x3A, 0x3C));
    EXPECT_EQ(qApp->styleSheet(), themepalette::styleSheet(ThemePalette::softGray()));
}

TEST(ImportFileDialog, OffersTheCheckboxAndReturnsFoldersAsWellAsFiles)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("shots"));
    QFile clip(dir.filePath(QStringLiteral("clip.mp4")));
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.close();

    OpenPanelRequest request;
    request.allowsMultipleSelection = true;
    request.canChooseDirectories = true;
    request.allowedExtensions = {QStringLiteral("mp4"), QStringLiteral("mkv")};
    request.prompt = QStringLiteral("导入");
    request.message = QStringLiteral("选择要播放或转换的视频，也可以直接选文件夹");
    request.includeSubfolders =
        OpenPanelRequest::Checkbox{QStringLiteral("包含子文件夹"), QStringLiteral("提示"), true};

    ImportFileDialog dialog(request);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(dialog.labelText(QFileDialog::Accept), QStringLiteral("导入"));
    EXPECT_EQ(dialog.windowTitle(), request.message);
    ASSERT_EQ(dialog.nameFilters().size(), 1);
    // The request names mp4 first but the filter has mkv first. Both cases of an extension are
    // listed, so CLIP.MP4 matches even where file names are case-sensitive.
    EXPECT_TRUE(dialog.nameFilters().first().contains(QStringLiteral("*.mkv *.MKV *.mp4 *.MP4")));
    QCheckBox *box = dialog.includeSubfoldersBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("包含子文件夹"));
    EXPECT_EQ(box->toolTip(), QStringLiteral("提示"));
    EXPECT_TRUE(box->isChecked());

    // A folder is an answer, not a place to open.
    dialog.setDirectory(dir.path());
    dialog.selectFile(dir.filePath(QStringLiteral("shots")));
    // The request started the box as checked, so a false in the result can only come from the box
    // itself.
    box->setChecked(false);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const OpenPanelResult picked = dialog.openPanelResult();
    EXPECT_EQ(picked.urls, QList<QUrl>{QUrl::fromLocalFile(dir.filePath(QStringLiteral("shots")))});
    EXPECT_EQ(picked.includeSubfolders, false);

    // The single-file dialog has no checkbox and answers files only.
    OpenPanelRequest single;
    single.allowedExtensions = request.allowedExtensions;
    ImportFileDialog files(single);
    EXPECT_EQ(files.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(files.includeSubfoldersBox(), nullptr);
    EXPECT_FALSE(files.openPanelResult().includeSubfolders);
}
