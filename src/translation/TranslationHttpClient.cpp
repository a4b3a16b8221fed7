#include "translation/TranslationHttpClient.h"

#include "services/HttpUserAgent.h"
#include "services/Localization.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

// Built from the failure's kind and the host alone; errorString() can hold
// the whole address.
LocalizedMessage transportFailureMessage(QNetworkReply::NetworkError error, bool timedOut, const QString &host)
{
    if (timedOut)
        return localizedMessageFormat("%1$@ 长时间没有响应，请求已超时", {verbatimMessage(host)});
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return localizedMessageFormat("无法连接到 %1$@（连接被拒绝）", {verbatimMessage(host)});
    case QNetworkReply::HostNotFoundError:
        return localizedMessageFormat("找不到服务器 %1$@，请检查网络", {verbatimMessage(host)});
    case QNetworkReply::TimeoutError:
        return localizedMessageFormat("%1$@ 长时间没有响应，请求已超时", {verbatimMessage(host)});
    case QNetworkReply::RemoteHostClosedError:
        return localizedMessageFormat("%1$@ 中途断开了连接", {verbatimMessage(host)});
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return localizedMessageFormat("与 %1$@ 的安全连接失败", {verbatimMessage(host)});
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return localizedMessageFormat("通过代理连接 %1$@ 失败", {verbatimMessage(host)});
    default:
        return localizedMessageFormat("网络请求 %1$@ 失败", {verbatimMessage(host)});
    }
}

// Scheme, host and port, with the scheme's own port filled in.
bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const QString scheme = a.scheme().toLower();
    const int defaultPort = scheme == QStringLiteral("https") ? 443 : 80;
    return scheme == b.scheme().toLower() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(defaultPort) == b.port(defaultPort);
}

// Shared between the reply's handler and the abort handle.
struct PendingRequest {
    QPointer<QNetworkReply> reply;
    TranslationHttpCompletion completion;
    bool done = false;
};

} // namespace

TranslationHttpClient::TranslationHttpClient(std::chrono::milliseconds transferTimeout)
    : transferTimeout_(transferTimeout), manager_(std::make_unique<QNetworkAccessManager>())
{
}

TranslationHttpClient::~TranslationHttpClient() = default;

std::shared_ptr<TranslationHttpClient> TranslationHttpClient::shared()
{
    static const std::shared_ptr<TranslationHttpClient> client = std::make_shared<TranslationHttpClient>();
    return client;
}

TranslationAbort TranslationHttpClient::postJSON(const QUrl &url, const TranslationHttpHeaders &headers,
                                                 const nlohmann::json &body, TranslationHttpCompletion completion)
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    request.setRawHeader("User-Agent", httpUserAgent().toUtf8());
    request.setRawHeader("Content-Type", "application/json");
    // Texts reach here from QString, so they are valid UTF-8; replacing keeps
    // a stray byte from throwing all the same.
    const std::string text = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const QByteArray bytes = QByteArray::fromStdString(text);
    return send(std::move(request), &bytes, std::move(completion));
}

TranslationAbort TranslationHttpClient::postBytes(const QUrl &url, const TranslationHttpHeaders &headers,
                                                  const QByteArray &body, TranslationHttpCompletion completion)
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    request.setRawHeader("User-Agent", httpUserAgent().toUtf8());
    return send(std::move(request), &body, std::move(completion));
}

TranslationAbort TranslationHttpClient::get(const QUrl &url, const TranslationHttpHeaders &headers,
                                            TranslationHttpCompletion completion)
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    request.setRawHeader("User-Agent", httpUserAgent().toUtf8());
    return send(std::move(request), nullptr, std::move(completion));
}

TranslationAbort TranslationHttpClient::send(QNetworkRequest request, const QByteArray *body,
                                             TranslationHttpCompletion completion)
{
    request.setTransferTimeout(int(transferTimeout_.count()));
    // Every request carries a key or a signature, in its headers or its
    // address; Qt would resend the headers to wherever a redirect points.
    // Only a move within the same origin is followed, and that can never
    // lower https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    const QUrl origin = request.url();
    const QString host = origin.host();
    auto pending = std::make_shared<PendingRequest>();
    pending->completion = std::move(completion);
    QNetworkReply *reply = body ? manager_->post(request, *body) : manager_->get(request);
    pending->reply = reply;

    QObject::connect(reply, &QNetworkReply::redirected, reply, [pending, origin, host](const QUrl &target) {
        QNetworkReply *redirected = pending->reply;
        if (!redirected || pending->done)
            return;
        if (sameOrigin(origin, target)) {
            Q_EMIT redirected->redirectAllowed();
            return;
        }
        pending->done = true;
        TranslationHttpCompletion complete = std::move(pending->completion);
        redirected->abort();
        // The other origin is named so the user can tell a moved service
        // from a hostile one; the address's path and query are not.
        const QString otherOrigin =
            target.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                .toString();
        complete(TranslationError::server(
            -1, localizedMessageFormat("%1$@ 要把请求转到另一个服务器（%2$@），为保护 API Key 已拒绝",
                                       {verbatimMessage(host), verbatimMessage(otherOrigin)})));
    });

    // Qt reports a transfer time-out as a cancelled operation; only our own
    // abort sets `done` first, so a cancellation seen here is the time-out.
    QObject::connect(reply, &QNetworkReply::finished, reply, [pending, host] {
        QNetworkReply *finished = pending->reply;
        if (!finished)
            return;
        finished->deleteLater();
        if (pending->done)
            return;
        pending->done = true;
        TranslationHttpCompletion complete = std::move(pending->completion);
        const QVariant status = finished->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid()) {
            TranslationHttpResponse response;
            response.statusCode = status.toInt();
            response.body = finished->readAll();
            for (const auto &pair : finished->rawHeaderPairs())
                response.headers.append({pair.first, pair.second});
            complete(std::move(response));
            return;
        }
        const QNetworkReply::NetworkError error = finished->error();
        const bool timedOut = error == QNetworkReply::OperationCanceledError;
        complete(TranslationError::server(-1, transportFailureMessage(error, timedOut, host)));
    });

    return [pending] {
        if (pending->done)
            return;
        pending->done = true;
        pending->completion = nullptr;
        if (pending->reply)
            pending->reply->abort();
    };
}
