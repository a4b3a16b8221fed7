#include "app/CompletionNotifier.h"

#include "services/Localization.h"
#include "services/SettingsStore.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

namespace CompletionNotifier {

namespace {

// A service that takes longer than this is as good as absent; the default
// D-Bus timeout (25 s) would hold a batch's summary far too long.
constexpr int callTimeoutMs = 5000;

QDBusMessage methodCall(const QString &method)
{
    return QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, method);
}

// What the service can do, or nothing when no service answers. Calling
// (rather than asking who owns the name) also starts a service that the bus
// activates on demand.
std::optional<QStringList> capabilities(const QDBusConnection &bus)
{
    if (!bus.isConnected())
        return std::nullopt;
    const QDBusReply<QStringList> reply =
        bus.call(methodCall(QStringLiteral("GetCapabilities")), QDBus::Block, callTimeoutMs);
    if (!reply.isValid())
        return std::nullopt;
    return reply.value();
}

} // namespace

bool isEnabled(const SettingsStore &defaults)
{
    return defaults.boolValue(settingsKey).value_or(true);
}

QString batchSummaryText(qint64 succeeded, qint64 failed, const std::optional<QString> &outputFolderName)
{
    QString text = localizedFormat("成功 %1$@ 个", {QString::number(succeeded)});
    if (failed > 0)
        text += localizedFormat("，失败 %1$@ 个", {QString::number(failed)});
    if (outputFolderName)
        text += localizedFormat("。产物在「%1$@」", {*outputFolderName});
    return text;
}

QString newIdentifier()
{
    return QStringLiteral("klemvo.batch.finished.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool ensureAuthorization(const QDBusConnection &bus)
{
    return capabilities(bus).has_value();
}

void notify(const QString &title, const QString &body, bool appIsActive, bool onlyWhenInactive,
            const QDBusConnection &bus)
{
    if (onlyWhenInactive && appIsActive)
        return;
    const std::optional<QStringList> serverCapabilities = capabilities(bus);
    if (!serverCapabilities)
        return;
    // A server that reads markup in bodies would otherwise render a folder
    // name such as "<b>out</b>" as formatting; the summary is never markup.
    const QString shownBody = serverCapabilities->contains(QStringLiteral("body-markup")) ? body.toHtmlEscaped() : body;
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("klemvo"));
    hints.insert(identifierHint, newIdentifier());
    QDBusMessage message = methodCall(QStringLiteral("Notify"));
    // No replaced id (0): every notice is a new entry in the list. The
    // server's default expiry (-1) and its default sound apply.
    message << QStringLiteral("Klemvo") << quint32(0) << QStringLiteral("klemvo") << title << shownBody
            << QStringList() << hints << qint32(-1);
    bus.call(message, QDBus::Block, callTimeoutMs);
}

SystemPermission systemPermission(const QDBusConnection &bus)
{
    return ensureAuthorization(bus) ? SystemPermission::authorized : SystemPermission::unavailable;
}

void notifyBatchRunFinished(qint64 succeeded, qint64 failed, const std::optional<QString> &outputFolderName,
                            bool appIsActive, const SettingsStore &defaults, const QDBusConnection &bus,
                            bool wasStopped)
{
    if (!isEnabled(defaults))
        return;
    notify(wasStopped ? localized("批量字幕已停止") : localized("批量字幕处理完成"),
           batchSummaryText(succeeded, failed, outputFolderName), appIsActive, true, bus);
}

QFuture<bool> ensureAuthorizationAsync(const QDBusConnection &bus)
{
    return QtConcurrent::run([bus] { return ensureAuthorization(bus); });
}

QFuture<void> notifyAsync(const QString &title, const QString &body, bool appIsActive, bool onlyWhenInactive,
                          const QDBusConnection &bus)
{
    return QtConcurrent::run(
        [title, body, appIsActive, onlyWhenInactive, bus] { notify(title, body, appIsActive, onlyWhenInactive, bus); });
}

QFuture<SystemPermission> systemPermissionAsync(const QDBusConnection &bus)
{
    return QtConcurrent::run([bus] { return systemPermission(bus); });
}

} // namespace CompletionNotifier
