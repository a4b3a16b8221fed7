/*
 * Answers translation requests over local HTTP with predictable text, so that a test can check
 * both what a client sends and how it reads the reply. Each request enters through answer(), which
 * hands out a queued response first, then the refusal once its allowance is used up, and otherwise
 * builds a reply for the kind chosen at construction. The two chat-model kinds share one path,
 * which reads the numbered prompt lines and wraps a JSON text in the provider's own envelope. A
 * mutex guards the settings, so a test may change them while the server is running.
 */
#pragma once

#include "LoopbackHttpServer.h"

#include <QMutex>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <QCryptographicHash>

#include <functional>
#include <optional>

// One provider's service on 127.0.0.1, answering by its documented wire
// format: every text comes back as "T:" + text. A test may queue answers
// that go out first, or reshape the items an LLM reply carries.
class FakeProviderServer {
public:
    enum class Kind { openAI, gemini, baidu, deepL };
    static constexpr const char *baiduSecret = "baidu-secret";

    // The id is a JSON value rather than an integer, so a reshape can send back a string, a null
    // or a number that was never asked for.
    struct LLMItem {
        nlohmann::json id;
        std::string text;
    };
    // The ids and texts a chat model answers for the numbered input lines.
    using LLMReshape = std::function<std::vector<LLMItem>(std::vector<LLMItem>)>;

    // The handler captures this, so the object has to stay where it was built. The server is
    // initialized after all the state its handler reads.
    explicit FakeProviderServer(Kind kind)
        : kind_(kind), server([this](const testsupport::HttpRequest &request) { return answer(request); })
    {
    }

    void queue(testsupport::HttpResponse response)
    {
        QMutexLocker lock(&mutex_);
        queued_.append(std::move(response));
    }
    void reshapeLLMReply(LLMReshape reshape)
    {
        QMutexLocker lock(&mutex_);
        reshape_ = std::move(reshape);
    }
    // After `normalAnswers` more answers, every answer is `response` (a
    // service that starts refusing half way).
    void refuseAfter(int normalAnswers, testsupport::HttpResponse response)
    {
        QMutexLocker lock(&mutex_);
        refuseAfter_ = normalAnswers;
        // Counting starts afresh, so answers given before this call do not use up the new
        // allowance.
        answered_ = 0;
        refusal_ = std::move(response);
    }
    // Gemini: a second part of text after the reply.
    void addSecondPart(bool add)
    {
        QMutexLocker lock(&mutex_);
        secondPart_ = add;
    }

    // The numbered lines of a chat-model prompt, by id.
    static std::vector<LLMItem> promptLines(const std::string &prompt)
    {
        std::vector<LLMItem> lines;
        const QString text = QString::fromStdString(prompt);
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            if (!line.startsWith(u"id="_qs))
                continue;
            // Only the first ": " separates id from text, so a text may contain the same
            // characters. For "id=12: Note: x" the colon is at 5, mid(3, 2) gives 12, and the text
            // from 7 on is "Note: x".
            const qsizetype colon = line.indexOf(u": "_qs);
            lines.push_back({line.mid(3, colon - 3).toLongLong(), line.mid(colon + 2).toStdString()});
        }
        return lines;
    }

