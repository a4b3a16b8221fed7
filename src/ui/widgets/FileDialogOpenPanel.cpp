/*
 * Runs a modal Qt file dialog set up from a request and turns what was picked into local file
 * URLs. runModal() configures the dialog subclass, whose accept() fills `chosen` when the dialog
 * closes with a selection; runModal() reads it after exec(). The subclass looks into the dialog's
 * own views and model to find selected folders, so it depends on Qt's widget dialog rather than
 * the platform's.
 */
#include "ui/widgets/FileDialogOpenPanel.h"

#include "services/Localization.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QSortFilterProxyModel>

#include <algorithm>

namespace {

// A file dialog whose confirm button also takes folders: a selection that
// holds folders is returned as it stands instead of opening the folder.
class FilesAndFoldersDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // Must be set before exec(); while false, accept() leaves folders to QFileDialog.
    bool takesFolders = false;
    QStringList chosen;

    void accept() override
    {
        // Confirming can leave the dialog open, so each attempt starts from an empty list.
        chosen.clear();
        if (takesFolders) {
            const QStringList selected = selectedPaths();
            const bool hasFolder = std::any_of(selected.cbegin(), selected.cend(),
                                               [](const QString &path) { return QFileInfo(path).isDir(); });
            if (hasFolder) {
                chosen = selected;
                // Skips QFileDialog::accept(), which would enter a selected folder. Files selected
                // along with folders are returned too.
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
        // QFileDialog::accept() may return without closing, for instance after entering a folder;
        // the result is then not Accepted and `chosen` stays empty.
        if (result() == QDialog::Accepted)
            chosen = selectedFiles();
    }

private:
    QStringList selectedPaths() const
    {
        // The model behind the file views; without it the list is empty and accept() takes the
        // ordinary path.
        auto *model = findChild<QFileSystemModel *>();
        QStringList paths;
        if (!model)
            return paths;
        const QList<QAbstractItemView *> views = findChildren<QAbstractItemView *>();
        for (QAbstractItemView *view : views) {
            if (!view->isVisible() || !view->selectionModel())
                continue;
            for (QModelIndex index : view->selectionModel()->selectedRows()) {
                // A view may show the model through a sorting proxy, whose indexes filePath()
                // cannot take, so they are mapped back first. The check below drops rows of views
                // on another model, such as the sidebar.
                if (auto *proxy = qobject_cast<const QSortFilterProxyModel *>(index.model()))
                    index = proxy->mapToSource(index);
                if (index.model() == model)
                    paths.append(model->filePath(index));
            }
            // One view's selection is enough; going on could list the same paths twice.
            if (!paths.isEmpty())
                break;
        }
        return paths;
    }
};

} // namespace

FileDialogOpenPanel::FileDialogOpenPanel(std::function<QWidget *()> parent)
    : parent_(std::move(parent))
{
}

// Returns nothing when the user cancels or no path was chosen. The parent window is asked for anew
// on each run.
std::optional<OpenPanelResult> FileDialogOpenPanel::runModal(const OpenPanelRequest &request)
{
    FilesAndFoldersDialog dialog(parent_ ? parent_() : nullptr);
    dialog.setObjectName(QStringLiteral("openPanel"));
    // Needed for accept() above and for the checkbox below: a native dialog has no Qt views to
    // search and no layout to extend.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowTitle(request.message);
    dialog.setLabelText(QFileDialog::Accept, request.prompt);
    dialog.setFileMode(request.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.takesFolders = request.canChooseDirectories;
    // A start folder that is not an existing local directory is ignored, and the dialog keeps its
    // own starting place.
    if (request.startFolder && request.startFolder->isLocalFile() && QFileInfo(request.startFolder->toLocalFile()).isDir())
        dialog.setDirectory(request.startFolder->toLocalFile());

    QStringList patterns;
    QStringList extensions(request.allowedExtensions.cbegin(), request.allowedExtensions.cend());
    extensions.sort();
    // The dialog matches names ignoring letter case: "*.mp4" shows "A.MP4" too.
    for (const QString &extension : std::as_const(extensions))
        patterns << QStringLiteral("*.") + extension.toLower();
    // Lower-casing can make two extensions equal: "MP4" and "mp4" both give "*.mp4".
    patterns.removeDuplicates();
    QStringList filters;
    if (!patterns.isEmpty())
        filters << (request.fileKind.isEmpty() ? localized("媒体文件") : request.fileKind) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    // Comes last, so the filter for the allowed extensions, if there is one, is the one selected
    // at first.
    filters << localized("所有文件") + QStringLiteral(" (*)");
    dialog.setNameFilters(filters);

    QCheckBox *subfolders = nullptr;
    if (request.includeSubfolders) {
        subfolders = new QCheckBox(request.includeSubfolders->title, &dialog);
        subfolders->setObjectName(QStringLiteral("includeSubfolders"));
        subfolders->setToolTip(request.includeSubfolders->toolTip);
        subfolders->setChecked(request.includeSubfolders->isOn);
        // A new bottom row across all columns, so none of the dialog's own cells are disturbed.
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
            grid->addWidget(subfolders, grid->rowCount(), 0, 1, grid->columnCount());
    }

    if (dialog.exec() != QDialog::Accepted || dialog.chosen.isEmpty())
        return std::nullopt;
    OpenPanelResult result;
    for (const QString &path : std::as_const(dialog.chosen))
        result.urls.append(QUrl::fromLocalFile(path));
    // Set only if the request asked for the checkbox.
    if (subfolders)
        result.includeSubfolders = subfolders->isChecked();
    return result;
}
