#pragma once

#include "app/ImportDialogs.h"

#include <QPointer>
#include <QWidget>

// The application model's modal warning, as a message box over `parent`.
// Title and message may carry file names, so both show as plain text.
class WarningAlert final : public AlertPresenting {
public:
    explicit WarningAlert(QWidget *parent = nullptr);
    void showWarning(const QString &title, const QString &message, const QString &buttonTitle) override;

private:
    QPointer<QWidget> parent_;
};
