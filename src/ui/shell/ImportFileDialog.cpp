#include "ui/shell/ImportFileDialog.h"

#include "services/Localization.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>

#include <algorithm>

namespace {

// "*.mp4 *.MP4 …": the file list matches patterns by case, and files from
// cameras often carry upper-case extensions.
QString namePatterns(const QSet<QString> &extensions)
{
    QStringList sorted(extensions.cbegin(), extensions.cend());
    std::sort(sorted.begin(), sorted.end());
    QStringList patterns;
    for (const QString &extension : sorted)
        patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    return patterns.join(QLatin1Char(' '));
}

} // namespace

ImportFileDialog::ImportFileDialog(const OpenPanelRequest &request, QWidget *parent)
    : QFileDialog(parent)
    , allowsFolders_(request.canChooseDirectories)
{
    // Our own dialog: the desktop's cannot take files and folders in one
    // pick, nor hold the checkbox.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(request.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    setWindowTitle(request.message);
    setLabelText(QFileDialog::Accept, request.prompt);
    if (!request.allowedExtensions.isEmpty()) {
        setNameFilter(localized("音视频文件") + QStringLiteral(" (") + namePatterns(request.allowedExtensions)
                      + QLatin1Char(')'));
    }

    if (request.includeSubfolders) {
        includeSubfolders_ = new QCheckBox(request.includeSubfolders->title, this);
        includeSubfolders_->setObjectName(QStringLiteral("includeSubfolders"));
        includeSubfolders_->setToolTip(request.includeSubfolders->toolTip);
        includeSubfolders_->setChecked(request.includeSubfolders->isOn);
        if (auto *grid = qobject_cast<QGridLayout *>(layout()))
            grid->addWidget(includeSubfolders_, grid->rowCount(), 0, 1, grid->columnCount());
    }
}

void ImportFileDialog::accept()
{
    if (!allowsFolders_) {
        QFileDialog::accept();
        return;
    }
    // The stock dialog opens a selected folder instead of returning it; here
    // folders are as much an answer as files (double-click still opens one).
    QStringList picked;
    for (const QString &path : selectedFiles()) {
        if (QFileInfo::exists(path))
            picked << path;
    }
    if (picked.isEmpty())
        return;
    chosen_ = picked;
    QDialog::accept();
}

OpenPanelResult ImportFileDialog::openPanelResult() const
{
    OpenPanelResult result;
    for (const QString &path : allowsFolders_ ? chosen_ : selectedFiles())
        result.urls << QUrl::fromLocalFile(path);
    if (includeSubfolders_)
        result.includeSubfolders = includeSubfolders_->isChecked();
    return result;
}

ImportFileDialogPresenter::ImportFileDialogPresenter(QWidget *parent)
    : parent_(parent)
{
}

std::optional<OpenPanelResult> ImportFileDialogPresenter::runModal(const OpenPanelRequest &request)
{
    ImportFileDialog dialog(request, parent_.data());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.openPanelResult();
}
