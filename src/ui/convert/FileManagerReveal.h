#pragma once

#include <QDBusConnection>
#include <QList>
#include <QUrl>

#include <functional>

// Shows files selected in the user's file manager: the freedesktop
// org.freedesktop.FileManager1.ShowItems call on the session bus. When no
// file manager answers it (no bus, no such service, an error reply), the
// folder of the first file is opened instead. Main thread; returns at once.
namespace FileManagerReveal {

using OpenFolder = std::function<void(const QUrl &folder)>;

void reveal(const QList<QUrl> &files);
// The same on a chosen bus with a chosen fallback.
void reveal(const QList<QUrl> &files, const QDBusConnection &bus, OpenFolder openFolder);

// The folder holding a file location.
QUrl folderOf(const QUrl &file);

} // namespace FileManagerReveal
