#include "ui/shell/MessageBoxAlerts.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

MessageBoxAlerts::MessageBoxAlerts(std::function<QWidget *()> parent)
    : parent_(std::move(parent))
{
}

namespace {

void prepareWarning(QMessageBox &box, const QString &title, const QString &message)
{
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
    box.setDefaultButton(confirm);
    box.setEscapeButton(decline);
    box.exec();
    return box.clickedButton() == confirm;
}
