/*
 * Clears and refills one long-lived menu each time it is about to show.
 */
#include "ui/widgets/RebuiltMenuButton.h"

#include <QMenu>

RebuiltMenuButton::RebuiltMenuButton(const QString &title, const QString &help, std::function<void(QMenu &)> content,
                                     QWidget *parent)
    : QToolButton(parent), content_(std::move(content)), menu_(new QMenu(this))
{
    setText(title);
    setToolTip(help);
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMenu(menu_);
    connect(menu_, &QMenu::aboutToShow, this, &RebuiltMenuButton::rebuildMenu);
}

void RebuiltMenuButton::rebuildMenu()
{
    // Clearing deletes the actions the menu owns, so content must not keep pointers to entries
    // from an earlier build.
    menu_->clear();
    if (content_)
        content_(*menu_);
}
