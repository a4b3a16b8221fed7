#pragma once

#include <QString>

// How the update check talks to the user, kept behind an interface so the
// check stays free of widgets: the settings window provides message boxes,
// tests a headless fake. Called on the main thread; each call is modal.
class UpdatePrompt {
public:
    virtual ~UpdatePrompt() = default;

    // A newer version exists. True when the user wants its download page.
    virtual bool offerUpdate(const QString &message) = 0;
    virtual void showUpToDate(const QString &message) = 0;
    virtual void showFailure(const QString &message) = 0;
};
