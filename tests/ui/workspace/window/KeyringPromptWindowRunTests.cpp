// In the real window over the run's own keyring, locked: typing a key into
// the API sheet asks the keyring nothing (no unlock prompt comes up to take
// the keyboard half-way through the key); 保存 asks once, for the whole
// key, and until the keyring has stored it the sheet never says 已保存; the
// prompt closed without an unlock, the sheet says the key was not saved.
// Unlocked, leaving the sheet with a changed key stores that key whole, and
// 已保存 names it.
#include "SubtitleWindowRun.h"

#include "app/ExternalFileEntryPoint.h"
#include "subtitles/document/SubtitleTranslationRun.h"
#include "translation/TranslationCredentialStoring.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

#include <csignal>

namespace {

using windowrun::SubtitleWindowRun;
using windowrun::named;
using windowrun::waitFor;

const QString prompterName = QStringLiteral("org.gnome.keyring.SystemPrompter");

// The Secret Service's secret: (session, parameters, value, content type).
struct Secret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

QDBusArgument &operator<<(QDBusArgument &argument, const Secret &secret)
{
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Secret &secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(Secret)

namespace {

// Unlocks the collection with the keyring's password, as the user would in
// its prompt, through the keyring daemon's own interface.
bool unlockWithPassword(QDBusConnection &bus, const QDBusObjectPath &collection, const QByteArray &password)
{
    qDBusRegisterMetaType<Secret>();
    QDBusInterface service(QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                           QStringLiteral("org.freedesktop.Secret.Service"), bus);
    const QDBusMessage session =
        service.call(QStringLiteral("OpenSession"), QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString())));
    if (session.type() == QDBusMessage::ErrorMessage || session.arguments().size() < 2)
        return false;
    const QDBusObjectPath sessionPath = session.arguments().at(1).value<QDBusObjectPath>();
    QDBusInterface internal(QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                            QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"), bus);
    const Secret master{sessionPath, {}, password, QStringLiteral("text/plain")};
    const QDBusMessage unlocked = internal.call(QStringLiteral("UnlockWithMasterPassword"),
                                                QVariant::fromValue(collection), QVariant::fromValue(master));
    return unlocked.type() != QDBusMessage::ErrorMessage;
}

TEST_F(SubtitleWindowRun, TheAPISheetStoresAKeyOnceWholeWhenTheUserSaysSoEvenWithALockedKeyring)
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
    // Every unlock prompt the keyring opens, counted as it comes up.
    int prompts = 0;
    QDBusServiceWatcher prompter(prompterName, bus, QDBusServiceWatcher::WatchForRegistration);
    QObject::connect(&prompter, &QDBusServiceWatcher::serviceRegistered, [&] { ++prompts; });

    ExternalFileEntryPoint::shared().deliver({QUrl::fromLocalFile(clip)}, AppState::ExternalRequest::open);
    model().setMode(AppState::Mode::subtitles);
    ASSERT_TRUE(waitFor([&] { return mode() && mode()->area() == SingleFileWorkspace::Area::workspace && document(); }));
    document()->setCues({SubtitleCue::make(0.5, 2.0, QStringLiteral("大家好"))});
    document()->translationRun().setSelectedProvider(TranslationProviderID::deepL);
    QTest::mouseClick(mode()->subtitlePanel()->commandBar()->tab(SubtitleCommandCategory::translation), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return shown<SubtitleCommandButton>("subtitleAPISettings") != nullptr; }));

    // The keyring locked, as after a screen lock.
    QDBusInterface service(QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                           QStringLiteral("org.freedesktop.Secret.Service"), bus);
    const QDBusReply<QDBusObjectPath> collection = service.call(QStringLiteral("ReadAlias"), QStringLiteral("default"));
    ASSERT_TRUE(collection.isValid()) << collection.error().message().toStdString();
    const QDBusMessage locked =
        service.call(QStringLiteral("Lock"), QVariant::fromValue(QList<QDBusObjectPath>{collection.value()}));
    ASSERT_NE(locked.type(), QDBusMessage::ErrorMessage) << locked.errorMessage().toStdString();

    QTest::mouseClick(shown<SubtitleCommandButton>("subtitleAPISettings"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return settingsSheet() != nullptr; }));
    QLineEdit *key = named<QLineEdit>(*settingsSheet(), "credentialAPIKey");
    ASSERT_TRUE(key);

    // Typed as a user types: after each keystroke nothing is being saved and
    // no prompt has come up, and the whole key ends in the field.
    const QString typed = QStringLiteral("sk-openai-locked-test");
    key->setFocus();
    for (const QChar character : typed) {
        QTest::keyClicks(key, QString(character));
        QTest::qWait(20); // the pace of typing; nothing waits on it
        ASSERT_FALSE(named<QLabel>(*settingsSheet(), "credentialSaveWaiting")) << "a keystroke started a save";
        ASSERT_EQ(prompts, 0) << "a keystroke opened the keyring's unlock prompt";
    }
    EXPECT_EQ(key->text(), typed);
    EXPECT_FALSE(named<QWidget>(*settingsSheet(), "subtitleSavedBadge"));
    screenshot(QStringLiteral("keyring-1-typed"));

    // 保存 asks the keyring once; it opens its prompt and waits for the user.
    QTest::mouseClick(named<QPushButton>(*settingsSheet(), "apiSettingsSave"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return bus.interface()->isServiceRegistered(prompterName).value(); }))
        << "保存 did not reach the locked keyring";
    EXPECT_FALSE(named<QWidget>(*settingsSheet(), "subtitleSavedBadge")) << "已保存 while the unlock prompt waits";
    EXPECT_FALSE(shown<QWidget>("subtitleSavedBadge"));
    EXPECT_TRUE(named<QLabel>(*settingsSheet(), "credentialSaveWaiting")) << "nothing says the save waits";
    screenshot(QStringLiteral("keyring-2-waiting"));

    // The prompt closed without an unlock: the key was not saved.
    ASSERT_TRUE(waitFor([&] {
        if (bus.interface()->isServiceRegistered(prompterName).value()) {
            const QDBusReply<uint> pid = bus.interface()->servicePid(prompterName);
            if (pid.isValid() && pid.value() > 0)
                ::kill(pid_t(pid.value()), SIGTERM);
        }
        return settingsSheet() && named<QLabel>(*settingsSheet(), "credentialSaveFailure") != nullptr;
    }));
    EXPECT_EQ(named<QLabel>(*settingsSheet(), "credentialSaveFailure")->text(),
              QStringLiteral("系统钥匙环已锁定，API Key 没能保存：请先解锁钥匙环再试"));
    EXPECT_FALSE(named<QWidget>(*settingsSheet(), "subtitleSavedBadge"));
    EXPECT_FALSE(named<QLabel>(*settingsSheet(), "credentialSaveWaiting"));
    EXPECT_EQ(key->text(), typed) << "the key went into the prompt instead";
    screenshot(QStringLiteral("keyring-3-not-saved"));

    // Unlocked, the user types another key and leaves the sheet: it is
    // stored whole, without another prompt, and 已保存 names it.
    ASSERT_TRUE(unlockWithPassword(bus, collection.value(), "window-run"));
    const int promptsBefore = prompts;
    const QString second = QStringLiteral("sk-openai-unlocked-k9x2");
    key->setFocus();
    key->selectAll();
    QTest::keyClicks(key, second);
    QTest::keyClick(settingsSheet(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return settingsSheet() == nullptr && shown<QWidget>("subtitleSavedBadge") != nullptr; }));
    EXPECT_EQ(shown<QLabel>("subtitleSavedBadgeText")->text(), QStringLiteral("已保存（尾号 k9x2）"));
    EXPECT_EQ(prompts, promptsBefore);
    screenshot(QStringLiteral("keyring-4-saved"));

    std::optional<QString> stored;
    bool answered = false;
    document()->translationRun().credentialStore()->loadTranslationCredentials(
        TranslationProviderID::deepL, [&](const TranslationCredentialsLoad &load) {
            answered = true;
            if (load.record())
                stored = load.record()->apiKey;
        });
    ASSERT_TRUE(waitFor([&] { return answered; }));
    EXPECT_EQ(stored, second) << "the keyring holds part of a key";
}

} // namespace
