#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The modal questions the application asks the user: where to save, which folder,
// a notice, a yes-or-no, a short name. One injectable service, so tests
// answer them by script. Main thread; each call returns when answered.
class Prompts {
public:
    virtual ~Prompts() = default;

    // A file to write: the proposed name filled in, only files with its
    // extension listed, starting in `startFolder` when given. Nothing when cancelled.
    virtual std::optional<QUrl> saveFile(const QString &message, const QString &proposedName,
                                         const std::optional<QUrl> &startFolder) = 0;
    // An existing folder. Nothing when cancelled.
    virtual std::optional<QUrl> chooseFolder(const QString &prompt, const QString &message,
                                             const std::optional<QUrl> &startFolder) = 0;
    // A warning with one button "知道了".
    virtual void notice(const QString &title, const QString &message) = 0;
    // A warning with the confirming button first; true only for it.
    virtual bool confirm(const QString &title, const QString &message, const QString &confirmTitle,
                         const QString &cancelTitle) = 0;
    // The same for a confirming button that throws work away: the
    // cancelling button is the default, so Return keeps the work.
    virtual bool confirmDestructive(const QString &title, const QString &message, const QString &confirmTitle,
                                    const QString &cancelTitle) = 0;
    // A 240 × 24 text field with a placeholder, focused; the text when the
    // confirming button ends it, nothing when cancelled.
    virtual std::optional<QString> textInput(const QString &title, const QString &message,
                                             const QString &placeholder, const QString &confirmTitle,
                                             const QString &cancelTitle) = 0;
};
