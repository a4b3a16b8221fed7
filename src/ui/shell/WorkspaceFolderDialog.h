#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// The folder chooser of the watch folders: one folder, new folders may be
// made, the confirm button reads "选择". Modal over the main window.
std::optional<QString> chooseWorkspaceFolder(QWidget *parent, const QString &message);
