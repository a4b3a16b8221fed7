/*
 * Asks the user for one folder in a modal dialog, and wraps that question as the watch folders'
 * chooser, which picks the parent window on each call.
 */
#include "assembly/WorkspaceFolderDialog.h"

#include "services/Localization.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

std::optional<QString> chooseWorkspaceFolder(QWidget *parent, const QString &message)
{
    QFileDialog dialog(parent, message);
    dialog.setObjectName(QStringLiteral("workspaceFolderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, localized("选择"));
    dialog.setDirectory(QDir::homePath());
    // Set before exec(), which would otherwise make the dialog block every window of the
    // application.
    dialog.setWindowModality(Qt::WindowModal);
    // Cancelling and an empty selection both give nothing, so the caller sees a single "no folder"
    // result.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}

WatchFolderManager::FolderChooser workspaceFolderChooser(std::function<QWidget *()> fallbackWindow)
{
    // The manager only passes the message on; the asking window is the one
    // the user just clicked in.
    return [fallbackWindow = std::move(fallbackWindow)](const QString &message) {
        QWidget *asking = QApplication::activeWindow();
        // An empty `fallbackWindow` leaves the parent null, and the dialog then opens without one.
        if (!asking || !asking->isVisible())
            asking = fallbackWindow ? fallbackWindow() : nullptr;
        return chooseWorkspaceFolder(asking, message);
    };
}
