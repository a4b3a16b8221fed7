#pragma once

#include "translation/TranslationAbort.h"
#include "translation/TranslationError.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

class QNetworkAccessManager;
class QNetworkRequest;

// An HTTP answer of any status: statuses outside 200-299 are the adapters'
// to read, not failures here.
struct TranslationHttpResponse {
    int statusCode = 0;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
};

using TranslationHttpHeaders = QList<std::pair<QByteArray, QByteArray>>;
// A failure to get any answer is server(-1, …), its message naming the kind
// of failure and the host only: a request address can carry signed query
// parameters, so it is never put into a message.
using TranslationHttpResult = std::variant<TranslationHttpResponse, TranslationError>;
using TranslationHttpCompletion = std::function<void(TranslationHttpResult)>;

// Sends the cloud adapters' requests. Every request carries the program's
// User-Agent (replacing a caller's) and a transfer time-out. Lives on the
// main thread; completions are called there, never before the call returns.
class TranslationHttpClient {
public:
    static constexpr std::chrono::milliseconds defaultTransferTimeout{30000};

    explicit TranslationHttpClient(std::chrono::milliseconds transferTimeout = defaultTransferTimeout);
    ~TranslationHttpClient();
    TranslationHttpClient(const TranslationHttpClient &) = delete;
    TranslationHttpClient &operator=(const TranslationHttpClient &) = delete;

    // POSTs `body` as compact JSON with "Content-Type: application/json"
    // (replacing a caller's).
    TranslationAbort postJSON(const QUrl &url, const TranslationHttpHeaders &headers, const nlohmann::json &body,
                              TranslationHttpCompletion completion);
    // POSTs `body` as it is; the caller's headers name its Content-Type.
    TranslationAbort postBytes(const QUrl &url, const TranslationHttpHeaders &headers, const QByteArray &body,
                               TranslationHttpCompletion completion);
    TranslationAbort get(const QUrl &url, const TranslationHttpHeaders &headers,
                         TranslationHttpCompletion completion);

    // The client the application's adapters share.
    static std::shared_ptr<TranslationHttpClient> shared();

private:
    TranslationAbort send(QNetworkRequest request, const QByteArray *body, TranslationHttpCompletion completion);

    std::chrono::milliseconds transferTimeout_;
    std::unique_ptr<QNetworkAccessManager> manager_;
};
