/*
 * Sends reject() through dismiss(), whose fallback names QDialog::reject() outright, since the
 * virtual one would call back here without end.
 */
#include "ui/widgets/DismissibleSheet.h"

DismissibleSheet::DismissibleSheet(std::function<void()> dismiss, QWidget *parent)
    : QDialog(parent), dismiss_(std::move(dismiss))
{
}

void DismissibleSheet::reject()
{
    dismiss();
}

void DismissibleSheet::dismiss()
{
    if (dismiss_)
        dismiss_();
    else
        QDialog::reject();
}
