/*
 * Runs the open panel modally and drives its QFileDialog from a timer that fires inside the modal
 * loop. The step function given to runWith is called on each tick until it returns true, so a test
 * can change the folder, return false and look again once the listing has been read. Findings go
 * into locals, and the step closes the dialog through accept or reject, because runModal does not
 * return before that.
 */
#include "TestSupport.h"

#include "services/AppLanguage.h"
#include "ui/widgets/FileDialogOpenPanel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The request shared by the import tests. It names mp4 before mkv, while CancelGivesNothing
// expects "*.mkv *.mp4", so the panel has to sort the extensions. The checkbox starts unticked,
// which the folder test checks before ticking it.
OpenPanelRequest importRequest()
{
    OpenPanelRequest request;
    request.allowsMultipleSelection = true;
    request.canChooseDirectories = true;
    request.allowedExtensions = {QStringLiteral("mp4"), QStringLiteral("mkv")};
    request.prompt = QStringLiteral("导入");
    request.message = QStringLiteral("选择要播放或转换的视频，也可以直接选文件夹");
    request.includeSubfolders = OpenPanelRequest::Checkbox{QStringLiteral("包含子文件夹"), QStringLiteral("提示"), false};
    return request;
}

// Runs the panel while `act` drives the dialog once it is up.
std::optional<OpenPanelResult> runWith(const OpenPanelRequest &request, const std::function<bool(QFileDialog &)> &act)
{
    FileDialogOpenPanel panel([] { return nullptr; });
    // Lives on the stack, so it is gone once runModal has returned and no later tick can touch the
    // captured references.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The cast gives null while no modal widget is up or when it is not a file dialog; such
        // ticks do nothing.
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            if (act(*dialog))
                poll.stop();
        }
    });
    poll.start();
    return panel.runModal(request);
}

} // namespace

