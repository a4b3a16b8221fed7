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
QString transportFailureMessage(QNetworkReply::NetworkError error, bool timedOut, const QString &host)
{
    if (timedOut)
        return localizedFormat("%1$@ 长时间没有响应，请求已超时", {host});
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return localizedFormat("无法连接到 %1$@（连接被拒绝）", {host});
    case QNetworkReply::HostNotFoundError:
        return localizedFormat("找不到服务器 %1$@，请检查网络", {host});
    case QNetworkReply::TimeoutError:
        return localizedFormat("%1$@ 长时间没有响应，请求已超时", {host});
    case QNetworkReply::RemoteHostClosedError:
        return localizedFormat("%1$@ 中途断开了连接", {host});
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return localizedFormat("与 %1$@ 的安全连接失败", {host});
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return localizedFormat("通过代理连接 %1$@ 失败", {host});
    default:
        return localizedFormat("网络请求 %1$@ 失败", {host});
    }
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
    const QString host = request.url().host();
    auto pending = std::make_shared<PendingRequest>();
    pending->completion = std::move(completion);
    QNetworkReply *reply = body ? manager_->post(request, *body) : manager_->get(request);
    pending->reply = reply;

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
