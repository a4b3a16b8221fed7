/*
 * Shows each warning in a modal box with one button, blocking until it is closed.
 */
#include "ui/shell/MessageBoxAlerts.h"

#include "ui/shell/DialogPrompts.h"

#include <QMessageBox>
#include <QPushButton>

MessageBoxAlerts::MessageBoxAlerts(std::function<QWidget *()> parent)
    : parent_(std::move(parent))
{
}

void MessageBoxAlerts::showWarning(const QString &title, const QString &message, const QString &buttonTitle)
{
    // The parent is looked up per warning; without a lookup the box has none.
    QMessageBox box(parent_ ? parent_() : nullptr);
    preparePlainWarning(box, QStringLiteral("alert"), title, message);
    box.addButton(buttonTitle, QMessageBox::AcceptRole);
    box.exec();
}
