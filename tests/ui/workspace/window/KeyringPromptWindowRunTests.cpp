// In the real window over the run's own keyring, locked: saving a key makes
// the keyring open its unlock prompt (the desktop's prompter, on the run's
// display) and wait. Until it has stored the key the API sheet must not say
// 已保存; it says that it is waiting, and once the prompt is closed without
// an unlock, that the key was not saved.
#include "SubtitleWindowRun.h"

#include "app/ExternalFileEntryPoint.h"
#include "subtitles/SubtitleTranslationRun.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

#include <csignal>

namespace {

using windowrun::SubtitleWindowRun;
using windowrun::named;
using windowrun::waitFor;

const QString prompterName = QStringLiteral("org.gnome.keyring.SystemPrompter");

TEST_F(SubtitleWindowRun, TheAPISheetWaitsForALockedKeyringAndNeverCallsTheKeySavedMeanwhile)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    qDBusRegisterMetaType<QMap<QString, QString>>();
    // The bus was started before the display: the prompter it starts on
    // demand must be told where to draw (and to leave accessibility alone).
    QDBusMessage environment = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("UpdateActivationEnvironment"));
    environment << QVariant::fromValue(QMap<QString, QString>{
        {QStringLiteral("DISPLAY"), qEnvironmentVariable("DISPLAY")},
        {QStringLiteral("XAUTHORITY"), qEnvironmentVariable("XAUTHORITY")},
        {QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1")}});
    ASSERT_NE(bus.call(environment).type(), QDBusMessage::ErrorMessage);

    ExternalFileEntryPoint::shared().deliver({QUrl::fromLocalFile(clip)}, AppState::ExternalRequest::open);
    model().setMode(AppState::Mode::subtitles);
    ASSERT_TRUE(waitFor([&] { return mode() && mode()->area() == SingleFileWorkspace::Area::workspace && document(); }));
    document()->setCues({SubtitleCue::make(0.5, 2.0, QStringLiteral("大家好"))});
    document()->translationRun().setSelectedProvider(TranslationProviderID::deepL);
    QTest::mouseClick(mode()->subtitlePanel()->commandBar()->tab(SubtitleCommandCategory::translation), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return shown<SubtitleCommandButton>("subtitleAPISettings") != nullptr; }));
    QTest::mouseClick(shown<SubtitleCommandButton>("subtitleAPISettings"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return settingsSheet() != nullptr; }));

    // A key stored while the keyring is open.
    QLineEdit *key = named<QLineEdit>(*settingsSheet(), "credentialAPIKey");
    ASSERT_TRUE(key);
    QTest::keyClicks(key, QStringLiteral("dl-key"));
    ASSERT_TRUE(waitFor([&] { return named<QWidget>(*settingsSheet(), "subtitleSavedBadge") != nullptr; }));

    // The keyring locked, as after a screen lock.
    QDBusInterface service(QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                           QStringLiteral("org.freedesktop.Secret.Service"), bus);
    const QDBusReply<QDBusObjectPath> collection = service.call(QStringLiteral("ReadAlias"), QStringLiteral("default"));
    ASSERT_TRUE(collection.isValid()) << collection.error().message().toStdString();
    const QDBusMessage locked =
        service.call(QStringLiteral("Lock"), QVariant::fromValue(QList<QDBusObjectPath>{collection.value()}));
    ASSERT_NE(locked.type(), QDBusMessage::ErrorMessage) << locked.errorMessage().toStdString();

    // The key changed: the new one goes to the locked keyring.
    QTest::keyClicks(key, QStringLiteral("-2"));
    ASSERT_TRUE(waitFor([&] { return bus.interface()->isServiceRegistered(prompterName).value(); }))
        << "the keyring opened no unlock prompt";
    // The prompt waits for the user: nothing is stored, nothing says so.
    for (int turn = 0; turn < 20; ++turn)
        QTest::qWait(10);
    EXPECT_FALSE(named<QWidget>(*settingsSheet(), "subtitleSavedBadge")) << "已保存 while the unlock prompt waits";
    EXPECT_FALSE(shown<QWidget>("subtitleSavedBadge"));
    EXPECT_TRUE(named<QLabel>(*settingsSheet(), "credentialSaveWaiting")) << "nothing says the save waits";
    screenshot(QStringLiteral("keyring-1-waiting"));

    // The prompt closed without an unlock; each save still queued prompts
    // again and is closed the same way.
    ASSERT_TRUE(waitFor([&] {
        if (bus.interface()->isServiceRegistered(prompterName).value()) {
            const QDBusReply<uint> pid = bus.interface()->servicePid(prompterName);
            if (pid.isValid() && pid.value() > 0)
                ::kill(pid_t(pid.value()), SIGTERM);
        }
        return named<QLabel>(*settingsSheet(), "credentialSaveFailure") != nullptr;
    }));
    EXPECT_EQ(named<QLabel>(*settingsSheet(), "credentialSaveFailure")->text(),
              QStringLiteral("系统钥匙环已锁定，API Key 没能保存：请先解锁钥匙环再试"));
    EXPECT_FALSE(named<QWidget>(*settingsSheet(), "subtitleSavedBadge"));
    EXPECT_FALSE(named<QLabel>(*settingsSheet(), "credentialSaveWaiting"));
    screenshot(QStringLiteral("keyring-2-not-saved"));
}

} // namespace
