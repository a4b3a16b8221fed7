// The shared loopback server is what every HTTP test stands on, so its
// streaming, keep-alive and fault modes are checked once here.
#include "LoopbackHttpServer.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <gtest/gtest.h>

using testsupport::HttpRequest;
using testsupport::HttpResponse;
using testsupport::LoopbackHttpServer;

namespace {

// Result of one finished request, copied out so that it outlives the reply. A status of 0 means no
// HTTP status arrived, as with a refused connection.
struct Fetched {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
};

// Turns the asynchronous client into a blocking call: it starts a GET, spins a local event loop
// until the reply finishes, then copies out error, status and body. Passing the same manager again
// lets it reuse an open connection. An empty range sends no Range header.
Fetched fetch(QNetworkAccessManager &manager, const QString &url, int timeoutMs = 30000,
              const QByteArray &range = {})
{
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(timeoutMs);
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    // The reply finishes through event processing, so connecting after get() but before exec()
    // does not miss the signal.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Fetched f{reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    return f;
}

// Bytes that depend only on their absolute position, so any slice can be rebuilt and compared:
// pattern(3000000, n) starts with byte 48. The period 251 is prime, so a chunk misplaced by a
// power of two yields different bytes.
QByteArray pattern(qint64 offset, qint64 length)
{
    QByteArray out(length, Qt::Uninitialized);
    for (qint64 i = 0; i < length; ++i)
        out[i] = char((offset + i) % 251);
    return out;
}

} // namespace

TEST(LoopbackHttpServer, RecordsRequestsAndAnswersOnOneKeptAliveConnection)
{
    LoopbackHttpServer server([](const HttpRequest &r) {
        return HttpResponse::json(201, "{\"path\":\"" + r.path + "\"}");
    });
    ASSERT_TRUE(server.isListening());
    QNetworkAccessManager manager;
    for (int i = 0; i < 3; ++i) {
        const Fetched f = fetch(manager, server.url(QStringLiteral("/v1/x?k=%1").arg(i)));
        EXPECT_EQ(f.status, 201);
        EXPECT_EQ(f.body, "{\"path\":\"/v1/x\"}");
    }
    const QList<HttpRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[2].query, "k=2");
    EXPECT_EQ(requests[0].method, "GET");
    // Equal values tie the third request to the connection of the first; this needs the one
    // manager shared by all three fetches.
    EXPECT_EQ(requests[2].connection, requests[0].connection);
}

TEST(LoopbackHttpServer, StreamsGeneratedRangesAndDropsMidBody)
{
    const qint64 total = 3 * 1024 * 1024 + 7;
    LoopbackHttpServer server([total](const HttpRequest &r) {
        HttpResponse response;
        qint64 start = 0;
        if (r.header("range").startsWith("bytes=")) {
            // "bytes=3000000-" loses its six-character prefix and is split at the dash, giving
            // 3000000. A requested end is ignored: the answer runs to the last byte, here "bytes
            // 3000000-3145734/3145735".
            start = r.header("range").mid(6).split('-').value(0).toLongLong();
            response.status = 206;
            response.headers.append({"Content-Range", "bytes " + QByteArray::number(start) + '-'
                                                          + QByteArray::number(total - 1) + '/'
                                                          + QByteArray::number(total)});
        }
        response.generatedLength = total - start;
        // The generator's offset counts from the start of the body, not of the whole file, so
        // start is added back.
        response.generator = [start](qint64 offset, qint64 length) { return pattern(start + offset, length); };
        if (r.path == "/drop")
            response.dropAfterBytes = 1000;
        return response;
    });
    QNetworkAccessManager manager;
    const Fetched whole = fetch(manager, server.url(QStringLiteral("/file")));
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, pattern(0, total));
    const Fetched tail = fetch(manager, server.url(QStringLiteral("/file")), 30000, "bytes=3000000-");
    EXPECT_EQ(tail.status, 206);
    EXPECT_EQ(tail.body, pattern(3000000, total - 3000000));
    // However the client reports the reset, it never gets the whole body.
    const Fetched dropped = fetch(manager, server.url(QStringLiteral("/drop")));
    EXPECT_TRUE(dropped.error != QNetworkReply::NoError || dropped.body.size() < total) << dropped.body.size();
    EXPECT_LE(dropped.body.size(), 1000);
}

TEST(LoopbackHttpServer, SilentServerTimesOutAndAStoppedOneRefusesUntilRestarted)
{
    LoopbackHttpServer server([](const HttpRequest &r) {
        HttpResponse response = HttpResponse::text(200, "hello");
        response.silent = r.path == "/silent";
        return response;
    });
    QNetworkAccessManager manager;
    // After 300 ms without data the client aborts the transfer itself, which Qt reports as a
    // cancelled operation.
    const Fetched silent = fetch(manager, server.url(QStringLiteral("/silent")), 300);
    EXPECT_EQ(silent.error, QNetworkReply::OperationCanceledError);

    server.stop();
    const Fetched refused = fetch(manager, server.url(QStringLiteral("/x")));
    EXPECT_EQ(refused.error, QNetworkReply::ConnectionRefusedError);
    ASSERT_TRUE(server.restart());
    const Fetched again = fetch(manager, server.url(QStringLiteral("/x")));
    EXPECT_EQ(again.body, "hello");
}
