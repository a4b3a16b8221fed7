#pragma once

#include "app/AppState.h"
#include "app/ExternalFileHandoff.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <utility>

// The one point where files from outside the windows arrive: files named on
// the command line of this or a later launch, and the desktop file's
// compress and remux actions. Until the main window's start-up attaches the
// application model, hand-overs wait here in arrival order. Main thread only.
class ExternalFileEntryPoint : public QObject {
    Q_OBJECT
public:
    struct Pending {
        QList<QUrl> urls;
        AppState::ExternalRequest request;
    };

    static ExternalFileEntryPoint &shared();

    explicit ExternalFileEntryPoint(QObject *parent = nullptr);

    // From now on hand-overs go straight to `app`; those that waited are
    // handled now, oldest first.
    void attach(AppState *app);
    // Handled at once when a model is attached, else kept for attach().
    // An empty list does nothing.
    void deliver(const QList<QUrl> &urls, AppState::ExternalRequest request);

    const QList<Pending> &pending() const { return pending_; }
    AppState *appState() const { return appState_; }

    // How hand-overs are handled (bring to front, logging).
    ExternalFileHandoff &handoff() { return handoff_; }

private:
    QPointer<AppState> appState_;
    QList<Pending> pending_;
    ExternalFileHandoff handoff_;
};
