#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

namespace testsupport {

// One request as the server read it. Header names are lower-cased.
struct HttpRequest {
    int index = 0; // 0-based, in arrival order across connections
    int connection = 0; // which accepted connection carried it (1-based)
    QByteArray method;
    QByteArray target; // path and query, as sent
    QByteArray path;
    QByteArray query; // without the '?'
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
};

// What the server answers. The defaults give a plain 200 with `body`.
struct HttpResponse {
    int status = 200;
    QByteArray reason; // empty: a standard phrase
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // A body produced on the fly instead of `body`, so large downloads never
    // sit in memory: `generator(offset, length)` gives that slice.
    std::function<QByteArray(qint64 offset, qint64 length)> generator;
    qint64 generatedLength = -1;

    // Announced Content-Length when it should differ from the real body
    // (a short or long body); -1 announces the real length.
    qint64 declaredLength = -1;

    int firstByteDelayMs = 0; // wait before the status line
    int chunkDelayMs = 0; // pause between body chunks (a slow server)
    qint64 chunkSize = 64 * 1024;
    qint64 dropAfterBytes = -1; // abort the connection after this many body bytes
    bool silent = false; // never answer; the connection stays open
    bool closeAfter = false; // close the connection once the answer is written

    static HttpResponse json(int status, const QByteArray &body);
    static HttpResponse text(int status, const QByteArray &body,
                             const QByteArray &contentType = QByteArrayLiteral("text/plain"));
};

// An HTTP/1.1 server on 127.0.0.1 for tests, running on a thread of its own
// so a test may block its main thread on a client while the server answers.
// The handler runs on the server's thread; every request is recorded.
class LoopbackHttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest &)>;

    explicit LoopbackHttpServer(Handler handler = {});
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    void setHandler(Handler handler);

    bool isListening() const;
    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>"
    QString url(const QString &path) const; // baseUrl() + path

    QList<HttpRequest> requests() const;
    int requestCount() const;
    void clearRequests();
    // Waits (processing the calling thread's events) until at least `count`
    // requests arrived; false when the deadline passed first.
    bool waitForRequests(int count, int timeoutMs = 20000) const;

    // Closes the listening socket and every open connection, as a server
    // that died would; restart() listens again on the same port.
    void stop();
    bool restart();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace testsupport
