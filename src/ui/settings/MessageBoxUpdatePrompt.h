#pragma once

#include "app/update/UpdatePrompt.h"

#include <QPointer>
#include <QWidget>

// The update check's questions as message boxes over the settings window.
class MessageBoxUpdatePrompt final : public UpdatePrompt {
public:
    explicit MessageBoxUpdatePrompt(QWidget *parent = nullptr) : parent_(parent) {}

    bool offerUpdate(const QString &message) override;
    void showUpToDate(const QString &message) override;
    void showFailure(const QString &message) override;

private:
    QPointer<QWidget> parent_;
};
