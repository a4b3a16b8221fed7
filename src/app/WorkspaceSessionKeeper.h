#pragma once

#include "app/AppState.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

// Keeps what a workspace's views are apart from their widgets — the choices
// made in them — while that workspace stays on screen, so the views the
// window builds again for a change of theme or language go on with the same
// choices. Once another workspace or the home screen is shown everything
// kept goes, and the next views start afresh. Each kept session is found by
// a key of its owner's choosing (a page, a file's id); one keeper holds one
// type of session. Main thread only.
class WorkspaceSessionKeeper final : public QObject {
    Q_OBJECT
public:
    explicit WorkspaceSessionKeeper(AppState::Mode mode, QObject *parent = nullptr)
        : QObject(parent), mode_(mode) {}

    // The session under `key` for views made now: the kept one, or the one
    // `make` returns, kept from now on.
    template <typename Session>
    std::shared_ptr<Session> session(AppState &app, const QString &key,
                                     const std::function<std::shared_ptr<Session>()> &make)
    {
        follow(app);
        std::shared_ptr<void> &slot = kept_[key];
        if (!slot)
            slot = make();
        return std::static_pointer_cast<Session>(slot);
    }

    // The views under `key` have nothing left to show: their choices go.
    void drop(const QString &key) { kept_.remove(key); }
    // Views under `key` replace the others (another file is shown): theirs go.
    void dropAllBut(const QString &key);
    qsizetype size() const { return kept_.size(); }

private:
    void follow(AppState &app);
    void dropUnlessShown();

    const AppState::Mode mode_;
    QPointer<AppState> app_;
    QHash<QString, std::shared_ptr<void>> kept_;
};
