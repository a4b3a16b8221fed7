/*
 * Loads and saves translation credentials as JSON text in the desktop keyring and turns failures
 * into messages for the user. A load reads the item and, when it is missing or the read fails,
 * asks the Secret Service over D-Bus why before it answers. A save reads the stored item first,
 * deletes it only if it was read but does not parse, and then writes the new one. No step blocks:
 * each starts in the finished handler of the one before and hands the completion on, so an event
 * loop has to be running. Jobs and watchers delete themselves, and whatever a later step needs is
 * captured by value.
 */
#include "translation/KeyringCredentialStore.h"

#include "services/LocalizedMessage.h"

#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <qt6keychain/keychain.h>

namespace {

using Attributes = QMap<QString, QString>;

// Used both as the destination of the calls and as the name whose owner the bus is asked for.
const QString secretsService = QStringLiteral("org.freedesktop.secrets");
const QString secretsPath = QStringLiteral("/org/freedesktop/secrets");

// Whether the Secret Service holds a locked item under `key`. QtKeychain
// reads a locked item as a missing one: libsecret takes an unlock prompt
// that was dismissed, or could not be shown, for "nothing found". The
// service's own search lists locked items apart from the others.
void askWhetherLocked(const QString &key, std::function<void(bool locked)> answer)
{
    // Qt D-Bus can put this map type into a message only after it is registered. The static local
    // does that once, at the first call.
    static const QMetaType registered = qDBusRegisterMetaType<Attributes>();
    Q_UNUSED(registered);
    QDBusMessage search = QDBusMessage::createMethodCall(secretsService, secretsPath,
                                                         QStringLiteral("org.freedesktop.Secret.Service"),
                                                         QStringLiteral("SearchItems"));
    // These are the attribute names under which QtKeychain files the service and the key in the
    // Secret Service. They have to match what it writes, or the search finds nothing and a locked
    // item is reported as a missing key.
    search << QVariant::fromValue(Attributes{{QStringLiteral("server"), KeyringCredentialStore::serviceName},
                                             {QStringLiteral("user"), key}});
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(search));
    // The watcher is also the context object of the connection, so the handler goes away together
    // with it. deleteLater() is used because the handler runs inside the watcher's own signal.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [answer = std::move(answer)](QDBusPendingCallWatcher *finished) {
                         finished->deleteLater();
                         const QDBusPendingReply<QList<QDBusObjectPath>, QList<QDBusObjectPath>> reply = *finished;
                         // The reply holds the unlocked items first and the locked ones second.
                         // One path in the second list answers true; two empty lists or an error
                         // answer false, and the load then reports that there is no key.
                         answer(!reply.isError() && !reply.argumentAt<1>().isEmpty());
                     });
}

// What stood in the way of a keyring call that failed, in the user's terms.
// The keyring's own words ("Cannot create an item in a locked collection",
// "The name org.freedesktop.secrets was not provided by any .service
// files") are the D-Bus service's, in its language, not the user's.
enum class KeyringState { noService, locked, other };

// Asks the bus whether the Secret Service is there, then whether the
// collection new items go into is locked.
void askKeyringState(std::function<void(KeyringState)> answer)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus there is nobody to ask, so the answer is given at once, before this
    // function returns. On the other paths it comes later from the event loop.
    if (!bus.isConnected()) {
        answer(KeyringState::noService);
        return;
    }
    // The bus itself answers this question, so asking does not start the service. One that could
    // be started but is not running therefore counts as absent.
    QDBusMessage owner = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    owner << secretsService;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(owner));
    // The lambda is mutable so that the answer can be moved on into the next step; in a const
    // lambda std::move would quietly copy it.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [answer = std::move(answer)](QDBusPendingCallWatcher *finished) mutable {
                         finished->deleteLater();
                         const QDBusPendingReply<bool> present = *finished;
                         if (present.isError() || !present.value()) {
                             answer(KeyringState::noService);
                             return;
                         }
                         // New items go into the collection behind the "default" alias, so its
                         // lock is the one that matters, not that of some other collection.
                         QDBusMessage alias = QDBusMessage::createMethodCall(
                             secretsService, secretsPath, QStringLiteral("org.freedesktop.Secret.Service"),
                             QStringLiteral("ReadAlias"));
                         alias << QStringLiteral("default");
                         auto *aliasWatcher =
                             new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(alias));
                         QObject::connect(
                             aliasWatcher, &QDBusPendingCallWatcher::finished, aliasWatcher,
                             [answer = std::move(answer)](QDBusPendingCallWatcher *aliasFinished) mutable {
                                 aliasFinished->deleteLater();
                                 const QDBusPendingReply<QDBusObjectPath> collection = *aliasFinished;
                                 // The service returns the path "/" when no collection carries the
                                 // alias. There is then no lock to ask about, and the caller shows
                                 // the keyring's own reason.
                                 if (collection.isError() || collection.value().path() == QLatin1String("/")) {
                                     answer(KeyringState::other);
                                     return;
                                 }
                                 // Locked is a D-Bus property of the collection, so it is read
                                 // through the standard Properties interface. The value arrives
                                 // wrapped in a variant, which is why it is unpacked twice below.
                                 QDBusMessage locked = QDBusMessage::createMethodCall(
                                     secretsService, collection.value().path(),
                                     QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
                                 locked << QStringLiteral("org.freedesktop.Secret.Collection")
                                        << QStringLiteral("Locked");
                                 auto *lockedWatcher =
                                     new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(locked));
                                 QObject::connect(lockedWatcher, &QDBusPendingCallWatcher::finished, lockedWatcher,
                                                  [answer = std::move(answer)](QDBusPendingCallWatcher *lockedFinished) {
                                                      lockedFinished->deleteLater();
                                                      const QDBusPendingReply<QDBusVariant> reply = *lockedFinished;
                                                      // An error here counts as "not known to be locked":
                                                      // the user is told to unlock the keyring only when
                                                      // the service has confirmed the lock.
                                                      const bool isLocked =
                                                          !reply.isError() && reply.value().variant().toBool();
                                                      answer(isLocked ? KeyringState::locked : KeyringState::other);
                                                  });
                             });
                     });
}

