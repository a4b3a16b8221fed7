#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class AppState;
class BatchSubtitleManager;
class BatchTabSession;
class SettingsStore;

// Keeps the batch tab's session while the batch workspace stays on screen,
// so the tab the main window builds again after a change of theme or
// language goes on where the last one was: the list filter and search, the
// session's "no pre-run check", an open check or download sheet and the
// run a download holds back. Once another workspace or the home screen is
// shown the session goes, and the next tab starts afresh. Main thread only.
class BatchTabKeeper final : public QObject {
    Q_OBJECT
public:
    // The session for a tab made now: the kept one, or a new one over this
    // list and store.
    std::shared_ptr<BatchTabSession> session(AppState &app, BatchSubtitleManager &manager, SettingsStore &defaults);

private:
    void dropUnlessShown();

    QPointer<AppState> app_;
    std::shared_ptr<BatchTabSession> kept_;
};
