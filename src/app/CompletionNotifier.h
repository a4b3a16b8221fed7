#pragma once

#include <QDBusConnection>
#include <QFuture>
#include <QString>

#include <optional>

class SettingsStore;

// Announces the end of a batch run with a desktop notification through the
// freedesktop notification service on the session bus. Linux has no
// permission to ask for: a service that answers counts as authorized, no
// service as unavailable. Nothing here reports an error to its caller; a
// failed post is dropped.
//
// The blocking forms may run on any thread except the one that would have to
// answer (a service living on the same thread would never reply); the
// ...Async forms run them on the global thread pool.
namespace CompletionNotifier {

inline const QString settingsKey = QStringLiteral("notify.onBatchCompletion");
inline const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
inline const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
inline const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");
// Our own hint carrying the notice's identifier.
inline const QString identifierHint = QStringLiteral("x-klemvo-identifier");

enum class SystemPermission { authorized, denied, notDetermined, unavailable };

// The stored switch, read on every call: true when absent or not a Bool.
bool isEnabled(const SettingsStore &defaults);

// "成功 3 个", then "，失败 2 个" when some failed, then "。产物在「输出」"
// when a folder name is given (an empty one too).
QString batchSummaryText(qint64 succeeded, qint64 failed, const std::optional<QString> &outputFolderName);

// "klemvo.batch.finished." and a new UUID, so every notice stands alone.
QString newIdentifier();

// Whether notices may be posted: the service answers on `bus`.
bool ensureAuthorization(const QDBusConnection &bus = QDBusConnection::sessionBus());

// Posts one notice, unless only an inactive application should be told and
// it is active, or no service answers.
void notify(const QString &title, const QString &body, bool appIsActive, bool onlyWhenInactive,
            const QDBusConnection &bus = QDBusConnection::sessionBus());

// `authorized` when the service answers, else `unavailable`. Only reads.
SystemPermission systemPermission(const QDBusConnection &bus = QDBusConnection::sessionBus());

// The batch pipeline's end-of-run notice: nothing while the switch is off or
// while the user is looking at the application; otherwise the title
// "批量字幕处理完成" (or "批量字幕已停止" for a run the user stopped) with
// the summary text.
void notifyBatchRunFinished(qint64 succeeded, qint64 failed, const std::optional<QString> &outputFolderName,
                            bool appIsActive, const SettingsStore &defaults,
                            const QDBusConnection &bus = QDBusConnection::sessionBus(), bool wasStopped = false);

QFuture<bool> ensureAuthorizationAsync(const QDBusConnection &bus = QDBusConnection::sessionBus());
QFuture<void> notifyAsync(const QString &title, const QString &body, bool appIsActive, bool onlyWhenInactive,
                          const QDBusConnection &bus = QDBusConnection::sessionBus());
QFuture<SystemPermission> systemPermissionAsync(const QDBusConnection &bus = QDBusConnection::sessionBus());

} // namespace CompletionNotifier
