/*
 * Runs one update check at a time; reply_ is the shared state, and while it is set a check is
 * running. checkForUpdates tests the address and the key before it sends anything, and
 * onReplyFinished judges the answer: size, network error, final address, status, then the signed
 * document itself. Early failures and finished replies alike end in finish, which logs the result,
 * emits the signals and last of all turns to the prompt.
 */
#include "app/update/UpdateController.h"

#include "app/update/UpdateFeed.h"
#include "app/update/UpdatePrompt.h"
#include "services/KlemvoLogger.h"
#include "services/Localization.h"
#include "services/LoopbackOrHttps.h"

#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <variant>

namespace {

// Limits how long the transfer may stand still, not its total time: Qt aborts the request when no
// bytes arrive for 30 seconds.
constexpr int transferTimeoutMilliseconds = 30'000;

} // namespace

UpdateController::UpdateController(QUrl feed, QString publicKeyBase64, QString currentVersion,
                                   QObject *parent)
    : QObject(parent),
      feed_(std::move(feed)),
      publicKeyBase64_(std::move(publicKeyBase64)),
      currentVersion_(std::move(currentVersion)),
      openUrl_([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    // Lets the result type travel through queued signal connections.
    qRegisterMetaType<UpdateCheckResult>();
}

UpdateController::~UpdateController()
{
    if (reply_)
        reply_->abort();
}

void UpdateController::setPrompt(std::shared_ptr<UpdatePrompt> prompt)
{
    prompt_ = std::move(prompt);
}

void UpdateController::setUrlOpener(std::function<bool(const QUrl &)> opener)
{
    openUrl_ = std::move(opener);
}

void UpdateController::allowLoopbackHttpForTesting()
{
    allowLoopbackHttp_ = true;
}

bool UpdateController::canCheckForUpdates() const
{
    return !reply_;
}

// Applied twice in a check: to the configured feed before the request, and to the address the
// reply finally came from.
bool UpdateController::addressAllowed(const QUrl &url) const
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    // Plain HTTP only where a test allowed it.
    return allowLoopbackHttp_ && LoopbackOrHttps::isAllowed(url);
}

void UpdateController::checkForUpdates()
{
    if (reply_)
        return;
    if (!addressAllowed(feed_)) {
        // Failing here calls finish before checkForUpdates returns, so listeners get
        // canCheckForUpdatesChanged(true) with no false before it.
        finish(UpdateCheckResult{UpdateCheckResult::Outcome::failed, {}, {},
                                 UpdateError{UpdateError::Kind::insecureAddress, feed_.toString()}});
        return;
    }
    // Besides sparing a pointless request, this test is what lets onReplyFinished dereference the
    // decoded key: the key text does not change after construction.
    if (!UpdateFeed::decodePublicKey(publicKeyBase64_)) {
        finish(UpdateCheckResult{UpdateCheckResult::Outcome::failed, {}, {},
                                 UpdateError{UpdateError::Kind::invalidPublicKey, {}}});
        return;
    }

    if (!network_)
        network_ = new QNetworkAccessManager(this);
    QNetworkRequest request(feed_);
    // Never follow a redirect from HTTPS down to plain HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMilliseconds);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QString(QStringLiteral("Klemvo/") + currentVersion_ + QStringLiteral(" (Linux)")));
    request.setRawHeader("Accept", "application/json");
    // Goes past any cache, so the answer reflects the feed as it is now.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    reply_ = network_->get(request);
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > UpdateFeed::maxDocumentBytes && reply_) {
            // Must be set before abort(), which emits finished at once: onReplyFinished reads the
            // mark during that call, and reply_ is null when it returns.
            reply_->setProperty("klemvoTooLarge", true);
            reply_->abort();
        }
    });
    connect(reply_, &QNetworkReply::finished, this, &UpdateController::onReplyFinished);
    KlemvoLogger::app().log(KlemvoLogger::Level::info,
                            QStringLiteral("检查更新：") + feed_.toString());
    // Sent after reply_ is set, so a listener that asks canCheckForUpdates() gets the same answer.
    Q_EMIT canCheckForUpdatesChanged(false);
}

