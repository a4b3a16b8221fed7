#pragma once

#include "watch/WatchFolderManager.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// The folder chooser of the watch folders: one folder, new folders may be
// made, the confirm button reads "选择". Modal over `parent`.
std::optional<QString> chooseWorkspaceFolder(QWidget *parent, const QString &message);

// The watch folders' chooser as the application installs it: modal over
// the window that asks (the settings window when its "选择…" asks), over
// `fallbackWindow` when no window of the application is active.
WatchFolderManager::FolderChooser workspaceFolderChooser(std::function<QWidget *()> fallbackWindow);
