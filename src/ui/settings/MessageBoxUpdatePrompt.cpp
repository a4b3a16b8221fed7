/*
 * Puts the update messages in modal boxes, each of which blocks its caller until the user closes
 * it.
 */
#include "ui/settings/MessageBoxUpdatePrompt.h"

#include "services/Localization.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

void show(QWidget *parent, QMessageBox::Icon icon, const QString &message)
{
    QMessageBox box(icon, localized("软件更新"), message, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    box.addButton(localized("好"), QMessageBox::AcceptRole);
    box.exec();
}

} // namespace

bool MessageBoxUpdatePrompt::offerUpdate(const QString &message)
{
    QMessageBox box(QMessageBox::Information, localized("软件更新"), message, QMessageBox::NoButton, parent_);
    // Plain text, so any markup in the message appears literally instead of being rendered.
    box.setTextFormat(Qt::PlainText);
    QPushButton *download = box.addButton(localized("打开下载页"), QMessageBox::AcceptRole);
    box.addButton(localized("以后再说"), QMessageBox::RejectRole);
    box.setDefaultButton(download);
    box.exec();
    // Only a click on the download button, or Enter on it as the default, counts as yes.
    // Dismissing the box with Escape leaves another button or none as the clicked one and returns
    // false.
    return box.clickedButton() == download;
}

void MessageBoxUpdatePrompt::showUpToDate(const QString &message)
{
    show(parent_, QMessageBox::Information, message);
}

void MessageBoxUpdatePrompt::showFailure(const QString &message)
{
    show(parent_, QMessageBox::Warning, message);
}