TEST(FileDialogOpenPanel, TakesAFolderWithTheCheckboxState)
{
    const QTemporaryDir scratch;
    // Made absolute because it is compared as a string with the dialog's own absolute path.
    const QString dir = QDir(scratch.path()).absolutePath();
    QDir().mkpath(dir + QStringLiteral("/season"));
    testsupport::writeFile(dir + QStringLiteral("/a.mp4"), "x");

    bool sawCheckbox = false;
    const auto result = runWith(importRequest(), [&](QFileDialog &dialog) {
        auto *box = dialog.findChild<QCheckBox *>(QStringLiteral("includeSubfolders"));
        // Looks at the initial state only once. If that look fails, the box is ticked anyway, so
        // later ticks see it ticked and sawCheckbox stays false.
        if (box && !sawCheckbox) {
            sawCheckbox = box->text() == QStringLiteral("包含子文件夹") && !box->isChecked();
            box->setChecked(true);
        }
        // The first tick only changes the folder. Returning false gives the event loop time to
        // read the new listing before the next tick.
        if (dialog.directory().absolutePath() != dir) {
            dialog.setDirectory(dir);
            return false;
        }
        // Select the folder in the visible file view as a click would; its
        // listing is read in the background, so wait for its row.
        auto *model = dialog.findChild<QFileSystemModel *>();
        const QModelIndex folder = model ? model->index(dir + QStringLiteral("/season")) : QModelIndex();
        if (!folder.isValid())
            return false;
        for (QAbstractItemView *view : dialog.findChildren<QAbstractItemView *>()) {
            // The dialog has a list view and a tree view over the file model, and a sidebar with a
            // model of its own. Only the visible file view can hold the selection that accept
            // reads.
            if (view->isVisible() && view->model() == model) {
                view->selectionModel()->select(folder, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                // accept() is protected in QFileDialog, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(&dialog, "accept");
                return true;
            }
        }
        return false;
    });
    EXPECT_TRUE(sawCheckbox);
    ASSERT_TRUE(result);
    // The folder itself is returned, not the files in it.
    EXPECT_EQ(result->urls, QList<QUrl>{QUrl::fromLocalFile(dir + QStringLiteral("/season"))});
    EXPECT_EQ(result->includeSubfolders, true);
}

TEST(FileDialogOpenPanel, CancelGivesNothing)
{
    const auto result = runWith(importRequest(), [](QFileDialog &dialog) {
        EXPECT_EQ(dialog.labelText(QFileDialog::Accept), QStringLiteral("导入"));
        EXPECT_EQ(dialog.nameFilters().first(), QStringLiteral("媒体文件 (*.mkv *.mp4)"));
        QMetaObject::invokeMethod(&dialog, "reject");
        return true;
    });
    EXPECT_FALSE(result);
}

TEST(FileDialogOpenPanel, FilterListsEachExtensionOnceAndStillShowsUpperCaseNames)
{
    const QTemporaryDir scratch;
    const QString dir = QDir(scratch.path()).absolutePath();
    // An upper-case name that the lower-case pattern "*.mkv" has to let through, next to a file
    // that the filter has to keep out.
    testsupport::writeFile(dir + QStringLiteral("/LOUD.MKV"), "x");
    testsupport::writeFile(dir + QStringLiteral("/notes.txt"), "x");

    // Qt's own texts in the dialog come from Qt's translations.
    AppLanguage::apply(AppLanguage::zhHans);
    QStringList listed;
    QStringList buttons;
    QImage shot;
    const auto result = runWith(importRequest(), [&](QFileDialog &dialog) {
        if (dialog.directory().absolutePath() != dir) {
            dialog.setDirectory(dir);
            return false;
        }
        // The listing is read in the background: wait for the media file.
        auto *model = dialog.findChild<QFileSystemModel *>();
        const QModelIndex root = model ? model->index(dir) : QModelIndex();
        if (!root.isValid())
            return false;
        for (QAbstractItemView *view : dialog.findChildren<QAbstractItemView *>()) {
            if (!view->isVisible() || !view->model())
                continue;
            // Emptied for each view looked at, so names from an earlier tick or another view do
            // not linger.
            listed.clear();
            // Reads the rows under the view's root, which is what the user sees after filtering,
            // not what lies on disk.
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
            if (listed.contains(QStringLiteral("LOUD.MKV"))) {
                for (const QPushButton *button : dialog.findChildren<QPushButton *>())
                    buttons << button->text();
                // Button texts and picture are taken before reject, while the dialog is still up.
                shot = dialog.grab().toImage();
                QMetaObject::invokeMethod(&dialog, "reject");
                return true;
            }
        }
        return false;
    });
    EXPECT_FALSE(result);
    EXPECT_TRUE(listed.contains(QStringLiteral("LOUD.MKV"))) << listed.join(QLatin1Char(' ')).toStdString();
    // Means something only together with the check for LOUD.MKV above: an empty listing would also
    // lack notes.txt.
    EXPECT_FALSE(listed.contains(QStringLiteral("notes.txt")));
    EXPECT_TRUE(buttons.contains(QStringLiteral("取消"))) << buttons.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(buttons.contains(QStringLiteral("Cancel")));
    // Saving a null image returns false, so this also fails when the step never got as far as the
    // grab.
    EXPECT_TRUE(shot.save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR) + QStringLiteral("/import-dialog.png")));
}

TEST(FileDialogOpenPanel, NamesTheFileKindAndOpensInTheFolderAskedFor)
{
    const QTemporaryDir scratch;
    const QString dir = QDir(scratch.path()).absolutePath();
    OpenPanelRequest request;
    request.allowedExtensions = {QStringLiteral("srt")};
    request.prompt = QStringLiteral("导入");
    request.message = QStringLiteral("选择 SRT 字幕文件");
    // Takes the place of the "媒体文件" label that the filter shows for importRequest, which sets no
    // kind.
    request.fileKind = QStringLiteral("字幕文件");
    request.startFolder = QUrl::fromLocalFile(dir);
    QString filter;
    QString opened;
    runWith(request, [&](QFileDialog &dialog) {
        filter = dialog.nameFilters().first();
        // Read without any setDirectory call in the step, so this is the folder the panel chose
        // from startFolder.
        opened = dialog.directory().absolutePath();
        QMetaObject::invokeMethod(&dialog, "reject");
        return true;
    });
    EXPECT_EQ(filter, QStringLiteral("字幕文件 (*.srt)"));
    EXPECT_EQ(opened, dir);
}
