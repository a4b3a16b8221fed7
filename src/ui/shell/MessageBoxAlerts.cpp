#include "ui/shell/MessageBoxAlerts.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

MessageBoxAlerts::MessageBoxAlerts(std::function<QWidget *()> parent)
    : parent_(std::move(parent))
{
}

void MessageBoxAlerts::showWarning(const QString &title, const QString &message, const QString &buttonTitle)
{
    QMessageBox box(parent_ ? parent_() : nullptr);
    box.setObjectName(QStringLiteral("alert"));
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setWindowTitle(title);
    box.setText(title);
    box.setInformativeText(message);
    // The informative label is made without a text format of its own and
    // would take a file name like "<b>.mp4" for markup.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
    box.addButton(buttonTitle, QMessageBox::AcceptRole);
    box.exec();
}
