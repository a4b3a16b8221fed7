/*
 * Asks the desktop's file manager over D-Bus to show files, and opens a folder when that fails.
 * The short overload supplies the session bus and the desktop's URL opener, then hands over to the
 * long one, which sends the call without waiting. The outcome arrives later through the watcher's
 * signal, so the fallback after an error reply needs a running event loop.
 */
#include "ui/convert/FileManagerReveal.h"

#include "services/KlemvoLogger.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>

namespace FileManagerReveal {
namespace {

const QString service = QStringLiteral("org.freedesktop.FileManager1");
const QString path = QStringLiteral("/org/freedesktop/FileManager1");
const QString interface = QStringLiteral("org.freedesktop.FileManager1");
// A file manager that is not running yet may take a moment to start.
constexpr int callTimeoutMs = 5000;

} // namespace

QUrl folderOf(const QUrl &file)
{
    return QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath());
}

void reveal(const QList<QUrl> &files)
{
    reveal(files, QDBusConnection::sessionBus(), [](const QUrl &folder) { QDesktopServices::openUrl(folder); });
}

void reveal(const QList<QUrl> &files, const QDBusConnection &bus, OpenFolder openFolder)
{
    if (files.isEmpty())
        return;
    // Only the first file decides the fallback: for /a/x.mp4 and /b/y.mp4 it opens /a.
    const QUrl fallbackFolder = folderOf(files.first());
    if (!bus.isConnected()) {
        openFolder(fallbackFolder);
        return;
    }
    QStringList uris;
    for (const QUrl &file : files)
        uris << file.toString(QUrl::FullyEncoded);

    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("ShowItems"));
    // The second argument is the startup id, which the method's signature requires even when there
    // is none.
    call << uris << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, callTimeoutMs));
    // The reply comes after reveal has returned, so the lambda owns its folder and callback. The
    // watcher is still emitting at that point, hence deleteLater rather than a direct delete.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, fallbackFolder, openFolder = std::move(openFolder)] {
                         const QDBusPendingReply<> reply = *watcher;
                         if (reply.isError()) {
                             KlemvoLogger::app().log(KlemvoLogger::Level::warn,
                                                     QStringLiteral("文件管理器没有响应显示文件的请求（")
                                                         + reply.error().name() + QStringLiteral("），改为打开文件夹：")
                                                         + fallbackFolder.toLocalFile());
                             openFolder(fallbackFolder);
                         }
                         watcher->deleteLater();
                     });
}

} // namespace FileManagerReveal
