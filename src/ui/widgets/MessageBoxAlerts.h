#pragma once

#include "services/ImportDialogs.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// The application model's warnings as modal message boxes over the main
// window. Their text often names files from outside, so it is always shown
// as plain text.
class MessageBoxAlerts final : public AlertPresenting {
public:
    // `parent` gives the window the box sits over (none: a window of its own).
    explicit MessageBoxAlerts(std::function<QWidget *()> parent);

    void showWarning(const QString &title, const QString &message, const QString &buttonTitle) override;
    bool askWarning(const QString &title, const QString &message, const QString &confirmTitle,
                    const QString &declineTitle) override;

private:
    std::function<QWidget *()> parent_;
};