void UpdateController::onReplyFinished()
{
    QNetworkReply *reply = reply_;
    if (!reply)
        return;
    // The reply is the sender of the signal being handled, so it may only be deleted later, from
    // the event loop.
    reply->deleteLater();

    UpdateCheckResult result;
    const bool tooLarge = reply->property("klemvoTooLarge").toBool();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Comes before the error test because the abort also leaves a cancellation error on the reply,
    // which would be reported as a network failure.
    if (tooLarge) {
        result.error = UpdateError{UpdateError::Kind::invalidFeed, {}};
    } else if (reply->error() != QNetworkReply::NoError) {
        // url() is the address after redirects, so this covers the place the document really came
        // from.
        result.error = UpdateError{UpdateError::Kind::network, reply->errorString()};
    } else if (!addressAllowed(reply->url())) {
        result.error = UpdateError{UpdateError::Kind::insecureAddress, reply->url().toString()};
    } else if (status != 200) {
        result.error = UpdateError{UpdateError::Kind::network, QStringLiteral("HTTP ") + QString::number(status)};
    } else {
        // One byte more than the limit, so that a document that is too long can be told from one
        // exactly at the limit.
        const QByteArray document = reply->read(UpdateFeed::maxDocumentBytes + 1);
        const auto parsed = UpdateFeed::parse(document, *UpdateFeed::decodePublicKey(publicKeyBase64_));
        if (const auto *error = std::get_if<UpdateError>(&parsed)) {
            result.error = *error;
        } else {
            const auto &release = std::get<UpdateFeed::Release>(parsed);
            result.latestVersion = release.version;
            result.page = release.page;
            result.outcome = UpdateFeed::isNewer(release.version, currentVersion_)
                ? UpdateCheckResult::Outcome::updateAvailable
                : UpdateCheckResult::Outcome::upToDate;
        }
    }
    // Cleared before finish, so canCheckForUpdates() is already true when the signals go out and a
    // listener may start the next check.
    reply_ = nullptr;
    finish(result);
}

void UpdateController::finish(const UpdateCheckResult &result)
{
    const KlemvoLogger &log = KlemvoLogger::app();
    switch (result.outcome) {
    case UpdateCheckResult::Outcome::updateAvailable:
        log.log(KlemvoLogger::Level::note, QStringLiteral("检查更新：发现新版本 ") + result.latestVersion
                    + QStringLiteral("（当前 ") + currentVersion_ + QStringLiteral("）"));
        break;
    case UpdateCheckResult::Outcome::upToDate:
        log.log(KlemvoLogger::Level::info, QStringLiteral("检查更新：已是最新版本 ") + currentVersion_);
        break;
    case UpdateCheckResult::Outcome::failed:
        log.log(KlemvoLogger::Level::warn, QStringLiteral("检查更新失败：")
                    + (result.error ? result.error->message() : QString()));
        break;
    }

    // The signals go out before the prompt because offerUpdate returns the user's answer, and
    // listeners should not have to wait for it.
    Q_EMIT canCheckForUpdatesChanged(true);
    Q_EMIT checkFinished(result);

    if (!prompt_)
        return;
    switch (result.outcome) {
    case UpdateCheckResult::Outcome::updateAvailable:
        // The page opens only if the user accepts and an opener is set; an empty function passed
        // to setUrlOpener turns opening off.
        if (prompt_->offerUpdate(localizedFormat("发现新版本 %1$@（当前版本 %2$@）。要打开下载页面吗？",
                                                 {result.latestVersion, currentVersion_}))
            && openUrl_)
            openUrl_(result.page);
        break;
    case UpdateCheckResult::Outcome::upToDate:
        prompt_->showUpToDate(localizedFormat("已是最新版本（%1$@）。", {currentVersion_}));
        break;
    case UpdateCheckResult::Outcome::failed:
        prompt_->showFailure(result.error ? result.error->message() : QString());
        break;
    }
}
