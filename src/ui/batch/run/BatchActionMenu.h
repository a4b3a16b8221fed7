#pragma once

#include "ui/batch/tabkit/BatchTabContext.h"

#include <QFrame>

class QToolButton;
class QWidget;

// The run column's further actions ("更多操作") and its help button, whose
// popover explains what each choice and button of the column does.
namespace BatchActionMenu {

QToolButton *moreActionsButton(BatchTabContext context, QWidget *parent);
QToolButton *helpButton(BatchTabContext context, QWidget *parent);
// The help content, 380 wide, in a scroll area at most 520 high.
QFrame *helpPopover(QWidget *parent);

} // namespace BatchActionMenu