// Writes one record and calls the completion once: without a value on success, otherwise with a
// message chosen by the state of the keyring. The state is asked for only after a failure, so a
// successful save makes no extra D-Bus calls.
void writeRecord(const QString &key, const QString &record, TranslationCredentialStoring::SaveCompletion completion)
{
    auto *job = new QKeychain::WritePasswordJob(KeyringCredentialStore::serviceName);
    job->setAutoDelete(true);
    // With the fallback on, QtKeychain may keep the text unencrypted in a settings file when it
    // finds no keyring. Switched off, that case ends as an error and reaches the handler below.
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(record);
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [completion = std::move(completion)](QKeychain::Job *finished) {
                         if (finished->error() == QKeychain::NoError) {
                             completion(std::nullopt);
                             return;
                         }
                         // The keyring's own reason names no secret.
                         const QString said = finished->errorString();
                         // The job deletes itself after this handler, while the answer may come
                         // later. The error text is therefore captured as a copy and the job is
                         // not touched again.
                         askKeyringState([completion, said](KeyringState state) {
                             switch (state) {
                             case KeyringState::noService:
                                 completion(localizedMessage("找不到系统钥匙环服务，API Key 没能保存：请确认桌面的钥匙环（例如 GNOME 钥匙环）已安装并在运行"));
                                 return;
                             case KeyringState::locked:
                                 completion(localizedMessage("系统钥匙环已锁定，API Key 没能保存：请先解锁钥匙环再试"));
                                 return;
                             // Neither known cause applies, so control leaves the switch and the
                             // message below quotes the keyring's own error text.
                             case KeyringState::other:
                                 break;
                             }
                             completion(localizedMessageFormat("没能把 API Key 保存到系统钥匙环：%1$@",
                                                               {verbatimMessage(said)}));
                         });
                     });
    // Started only after the handler is connected, so the finished signal cannot be missed.
    job->start();
}

} // namespace

// Reading, writing, deleting and the search for locked items all use this name. With another
// value, keys that users have already stored would no longer be found.
const QString KeyringCredentialStore::serviceName = QStringLiteral("com.klemvo.translation");

