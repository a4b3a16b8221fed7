/*
 * Runs a modal directory picker that starts in the user's home folder, and hands back the picked
 * path, or nullopt when the dialog is dismissed.
 */
#include "ui/shell/WorkspaceFolderDialog.h"

#include "services/Localization.h"

#include <QDir>
#include <QFileDialog>

std::optional<QString> chooseWorkspaceFolder(QWidget *parent, const QString &message)
{
    QFileDialog dialog(parent, message);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, localized("选择"));
    dialog.setDirectory(QDir::homePath());
    dialog.setWindowModality(Qt::WindowModal);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    // first() needs a non-empty list, so this check must stay ahead of it.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}
