#pragma once

#include "services/Prompts.h"

#include <QWidget>

#include <functional>

class QMessageBox;

// Sets up a warning box whose title and message are shown as plain text
// (outside names such as "<b>.mp4" never read as markup).
void preparePlainWarning(QMessageBox &box, const QString &objectName, const QString &title, const QString &message);

// The prompts as Qt dialogs over a window: QFileDialog, QMessageBox and a
// small dialog for a name. Every outside text is shown as plain text.
class DialogPrompts final : public Prompts {
public:
    // `parent` gives the window the dialogs sit over (none: their own window).
    explicit DialogPrompts(std::function<QWidget *()> parent = {});

    std::optional<QUrl> saveFile(const QString &message, const QString &proposedName,
                                 const std::optional<QUrl> &startFolder) override;
    std::optional<QUrl> chooseFolder(const QString &prompt, const QString &message,
                                     const std::optional<QUrl> &startFolder) override;
    void notice(const QString &title, const QString &message) override;
    bool confirm(const QString &title, const QString &message, const QString &confirmTitle,
                 const QString &cancelTitle) override;
    bool confirmDestructive(const QString &title, const QString &message, const QString &confirmTitle,
                            const QString &cancelTitle) override;
    std::optional<QString> textInput(const QString &title, const QString &message, const QString &placeholder,
                                     const QString &confirmTitle, const QString &cancelTitle) override;

    // The folder a file dialog opens in: the one asked for when it exists,
    // else the home folder.
    static QString startDirectory(const std::optional<QUrl> &startFolder);

private:
    QWidget *parentWidget() const;

    std::function<QWidget *()> parent_;
};
