/*
 * Translates a batch of texts with a single signed GET request and maps the answer back onto the
 * caller's list. Credentials, language and texts are checked first, and a call that fails there,
 * or has nothing to send, completes before translate() returns. Otherwise the completion runs from
 * the HTTP client's callback, where the answer is checked against the number of texts sent. The
 * blank test used when sending must be the one used when rebuilding the list, or results would
 * land beside the wrong texts.
 */
#include "translation/BaiduTranslationAdapter.h"

#include "services/Localization.h"
#include "translation/TranslationEndpoint.h"
#include "translation/TranslationHttpClient.h"
#include "translation/TranslationJSON.h"
#include "translation/TranslationLanguage.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// Baidu's error codes are decimal texts; anything else reads as -1.
int errorCodeNumber(const QString &code)
{
    // The pattern also turns away surrounding spaces, which toInt() alone would accept.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(code).hasMatch())
        return -1;
    bool ok = false;
    const int number = code.toInt(&ok);
    // Digits too large for an int fail here: "54001" gives 54001, "99999999999" gives -1.
    return ok ? number : -1;
}

// Checks from the outside in: HTTP status, JSON shape, the service's own error code, then the
// results. `count` is the number of texts sent, without the blank ones.
std::variant<QStringList, TranslationError> readAnswer(const TranslationHttpResponse &response, int count)
{
    if (response.statusCode < 200 || response.statusCode > 299)
        return TranslationError::server(response.statusCode, localizedMessage("百度翻译请求失败"));
    const nlohmann::json body = parseJSONBody(response.body);
    if (!body.is_object())
        return TranslationError::invalidResponse();
    // An error can arrive under a 2xx status, so the body is searched for a code before any
    // results are read.
    if (const std::optional<QString> code = stringMember(body, "error_code")) {
        // This one code gets its own error kind, so that a caller can tell a rate limit from other
        // server errors.
        if (*code == QStringLiteral("54003"))
            return TranslationError::rateLimited();
        const std::optional<QString> said = stringMember(body, "error_msg");
        return TranslationError::server(errorCodeNumber(*code),
                                        said ? verbatimMessage(*said) : localizedMessage("未知错误"));
    }
    const auto results = body.find("trans_result");
    if (results == body.end() || !results->is_array())
        return TranslationError::invalidResponse();
    QStringList translated;
    for (const nlohmann::json &element : *results) {
        if (!element.is_object())
            return TranslationError::invalidResponse();
        // An element without a string "dst" is skipped here and shows up in the count below: three
        // texts sent and two results read give countMismatch(3, 2).
        if (const std::optional<QString> dst = stringMember(element, "dst"))
            translated.append(*dst);
    }
    if (translated.size() != count)
        return TranslationError::countMismatch(count, int(translated.size()));
    return translated;
}

} // namespace

BaiduTranslationAdapter::BaiduTranslationAdapter(QString origin, int maxBatchSize,
                                                 std::shared_ptr<TranslationHttpClient> http, SaltSource salt)
    : origin_(std::move(origin)), maxBatchSize_(maxBatchSize), http_(std::move(http)), salt_(std::move(salt))
{
}

QString BaiduTranslationAdapter::md5Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

BaiduTranslationAdapter::SaltSource BaiduTranslationAdapter::systemSalt()
{
    // The upper bound of bounded() is exclusive, so the largest salt is 99999999.
    return [] { return quint32(QRandomGenerator::system()->bounded(10000000, 100000000)); };
}

TranslationAbort BaiduTranslationAdapter::translate(const QStringList &texts, const QString &targetLanguageName,
                                                    const TranslationCredentials &credentials,
                                                    Completion completion) const
{
    if (credentials.apiKey.isEmpty() || credentials.appID.isEmpty()) {
        completion(TranslationError::missingCredentials());
        // The completion has already run, so the abort handed back has nothing to stop.
        return [] {};
    }
    const std::optional<TranslationLanguage> language = TranslationLanguage::find(targetLanguageName);
    if (!language || !language->baiduCode) {
        completion(TranslationError::unsupportedLanguage(targetLanguageName));
        return [] {};
    }

    // A newline separates the texts in the query, so one inside a text becomes a space. Left in,
    // "a\nb" would be sent as two lines and could come back as two results for one text.
    QStringList sent;
    for (const QString &text : texts) {
        if (!isBlank(text))
            sent.append(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
    // An empty list or one of only blank texts succeeds as it is, without a request.
    if (sent.isEmpty()) {
        completion(texts);
        return [] {};
    }

    const QString q = sent.join(QLatin1Char('\n'));
    const QString salt = QString::number(salt_());
    // The signature covers the raw query text, before percent-encoding, and the same salt that is
    // sent along. Changing q or the salt after this line would make the signature wrong.
    const QString sign = md5Hex(credentials.appID + q + salt + credentials.apiKey);
    // Each value percent-encoded whole: QUrlQuery would leave "+" and other
    // reserved characters as they are, which the service reads differently
    // from the text that was signed.
    const QList<std::pair<const char *, QString>> parameters{
        {"q", q}, {"from", QStringLiteral("auto")}, {"to", *language->baiduCode},
        {"appid", credentials.appID}, {"salt", salt}, {"sign", sign},
    };
    QByteArray query;
    for (const auto &[name, value] : parameters) {
        if (!query.isEmpty())
            query += '&';
        query += name;
        query += '=';
        query += QUrl::toPercentEncoding(value);
    }
    const auto endpoint = translationEndpoint(origin_ + QStringLiteral("/api/trans/vip/translate"));
    if (const auto *error = std::get_if<TranslationError>(&endpoint)) {
        completion(*error);
        return [] {};
    }
    QUrl url = std::get<QUrl>(endpoint);
    // The query is already encoded and pure ASCII; strict mode takes it as it stands instead of
    // repairing stray percent signs.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    if (!url.isValid()) {
        completion(TranslationError::invalidResponse());
        return [] {};
    }

    // The callback owns copies of what it needs and does not capture the adapter itself.
    return http_->get(url, {}, [completion = std::move(completion), texts, count = int(sent.size())](
                                   TranslationHttpResult result) {
        if (const auto *error = std::get_if<TranslationError>(&result)) {
            completion(*error);
            return;
        }
        auto answer = readAnswer(std::get<TranslationHttpResponse>(result), count);
        if (const auto *error = std::get_if<TranslationError>(&answer)) {
            completion(*error);
            return;
        }
        // The blank texts go back to their places unchanged.
        const QStringList &translated = std::get<QStringList>(answer);
        QStringList all;
        all.reserve(texts.size());
        // Counts translated texts only. For "a", " ", "b" two texts are sent; the answers "A", "B"
        // become "A", " ", "B". readAnswer() has made sure there is one result per text sent, so
        // the index stays in range.
        qsizetype next = 0;
        for (const QString &text : texts)
            all.append(isBlank(text) ? text : translated.at(next++));
        completion(all);
    });
}