// The completion receives one of three outcomes: the credentials, no value when no key is stored,
// or a failure with a message. Callers can thus tell "ask for a key" from "the key is there but
// out of reach".
void KeyringCredentialStore::loadTranslationCredentials(TranslationProviderID provider,
                                                        LoadCompletion completion) const
{
    auto *job = new QKeychain::ReadPasswordJob(serviceName);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    // The same raw value is the key when saving. It is kept in a local because the search for a
    // locked item needs it again after the read.
    const QString key = rawValue(provider);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [key, completion = std::move(completion)](QKeychain::Job *finished) {
                         // Only a missing item means no key: a locked keyring or
                         // none on the bus would otherwise send the user to type
                         // a key that is already stored.
                         if (finished->error() == QKeychain::EntryNotFound) {
                             // The read alone cannot settle this case, so the completion waits for
                             // the search. Only an item that is neither readable nor listed as
                             // locked is reported as no key.
                             askWhetherLocked(key, [completion](bool locked) {
                                 if (locked)
                                     completion(TranslationCredentialsLoad::failed(
                                         localizedMessage("系统钥匙环已锁定，读不到已保存的 API Key：请先解锁钥匙环再试")));
                                 else
                                     completion(std::nullopt);
                             });
                             return;
                         }
                         if (finished->error() != QKeychain::NoError) {
                             const QString said = finished->errorString();
                             // The state is asked for after the failure, so it describes the
                             // keyring at that later moment. The read error is carried along for
                             // the case that neither known cause fits.
                             askKeyringState([completion, said](KeyringState state) {
                                 switch (state) {
                                 case KeyringState::noService:
                                     completion(TranslationCredentialsLoad::failed(localizedMessage(
                                         "找不到系统钥匙环服务，读不到已保存的 API Key：请确认桌面的钥匙环（例如 GNOME 钥匙环）已安装并在运行")));
                                     return;
                                 case KeyringState::locked:
                                     completion(TranslationCredentialsLoad::failed(localizedMessage(
                                         "系统钥匙环已锁定，读不到已保存的 API Key：请先解锁钥匙环再试")));
                                     return;
                                 case KeyringState::other:
                                     break;
                                 }
                                 completion(TranslationCredentialsLoad::failed(localizedMessageFormat(
                                     "没能从系统钥匙环读取 API Key：%1$@", {verbatimMessage(said)})));
                             });
                             return;
                         }
                         // The cast holds because this handler is connected to the read job
                         // created above. Errors have returned by now, so the text is that of a
                         // stored item.
                         auto *read = static_cast<QKeychain::ReadPasswordJob *>(finished);
                         // A record that is there but cannot be read is not "no
                         // key" either: the user is told to type the key again,
                         // and saving it replaces the damaged record.
                         if (std::optional<TranslationCredentials> record =
                                 TranslationCredentials::fromJSON(read->textData().toUtf8()))
                             completion(std::move(*record));
                         else
                             completion(TranslationCredentialsLoad::failed(localizedMessage(
                                 "钥匙环里保存的 API Key 已损坏，无法读取：请重新填写，保存后会替换它")));
                     });
    job->start();
}

// The credentials are turned into text before anything asynchronous starts, so the caller's object
// need not outlive this call. The handlers work on their own copies of key and record.
void KeyringCredentialStore::saveTranslationCredentials(const TranslationCredentials &credentials,
                                                        TranslationProviderID provider, SaveCompletion completion)
{
    const QString key = rawValue(provider);
    // As text, so the secret is the JSON record itself.
    const QString record = QString::fromUtf8(credentials.toJSON());
    // A damaged record goes first: one stored under other attributes than
    // ours would stay beside the new one and could still be what a load
    // finds. Nothing readable is ever deleted before the write.
    auto *read = new QKeychain::ReadPasswordJob(serviceName);
    read->setAutoDelete(true);
    read->setInsecureFallback(false);
    read->setKey(key);
    QObject::connect(read, &QKeychain::Job::finished, read,
                     [key, record, completion = std::move(completion)](QKeychain::Job *finished) mutable {
                         // Damaged means that the read succeeded and the text does not parse. A
                         // missing item or a failed read is not damage: the write follows
                         // directly, and its error is the one the user sees. The test of the error
                         // comes first, so the text of a failed read is not looked at.
                         const bool damaged =
                             finished->error() == QKeychain::NoError
                             && !TranslationCredentials::fromJSON(
                                 static_cast<QKeychain::ReadPasswordJob *>(finished)->textData().toUtf8());
                         if (!damaged) {
                             // The usual path: a first save, or a new key over a readable one.
                             // Nothing is deleted beforehand, so if the write fails the old key
                             // has not been removed by this code.
                             writeRecord(key, record, std::move(completion));
                             return;
                         }
                         // Reached only when the stored text is of no use, so a write that fails
                         // after the removal loses no readable key.
                         auto *removal = new QKeychain::DeletePasswordJob(serviceName);
                         removal->setAutoDelete(true);
                         removal->setInsecureFallback(false);
                         removal->setKey(key);
                         // Whatever the removal says, the write decides.
                         QObject::connect(removal, &QKeychain::Job::finished, removal,
                                          [key, record, completion = std::move(completion)](QKeychain::Job *) mutable {
                                              writeRecord(key, record, std::move(completion));
                                          });
                         // The write starts from the removal's finished handler, not beside it. If
                         // both ran at once, the removal could take away the record just written.
                         removal->start();
                     });
    read->start();
}
