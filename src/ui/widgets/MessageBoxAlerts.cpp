/*
 * Shows a warning in a message box that blocks until it is answered, with one button or with two.
 * Both methods ask for the parent window at the time of the call and share prepareWarning() for
 * the texts.
 */
#include "ui/widgets/MessageBoxAlerts.h"

#include "ui/widgets/DialogPrompts.h"

#include <QMessageBox>
#include <QPushButton>

MessageBoxAlerts::MessageBoxAlerts(std::function<QWidget *()> parent)
    : parent_(std::move(parent))
{
}

namespace {

void prepareWarning(QMessageBox &box, const QString &title, const QString &message)
{
    preparePlainWarning(box, QStringLiteral("alert"), title, message);
}

} // namespace

void MessageBoxAlerts::showWarning(const QString &title, const QString &message, const QString &buttonTitle)
{
    QMessageBox box(parent_ ? parent_() : nullptr);
    prepareWarning(box, title, message);
    box.addButton(buttonTitle, QMessageBox::AcceptRole);
    box.exec();
}

bool MessageBoxAlerts::askWarning(const QString &title, const QString &message, const QString &confirmTitle,
                                  const QString &declineTitle)
{
    QMessageBox box(parent_ ? parent_() : nullptr);
    prepareWarning(box, title, message);
    QPushButton *confirm = box.addButton(confirmTitle, QMessageBox::AcceptRole);
    QPushButton *decline = box.addButton(declineTitle, QMessageBox::RejectRole);
    // Return confirms and Escape declines.
    box.setDefaultButton(confirm);
    box.setEscapeButton(decline);
    box.exec();
    // Compares the button rather than the value of exec(), so every way out other than the confirm
    // button counts as declining.
    return box.clickedButton() == confirm;
}
