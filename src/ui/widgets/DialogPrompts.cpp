/*
 * Asks the user through modal dialogs and returns the answer as a plain value. Each prompt builds
 * its dialog on the stack, blocks in exec() while a nested event loop runs, and reads the result
 * before the dialog is destroyed. Cancelling gives an empty optional or false. The file prompts
 * share startDirectory() and the message boxes share preparePlainWarning().
 */
#include "ui/widgets/DialogPrompts.h"

#include "services/Localization.h"
#include "ui/widgets/SheetParts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

// Leaves the buttons to the caller. The title serves as both the window title and the main text.
void preparePlainWarning(QMessageBox &box, const QString &name, const QString &title, const QString &message)
{
    box.setObjectName(name);
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setWindowTitle(title);
    box.setText(title);
    // Has to come before the lookup below, because QMessageBox creates the informative label here.
    // An empty message creates none, and the block is then skipped.
    box.setInformativeText(message);
    // The informative label has no text format of its own and would read a
    // file name like "<b>.mp4" as markup.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
}

// A remote address, a path to a file and a folder that no longer exists all fall back to the home
// folder.
QString DialogPrompts::startDirectory(const std::optional<QUrl> &startFolder)
{
    // Without a folder of its own a dialog opens in the home folder, never
    // in whatever folder the program happened to be started from.
    if (startFolder && startFolder->isLocalFile() && QFileInfo(startFolder->toLocalFile()).isDir())
        return startFolder->toLocalFile();
    return QDir::homePath();
}

DialogPrompts::DialogPrompts(std::function<QWidget *()> parent) : parent_(std::move(parent)) {}

QWidget *DialogPrompts::parentWidget() const
{
    // Asked anew for each prompt, so the dialog sits over the window that is current at that
    // moment.
    return parent_ ? parent_() : nullptr;
}

std::optional<QUrl> DialogPrompts::saveFile(const QString &message, const QString &proposedName,
                                            const std::optional<QUrl> &startFolder)
{
    QFileDialog dialog(parentWidget(), message);
    dialog.setObjectName(QStringLiteral("saveFilePrompt"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::Accept, localized("保存"));
    dialog.setDirectory(startDirectory(startFolder));
    // suffix() takes what follows the last dot: "clip.en.srt" gives "srt", hence the filter
    // "*.srt", and a typed "clip" is returned as "clip.srt". A name without an extension gets
    // neither filter nor default suffix.
    const QString extension = QFileInfo(proposedName).suffix();
    if (!extension.isEmpty()) {
        dialog.setNameFilter(QStringLiteral("*.") + extension);
        dialog.setDefaultSuffix(extension);
    }
    // Follows setDirectory(), so the bare name is proposed inside the start folder.
    dialog.selectFile(proposedName);
    // The list is checked as well as the result, since first() needs at least one entry.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QUrl::fromLocalFile(dialog.selectedFiles().first());
}

// The prompt labels the accept button, while the message becomes the window title.
std::optional<QUrl> DialogPrompts::chooseFolder(const QString &prompt, const QString &message,
                                                const std::optional<QUrl> &startFolder)
{
    QFileDialog dialog(parentWidget(), message);
    dialog.setObjectName(QStringLiteral("chooseFolderPrompt"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::Accept, prompt);
    dialog.setDirectory(startDirectory(startFolder));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QUrl::fromLocalFile(dialog.selectedFiles().first());
}

// With a single button, Escape and closing the window count as pressing it.
void DialogPrompts::notice(const QString &title, const QString &message)
{
    QMessageBox box(parentWidget());
    preparePlainWarning(box, QStringLiteral("noticePrompt"), title, message);
    box.addButton(localized("知道了"), QMessageBox::AcceptRole);
    SheetParts::themeAlert(box);
    box.exec();
}

bool DialogPrompts::confirm(const QString &title, const QString &message, const QString &confirmTitle,
                            const QString &cancelTitle)
{
    QMessageBox box(parentWidget());
    preparePlainWarning(box, QStringLiteral("confirmPrompt"), title, message);
    QPushButton *confirmButton = box.addButton(confirmTitle, QMessageBox::AcceptRole);
    box.addButton(cancelTitle, QMessageBox::RejectRole);
    // Enter confirms here, unlike in confirmDestructive().
    box.setDefaultButton(confirmButton);
    SheetParts::themeAlert(box);
    box.exec();
    // Compares the button itself, because exec() returns no standard code for custom buttons.
    // Escape goes to the reject button and so gives false.
    return box.clickedButton() == confirmButton;
}

bool DialogPrompts::confirmDestructive(const QString &title, const QString &message, const QString &confirmTitle,
                                       const QString &cancelTitle)
{
    QMessageBox box(parentWidget());
    preparePlainWarning(box, QStringLiteral("confirmPrompt"), title, message);
    QPushButton *confirmButton = box.addButton(confirmTitle, QMessageBox::DestructiveRole);
    QPushButton *cancelButton = box.addButton(cancelTitle, QMessageBox::RejectRole);
    // Enter cancels, so destroying something takes a deliberate choice of the other button.
    box.setDefaultButton(cancelButton);
    box.setEscapeButton(cancelButton);
    SheetParts::themeAlert(box);
    // The focus goes with the default, so Space does not confirm either.
    cancelButton->setFocus();
    box.exec();
    return box.clickedButton() == confirmButton;
}

// An empty optional means cancelled, while an accepted empty field gives an empty string. The text
// is returned untrimmed, so callers have to tell these cases apart and check the content
// themselves.
std::optional<QString> DialogPrompts::textInput(const QString &title, const QString &message,
                                                const QString &placeholder, const QString &confirmTitle,
                                                const QString &cancelTitle)
{
    QDialog dialog(parentWidget());
    dialog.setObjectName(QStringLiteral("textInputPrompt"));
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    auto *heading = new QLabel(title, &dialog);
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setWeight(QFont::DemiBold);
    heading->setFont(bold);
    auto *body = new QLabel(message, &dialog);
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    auto *field = new QLineEdit(&dialog);
    field->setObjectName(QStringLiteral("textInputField"));
    field->setPlaceholderText(placeholder);
    field->setFixedSize(240, 24);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *confirmButton = buttons->addButton(confirmTitle, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancelTitle, QDialogButtonBox::RejectRole);
    // Lets Enter in the text field accept the dialog.
    confirmButton->setDefault(true);
    // A button box only emits signals; without these connections its buttons would not close the
    // dialog.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(heading);
    layout->addWidget(body);
    layout->addWidget(field);
    layout->addWidget(buttons);
    field->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return field->text();
}
