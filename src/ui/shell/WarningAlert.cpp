/*
 * Shows a warning in a modal message box and returns once it is closed.
 */
#include "ui/shell/WarningAlert.h"

#include <QMessageBox>
#include <QPushButton>

WarningAlert::WarningAlert(QWidget *parent)
    : parent_(parent)
{
}

void WarningAlert::showWarning(const QString &title, const QString &message, const QString &buttonTitle)
{
    // The guarded pointer reads null after its widget is deleted, leaving the box without a
    // parent.
    QMessageBox box(parent_.data());
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setText(title);
    box.setInformativeText(message);
    box.addButton(buttonTitle, QMessageBox::AcceptRole);
    box.exec();
}
