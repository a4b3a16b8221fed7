/*
 * Runs TranslationHttpClient against HTTP servers on the loopback interface and checks both what
 * the client reports and what the servers received. awaitResult turns the client's completion
 * callback into a return value, so a test can send a request, wait for its outcome and then read
 * the server's record of it. A result holds either a response, whatever its status, or a
 * TranslationError when there is no usable answer. The abort test calls the client directly,
 * because it expects no completion at all.
 */
#include "TranslationWaiting.h"

#include "LoopbackHttpServer.h"
#include "services/HttpUserAgent.h"
#include "translation/TranslationHttpClient.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

using testsupport::HttpResponse;
using testsupport::LoopbackHttpServer;

// Passes send a completion that fills a local optional, then waits for it. The abort handle is
// dropped, so dropping it must not cancel the request. If the wait gives up, the failure is
// recorded and invalidResponse is returned, which lets the caller's own check of the variant stop
// the test.
TranslationHttpResult awaitResult(const std::function<TranslationAbort(TranslationHttpCompletion)> &send)
{
    std::optional<TranslationHttpResult> result;
    send([&](TranslationHttpResult r) { result = std::move(r); });
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); })) << "no answer";
    return result.value_or(TranslationError::invalidResponse());
}

TEST(TranslationHttpClient, ProgramHeadersReplaceTheCallersAndStatusesAreData)
{
    // Answers 500 to everything, to show that an error status with its body comes back as a
    // response and not as a TranslationError.
    LoopbackHttpServer server([](const testsupport::HttpRequest &) {
        return HttpResponse::json(500, R"({"error":{"message":"boom"}})");
    });
    ASSERT_TRUE(server.isListening());
    TranslationHttpClient client;
    // The first two headers must lose to the client's own values, while Authorization must arrive
    // unchanged.
    const TranslationHttpHeaders headers{{"User-Agent", "curl/8"}, {"Content-Type", "text/plain"},
                                         {"Authorization", "Bearer k"}};

    const auto posted = awaitResult([&](TranslationHttpCompletion done) {
        return client.postJSON(QUrl(server.url(u"/v1/chat"_qs)), headers, nlohmann::json{{"a", "é"}, {"n", 1}},
                               std::move(done));
    });
    ASSERT_TRUE(std::holds_alternative<TranslationHttpResponse>(posted));
    EXPECT_EQ(std::get<TranslationHttpResponse>(posted).statusCode, 500);
    EXPECT_EQ(std::get<TranslationHttpResponse>(posted).body, R"({"error":{"message":"boom"}})");

    // The same headers go out with a GET, so the User-Agent replacement is checked on both paths.
    const auto got = awaitResult([&](TranslationHttpCompletion done) {
        return client.get(QUrl(server.url(u"/q?x=1"_qs)), headers, std::move(done));
    });
    ASSERT_TRUE(std::holds_alternative<TranslationHttpResponse>(got));
    EXPECT_EQ(std::get<TranslationHttpResponse>(got).statusCode, 500);

    // The POST was awaited before the GET was sent, which fixes the order of the two records.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].header("user-agent"), httpUserAgent().toUtf8());
    EXPECT_TRUE(httpUserAgent().startsWith(u"Klemvo/"_qs) && httpUserAgent().endsWith(u" (Linux)"_qs));
    EXPECT_EQ(requests[0].header("content-type"), "application/json");
    EXPECT_EQ(requests[0].header("authorization"), "Bearer k");
    // Compared as parsed JSON, so neither the order of the keys nor the way "é" is escaped
    // matters.
    EXPECT_EQ(nlohmann::json::parse(requests[0].body.toStdString()), (nlohmann::json{{"a", "é"}, {"n", 1}}));
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].header("user-agent"), httpUserAgent().toUtf8());
    // The target includes the query string, which has to survive the trip.
    EXPECT_EQ(requests[1].target, "/q?x=1");
}

