#include "ui/widgets/DialogPrompts.h"

#include "services/Localization.h"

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

void preparePlainWarning(QMessageBox &box, const QString &name, const QString &title, const QString &message)
{
    box.setObjectName(name);
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setWindowTitle(title);
    box.setText(title);
    box.setInformativeText(message);
    // The informative label has no text format of its own and would read a
    // file name like "<b>.mp4" as markup.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
}

DialogPrompts::DialogPrompts(std::function<QWidget *()> parent) : parent_(std::move(parent)) {}

QWidget *DialogPrompts::parentWidget() const
{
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
    if (startFolder && startFolder->isLocalFile())
        dialog.setDirectory(startFolder->toLocalFile());
    const QString extension = QFileInfo(proposedName).suffix();
    if (!extension.isEmpty()) {
        dialog.setNameFilter(QStringLiteral("*.") + extension);
        dialog.setDefaultSuffix(extension);
    }
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QUrl::fromLocalFile(dialog.selectedFiles().first());
}

std::optional<QUrl> DialogPrompts::chooseFolder(const QString &prompt, const QString &message,
                                                const std::optional<QUrl> &startFolder)
{
    QFileDialog dialog(parentWidget(), message);
    dialog.setObjectName(QStringLiteral("chooseFolderPrompt"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::Accept, prompt);
    if (startFolder && startFolder->isLocalFile())
        dialog.setDirectory(startFolder->toLocalFile());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QUrl::fromLocalFile(dialog.selectedFiles().first());
}

void DialogPrompts::notice(const QString &title, const QString &message)
{
    QMessageBox box(parentWidget());
    preparePlainWarning(box, QStringLiteral("noticePrompt"), title, message);
    box.addButton(localized("知道了"), QMessageBox::AcceptRole);
    box.exec();
}

bool DialogPrompts::confirm(const QString &title, const QString &message, const QString &confirmTitle,
                            const QString &cancelTitle)
{
    QMessageBox box(parentWidget());
    preparePlainWarning(box, QStringLiteral("confirmPrompt"), title, message);
    QPushButton *confirmButton = box.addButton(confirmTitle, QMessageBox::AcceptRole);
    box.addButton(cancelTitle, QMessageBox::RejectRole);
    box.setDefaultButton(confirmButton);
    box.exec();
    return box.clickedButton() == confirmButton;
}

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
    confirmButton->setDefault(true);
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
