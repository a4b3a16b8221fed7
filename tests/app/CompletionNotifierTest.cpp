/*
 * Tests the notices sent when a batch ends, from the wording to the D-Bus call. A small
 * notification service on a private bus records what arrives, so the desktop of the user is not
 * involved. Client and service use separate connections, but the service answers on the test's own
 * thread, so waiting has to go through await(), which keeps events running.
 */
#include "AppTestSupport.h"

#include "app/CompletionNotifier.h"
#include "PrivateBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QtConcurrent/QtConcurrentRun>

using namespace apptest;

namespace {

// A notification server of our own on a private bus: records what it is told.
class TestNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notice {
        QString appName;
        QString summary;
        QString body;
        quint32 replacesId;
        QVariantMap hints;
    };
    QList<Notice> notices;
    // Can be changed during a test to act as a server with other abilities.
    QStringList capabilities{QStringLiteral("body")};

public Q_SLOTS:
    // The slot names are the D-Bus method names, since the object is exported with its slots.
    QStringList GetCapabilities() { return capabilities; }
    quint32 Notify(const QString &appName, quint32 replacesId, const QString &appIcon, const QString &summary,
                   const QString &body, const QStringList &actions, const QVariantMap &hints, qint32 expireTimeout)
    {
        notices.append({appName, summary, body, replacesId, hints});
        // IDs start at 1, as the notice has already been added.
        return static_cast<quint32>(notices.size());
    }
};

using testsupport::PrivateBus;

// Waits up to 15 seconds for a future while handling events. Blocking on the future directly would
// keep the service from replying.
template <typename T>
T await(QFuture<T> future)
{
    // The service answers on this thread, so keep its events flowing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 15000));
    // A void future has no result to return.
    if constexpr (!std::is_void_v<T>)
        return future.result();
}

} // namespace

TEST(CompletionNotifier, SettingAndSummaryText)
{
    Harness h;
    EXPECT_TRUE(CompletionNotifier::isEnabled(*h.defaults));
    // A text is not a Bool, so the switch counts as on; a stored false turns it off.
    h.defaults->setString(CompletionNotifier::settingsKey, QStringLiteral("no"));
    EXPECT_TRUE(CompletionNotifier::isEnabled(*h.defaults));
    h.defaults->setBool(CompletionNotifier::settingsKey, false);
    EXPECT_FALSE(CompletionNotifier::isEnabled(*h.defaults));

    EXPECT_EQ(CompletionNotifier::batchSummaryText(3, 0, std::nullopt), QStringLiteral("成功 3 个"));
    // Failures are mentioned from 1 on. A missing folder drops the last sentence, while an empty
    // name still prints it with empty brackets.
    EXPECT_EQ(CompletionNotifier::batchSummaryText(3, 2, QStringLiteral("输出")),
              QStringLiteral("成功 3 个，失败 2 个。产物在「输出」"));
    EXPECT_EQ(CompletionNotifier::batchSummaryText(0, 1, QString()), QStringLiteral("成功 0 个，失败 1 个。产物在「」"));

    const QString id = CompletionNotifier::newIdentifier();
    EXPECT_TRUE(id.startsWith(QStringLiteral("klemvo.batch.finished.")));
    // The prefix has 22 characters; the rest must parse as a UUID.
    EXPECT_FALSE(QUuid::fromString(id.mid(22)).isNull()) << id.toStdString();
    EXPECT_NE(id, CompletionNotifier::newIdentifier());
}

