#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

// What the open dialog is asked to show. The widget layer turns it into a
// real dialog; tests answer it directly.
struct OpenPanelRequest {
    bool allowsMultipleSelection = false;
    bool canChooseDirectories = false;
    bool canChooseFiles = true;
    QSet<QString> allowedExtensions; // lower case, without the dot
    QString prompt;                  // the confirm button
    QString message;
    // What the files of the filter are called, already localized; empty:
    // media files.
    QString fileKind;
    // The folder the dialog opens in, when it exists.
    std::optional<QUrl> startFolder;

    // The "include subfolders" checkbox, only on the multiple-selection dialog.
    struct Checkbox {
        QString title;
        QString toolTip;
        bool isOn = true;
    };
    std::optional<Checkbox> includeSubfolders;
};

struct OpenPanelResult {
    QList<QUrl> urls;
    // The checkbox's state when confirmed; nothing when there was no checkbox.
    std::optional<bool> includeSubfolders;
};

// The modal open dialog. Nothing when the user cancels.
class OpenPanelPresenting {
public:
    virtual ~OpenPanelPresenting() = default;
    virtual std::optional<OpenPanelResult> runModal(const OpenPanelRequest &request) = 0;
};

// A modal warning with a title, a message and one button; returns when dismissed.
class AlertPresenting {
public:
    virtual ~AlertPresenting() = default;
    virtual void showWarning(const QString &title, const QString &message, const QString &buttonTitle) = 0;
    // A modal warning that asks: true when the user takes the first button.
    // A presenter that cannot ask answers no.
    virtual bool askWarning(const QString &title, const QString &message, const QString &confirmTitle,
                            const QString &declineTitle)
    {
        return false;
    }
};