TEST(TranslationHttpClient, NoAnswerIsServerMinusOneNamingOnlyTheHost)
{
    // Listening briefly lets the system pick a free port. The probe closes at the end of the
    // block, so a later connection to that port is refused.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    // Takes the request but sends nothing back, so the client has to give up by itself.
    LoopbackHttpServer silent([](const testsupport::HttpRequest &) {
        HttpResponse response;
        response.silent = true;
        return response;
    });
    ASSERT_TRUE(silent.isListening());
    // A short limit of 300 ms keeps the silent case quick.
    TranslationHttpClient client(std::chrono::milliseconds(300));

    struct Case {
        const char *name;
        QUrl url;
    };
    // Both URLs carry an application id and a signature in the query, as some translation services
    // require, so a message that quoted the URL would give them away.
    const QList<Case> cases{
        {"refused", QUrl(u"http://127.0.0.1:%1/api?appid=secret-app&sign=abc"_qs.arg(closedPort))},
        {"silent", QUrl(silent.url(u"/api?appid=secret-app&sign=abc"_qs))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = awaitResult([&](TranslationHttpCompletion done) {
            return client.get(c.url, {}, std::move(done));
        });
        ASSERT_TRUE(std::holds_alternative<TranslationError>(result));
        const TranslationError &error = std::get<TranslationError>(result);
        EXPECT_EQ(error.kind(), TranslationError::Kind::server);
        // -1 takes the place of a status code when no HTTP answer came.
        EXPECT_EQ(error.statusCode(), -1);
        // The host is wanted in the message, so the user can tell which server failed; the path
        // and query are not.
        EXPECT_TRUE(error.message().contains(u"127.0.0.1"_qs)) << error.message().toStdString();
        EXPECT_FALSE(error.errorDescription().contains(u"secret-app"_qs)) << error.message().toStdString();
        EXPECT_FALSE(error.message().contains(u"/api"_qs));
    }
}

TEST(TranslationHttpClient, CredentialsFollowNoRedirectToAnotherOrigin)
{
    // Another port on this machine is another origin, as another host is.
    LoopbackHttpServer elsewhere([](const testsupport::HttpRequest &) { return HttpResponse::json(200, "{}"); });
    // Created without a handler because the handler needs this server's own URL, which is known
    // only once it listens.
    LoopbackHttpServer base;
    ASSERT_TRUE(elsewhere.isListening() && base.isListening());
    const QByteArray away = elsewhere.url(u"/collect"_qs).toUtf8();
    const QByteArray moved = base.url(u"/v2/translate"_qs).toUtf8();
    // Both addresses are captured by value. Every path except the two redirecting ones gets a
    // plain 200, and that includes /v2/translate, where /moved leads.
    base.setHandler([away, moved](const testsupport::HttpRequest &request) {
        HttpResponse response;
        // 307 obliges the client to repeat the method and body, so the checks below can demand
        // that both stay the same after the move. With 301 or 302 a POST may turn into a GET.
        response.status = 307;
        if (request.path == "/away")
            response.headers.append({"Location", away});
        else if (request.path == "/moved")
            response.headers.append({"Location", moved});
        else
            return HttpResponse::json(200, R"({"ok":true})");
        return response;
    });
    TranslationHttpClient client;

    struct Case {
        const char *name;
        std::function<TranslationAbort(const QUrl &, TranslationHttpCompletion)> send;
    };
    // Together the cases cover the client's three ways of sending and two headers that can carry a
    // key. Each one runs against both redirects.
    const QList<Case> cases{
        {"bearer", [&](const QUrl &url, TranslationHttpCompletion done) {
             return client.postJSON(url, {{"Authorization", "Bearer sk-secret"}}, nlohmann::json{{"a", 1}},
                                    std::move(done));
         }},
        {"gemini", [&](const QUrl &url, TranslationHttpCompletion done) {
             return client.postBytes(url, {{"x-goog-api-key", "g-secret"}, {"Content-Type", "text/plain"}}, "x",
                                     std::move(done));
         }},
        {"deepl", [&](const QUrl &url, TranslationHttpCompletion done) {
             return client.get(url, {{"Authorization", "DeepL-Auth-Key d-secret"}}, std::move(done));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The redirect to the other port must end in an error made by the client itself, not in
        // the 307 handed back as a response.
        const auto refused = awaitResult(
            [&](TranslationHttpCompletion done) { return c.send(QUrl(base.url(u"/away"_qs)), std::move(done)); });
        ASSERT_TRUE(std::holds_alternative<TranslationError>(refused));
        const TranslationError &error = std::get<TranslationError>(refused);
        EXPECT_EQ(error.kind(), TranslationError::Kind::server);
        // The message names the host that redirected and the origin it pointed to, but not the
        // path /collect.
        EXPECT_EQ(error.message(), u"127.0.0.1 要把请求转到另一个服务器（%1），为保护 API Key 已拒绝"_qs.arg(
                                       elsewhere.baseUrl()));
        EXPECT_EQ(elsewhere.requestCount(), 0) << "the key went to the other origin";

        // A move within the same origin is followed, key and all. Qt may
        // send a request a second time when the kept-alive connection it
        // picked turns out closed (the refused request's connection is torn
        // down on Qt's network thread while the next one starts), so the
        // server can see a request twice; a resend goes down the same
        // connection's origin, never anywhere else.
        base.clearRequests();
        const auto followed = awaitResult(
            [&](TranslationHttpCompletion done) { return c.send(QUrl(base.url(u"/moved"_qs)), std::move(done)); });
        ASSERT_TRUE(std::holds_alternative<TranslationHttpResponse>(followed));
        EXPECT_EQ(std::get<TranslationHttpResponse>(followed).statusCode, 200);
        // Since a request may be seen twice, the checks look at the first and last records and at
        // what each one may be, not at how many there are.
        const auto requests = base.requests();
        ASSERT_FALSE(requests.isEmpty());
        EXPECT_EQ(requests.first().path, "/moved");
        EXPECT_EQ(requests.last().path, "/v2/translate");
        for (const auto &request : requests) {
            SCOPED_TRACE(request.target.toStdString());
            EXPECT_TRUE(request.path == "/moved" || request.path == "/v2/translate");
            EXPECT_EQ(request.method, requests.first().method);
            EXPECT_EQ(request.body, requests.first().body);
            // Each case sends only one of these two headers; the other is missing from every
            // request and so compares equal.
            for (const QByteArray key : {QByteArray("authorization"), QByteArray("x-goog-api-key")})
                EXPECT_EQ(request.header(key), requests.first().header(key)) << "the move keeps the key";
        }
    }
    // Checked again after all the cases, to catch a request that reached the other origin only
    // later.
    EXPECT_EQ(elsewhere.requestCount(), 0);
}

TEST(TranslationHttpClient, AbortEndsTheRequestWithoutACompletion)
{
    LoopbackHttpServer silent([](const testsupport::HttpRequest &) {
        HttpResponse response;
        response.silent = true;
        return response;
    });
    TranslationHttpClient client;
    bool completed = false;
    // completed outlives the request, so the callback may hold it by reference.
    TranslationAbort abort = client.get(QUrl(silent.url(u"/"_qs)), {}, [&](TranslationHttpResult) {
        completed = true;
    });
    // Wait until the server has the request, so that abort hits one that is truly under way and
    // not one still to be sent.
    ASSERT_TRUE(silent.waitForRequests(1));
    abort();
    // A second call must do no harm, since a caller may not know whether the request has already
    // ended.
    abort();
    // A later answer could only come through the event loop.
    QCoreApplication::processEvents();
    EXPECT_FALSE(completed);
}

} // namespace
