/*
 * Asks the desktop's file manager over D-Bus to show items, and opens local files and folders
 * through a function given at construction. Both reveal calls end in showItems, which sends one
 * asynchronous ShowItems request and runs the caller's fallback when the bus is not connected or
 * the reply is an error. The fallbacks hold copies of what they need instead of `this`, because
 * the reply may arrive long after the reveal call has returned.
 */
#include "app/DesktopServices.h"

#include "services/KlemvoLogger.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>

namespace {

const QString service = QStringLiteral("org.freedesktop.FileManager1");
const QString path = QStringLiteral("/org/freedesktop/FileManager1");
const QString interface = QStringLiteral("org.freedesktop.FileManager1");
// A file manager that is not running yet may take a moment to start.
constexpr int callTimeoutMs = 5000;

bool openWithDefaultApplication(const QUrl &location)
{
    if (QDesktopServices::openUrl(location))
        return true;
    KlemvoLogger::app().log(KlemvoLogger::Level::warn, QStringLiteral("没有应用打开：") + location.toLocalFile());
    return false;
}

} // namespace

std::shared_ptr<DesktopServices> DesktopServices::standard()
{
    // Built on the first call and then shared: later callers get another owner of the same object,
    // hence the same bus connection.
    static const std::shared_ptr<DesktopServices> shared = std::make_shared<FreedesktopServices>();
    return shared;
}

QUrl DesktopServices::folderOf(const QUrl &file)
{
    return QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath());
}

FreedesktopServices::FreedesktopServices()
    : FreedesktopServices(QDBusConnection::sessionBus(), &openWithDefaultApplication)
{
}

FreedesktopServices::FreedesktopServices(QDBusConnection bus, OpenUrl openUrl)
    : bus_(std::move(bus)), openUrl_(std::move(openUrl))
{
}

void FreedesktopServices::openFile(const QUrl &file)
{
    // Only local files: a location from outside never names a program or a URL scheme here.
    if (file.isLocalFile())
        openUrl_(QUrl::fromLocalFile(file.toLocalFile()));
}

void FreedesktopServices::openFolder(const QUrl &folder)
{
    if (folder.isLocalFile())
        openUrl_(QUrl::fromLocalFile(folder.toLocalFile()));
}

void FreedesktopServices::revealFiles(const QList<QUrl> &files)
{
    if (files.isEmpty())
        return;
    // The first file alone decides the fallback: for /a/x.mp4 and /b/y.mp4 it opens /a.
    const QUrl fallbackFolder = folderOf(files.first());
    showItems(files, [openUrl = openUrl_, fallbackFolder] { openUrl(fallbackFolder); });
}

void FreedesktopServices::revealFolder(const QUrl &folder, std::function<void()> failed)
{
    if (!folder.isLocalFile())
        return;
    // The folder itself is what the user asked to see, not the one around it.
    const QUrl local = QUrl::fromLocalFile(folder.toLocalFile());
    showItems({local}, [openUrl = openUrl_, local, failed = std::move(failed)] {
        // The test on `failed` lets a caller pass an empty function, which would throw if it were
        // called.
        if (!openUrl(local) && failed)
            failed();
    });
}

void FreedesktopServices::showItems(const QList<QUrl> &files, std::function<void()> otherwise)
{
    if (!bus_.isConnected()) {
        otherwise();
        return;
    }
    QStringList uris;
    for (const QUrl &file : files)
        uris << file.toString(QUrl::FullyEncoded);

    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("ShowItems"));
    call << uris << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, callTimeoutMs));
    // Needs a non-empty list; revealFiles returns early on an empty one and revealFolder passes
    // exactly one entry.
    const QString first = files.first().toLocalFile();
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, first, otherwise = std::move(otherwise)] {
                         const QDBusPendingReply<> reply = *watcher;
                         if (reply.isError()) {
                             KlemvoLogger::app().log(KlemvoLogger::Level::warn,
                                                     QStringLiteral("文件管理器没有响应显示文件的请求（")
                                                         + reply.error().name() + QStringLiteral("）：") + first);
                             otherwise();
                         }
                         // Deleting the watcher directly would destroy it while it is still
                         // emitting `finished`, so its end is left to the event loop.
                         watcher->deleteLater();
                     });
}