TEST(CompletionNotifier, NoticesReachTheNotificationServiceOnlyWhenAllowed)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    QDBusConnection client = bus.connect(QStringLiteral("klemvo-notifier-client"));
    ASSERT_TRUE(client.isConnected());

    // No service yet: nothing to post to.
    EXPECT_EQ(await(CompletionNotifier::systemPermissionAsync(client)),
              CompletionNotifier::SystemPermission::unavailable);
    // Without a service, authorization is refused and posting ends quietly, with no wait for an
    // answer that cannot come.
    EXPECT_FALSE(await(CompletionNotifier::ensureAuthorizationAsync(client)));
    await(CompletionNotifier::notifyAsync(QStringLiteral("t"), QStringLiteral("b"), false, true, client));

    TestNotificationService service;
    QDBusConnection server = bus.connect(QStringLiteral("klemvo-notifier-server"));
    // The object is registered before the name, so whoever finds the service can call it right
    // away.
    ASSERT_TRUE(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                      QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.Notifications")));
    EXPECT_EQ(await(CompletionNotifier::systemPermissionAsync(client)),
              CompletionNotifier::SystemPermission::authorized);

    // Only while the application is inactive, and it is active: nothing.
    await(CompletionNotifier::notifyAsync(QStringLiteral("t"), QStringLiteral("b"), true, true, client));
    EXPECT_TRUE(service.notices.isEmpty());

    // The batch pipeline's notice with the switch off (through the model): nothing.
    Harness h;
    AppState &app = h.make();
    // Goes through the model, which writes to the same store that the notifier reads below.
    app.setNotifyOnBatchCompletion(false);
    // Runs the notifier on a pool thread, leaving this one free to answer its D-Bus calls. The
    // captured references stay valid because await() holds the lambda until the run is over.
    auto batchNotice = [&](bool appIsActive) {
        await(QtConcurrent::run([&] {
            CompletionNotifier::notifyBatchRunFinished(3, 2, QStringLiteral("输出"), appIsActive, *h.defaults, client);
        }));
    };
    batchNotice(false);
    // Leaves a late notice time to arrive before the list is checked.
    QTest::qWait(100);
    EXPECT_TRUE(service.notices.isEmpty());

    // Switched on: one notice, and a second one stands beside it.
    app.setNotifyOnBatchCompletion(true);
    batchNotice(true); // the user is looking: nothing
    batchNotice(false);
    batchNotice(false);
    ASSERT_EQ(service.notices.size(), 2);
    const TestNotificationService::Notice &notice = service.notices[0];
    EXPECT_EQ(notice.appName, QStringLiteral("Klemvo"));
    EXPECT_EQ(notice.summary, QStringLiteral("批量字幕处理完成"));
    EXPECT_EQ(notice.body, QStringLiteral("成功 3 个，失败 2 个。产物在「输出」"));
    // Zero asks for a new notice, so the second one does not take the place of the first.
    EXPECT_EQ(notice.replacesId, 0u);
    const QString firstId = notice.hints.value(CompletionNotifier::identifierHint).toString();
    const QString secondId = service.notices[1].hints.value(CompletionNotifier::identifierHint).toString();
    EXPECT_TRUE(firstId.startsWith(QStringLiteral("klemvo.batch.finished.")));
    // Each run carries its own identifier, which keeps the two notices apart.
    EXPECT_NE(firstId, secondId);
    EXPECT_EQ(notice.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("klemvo"));

    // A server that renders body markup gets folder names as plain text.
    const QString folder = QStringLiteral("<b>a&b</b>");
    await(QtConcurrent::run([&] {
        CompletionNotifier::notifyBatchRunFinished(1, 0, folder, false, *h.defaults, client);
    }));
    ASSERT_EQ(service.notices.size(), 3);
    EXPECT_EQ(service.notices[2].body, QStringLiteral("成功 1 个。产物在「<b>a&b</b>」"));
    // From here on the service claims to render markup. The next notice must already be escaped,
    // so the abilities have to be asked for again, not remembered from an earlier notice.
    service.capabilities << QStringLiteral("body-markup");
    await(QtConcurrent::run([&] {
        CompletionNotifier::notifyBatchRunFinished(1, 0, folder, false, *h.defaults, client);
    }));
    ASSERT_EQ(service.notices.size(), 4);
    // The same folder as before, now with <, > and & written as entities, so the server displays
    // the name literally.
    EXPECT_EQ(service.notices[3].body, QStringLiteral("成功 1 个。产物在「&lt;b&gt;a&amp;b&lt;/b&gt;」"));
}

#include "CompletionNotifierTest.moc"