private:
    testsupport::HttpResponse answer(const testsupport::HttpRequest &request)
    {
        // Held until the whole reply is built, so a reshape function runs under the lock. It must
        // not call queue() or another setter, because this mutex is not recursive and the call
        // would deadlock.
        QMutexLocker lock(&mutex_);
        // Queued answers return before the count below, so they do not use up the allowance of
        // refuseAfter().
        if (!queued_.isEmpty())
            return queued_.takeFirst();
        // The old value is compared: with an allowance of 2, the requests that see 0 and 1 are
        // answered, and the one that sees 2 is refused, as are those after it. Without an
        // allowance nothing is counted.
        if (refuseAfter_ && answered_++ >= *refuseAfter_)
            return refusal_;
        switch (kind_) {
        case Kind::openAI:
            return chatAnswer(request);
        case Kind::gemini:
            return geminiAnswer(request);
        case Kind::baidu:
            return baiduAnswer(request);
        case Kind::deepL:
            return deepLAnswer(request);
        }
        return testsupport::HttpResponse::text(500, "unknown");
    }

    nlohmann::json llmReply(const std::string &prompt)
    {
        std::vector<LLMItem> items = promptLines(prompt);
        for (LLMItem &item : items)
            item.text = "T:" + item.text;
        // The reshape sees texts that already carry the "T:" prefix, and whatever it returns is
        // sent, so it can drop, repeat, reorder or renumber items.
        if (reshape_)
            items = reshape_(items);
        nlohmann::json translations = nlohmann::json::array();
        for (const LLMItem &item : items)
            translations.push_back({{"id", item.id}, {"text", item.text}});
        return nlohmann::json{{"translations", translations}};
    }

    testsupport::HttpResponse chatAnswer(const testsupport::HttpRequest &request)
    {
        const nlohmann::json body = nlohmann::json::parse(request.body.toStdString(), nullptr, false);
        // The numbered lines are taken from the second message; the first is not looked at.
        const std::string prompt = body.at("messages").at(1).at("content").get<std::string>();
        // The content is itself JSON dumped to a string, so a client parses twice: the envelope,
        // then the text inside it. The extra pair of braces around the message object makes
        // "choices" an array with one element.
        const nlohmann::json reply{{"choices", {{{"message", {{"role", "assistant"},
                                                              {"content", llmReply(prompt).dump()}}}}}}};
        return testsupport::HttpResponse::json(200, QByteArray::fromStdString(reply.dump()));
    }

    testsupport::HttpResponse geminiAnswer(const testsupport::HttpRequest &request)
    {
        const nlohmann::json body = nlohmann::json::parse(request.body.toStdString(), nullptr, false);
        const std::string prompt = body.at("contents").at(0).at("parts").at(0).at("text").get<std::string>();
        nlohmann::json parts = nlohmann::json::array({{{"text", llmReply(prompt).dump()}}});
        if (secondPart_)
            parts.push_back({{"text", "and some more words"}});
        const nlohmann::json reply{{"candidates", {{{"content", {{"parts", parts}, {"role", "model"}}}}}}};
        return testsupport::HttpResponse::json(200, QByteArray::fromStdString(reply.dump()));
    }

    testsupport::HttpResponse baiduAnswer(const testsupport::HttpRequest &request)
    {
        const QUrlQuery query(QString::fromLatin1(request.query));
        auto value = [&query](const char *name) {
            return query.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
        };
        const QString q = value("q");
        // The signature covers the decoded query text, not its percent-encoded form: the MD5 of
        // appid, q, salt and secret joined in that order, as lowercase hex.
        const QByteArray expected = QCryptographicHash::hash(
            (value("appid") + q + value("salt") + QString::fromLatin1(baiduSecret)).toUtf8(),
            QCryptographicHash::Md5).toHex();
        // A wrong signature still gets status 200, so a client has to read the body to notice the
        // refusal.
        if (value("sign").toLatin1() != expected)
            return testsupport::HttpResponse::json(200, R"({"error_code":"54001","error_msg":"Invalid Sign"})");
        nlohmann::json results = nlohmann::json::array();
        for (const QString &line : q.split(QLatin1Char('\n'))) {
            // The service leaves empty lines out of its answer.
            if (line.trimmed().isEmpty())
                continue;
            results.push_back({{"src", line.toStdString()}, {"dst", "T:" + line.toStdString()}});
        }
        const nlohmann::json reply{{"from", "en"}, {"to", value("to").toStdString()}, {"trans_result", results}};
        return testsupport::HttpResponse::json(200, QByteArray::fromStdString(reply.dump()));
    }

    testsupport::HttpResponse deepLAnswer(const testsupport::HttpRequest &request)
    {
        const nlohmann::json body = nlohmann::json::parse(request.body.toStdString(), nullptr, false);
        nlohmann::json translations = nlohmann::json::array();
        // One entry per text in the order received. Unlike the Baidu reply, empty texts are kept.
        for (const auto &text : body.at("text"))
            translations.push_back({{"detected_source_language", "EN"}, {"text", "T:" + text.get<std::string>()}});
        return testsupport::HttpResponse::json(200,
                                               QByteArray::fromStdString(nlohmann::json{{"translations", translations}}.dump()));
    }

    QMutex mutex_;
    QList<testsupport::HttpResponse> queued_;
    std::optional<int> refuseAfter_;
    int answered_ = 0;
    testsupport::HttpResponse refusal_;
    LLMReshape reshape_;
    bool secondPart_ = false;

public:
    // Last, so it stops answering before the state above goes away.
    const Kind kind_;
    testsupport::LoopbackHttpServer server;
};
