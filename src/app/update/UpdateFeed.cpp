/*
 * Turns a fetched update document into either a release or an error, and compares version numbers.
 * parse() works from the outside in: sizes, envelope fields, base64, signature, and only then the
 * JSON inside the payload. Each step returns at the first failure, so later steps can rely on what
 * earlier ones checked. The key it needs is the raw form that decodePublicKey() yields.
 */
#include "app/update/UpdateFeed.h"

#include <QVersionNumber>

#include <nlohmann/json.hpp>
#include <sodium.h>

namespace UpdateFeed {
namespace {

std::optional<QByteArray> strictBase64(const std::string &text)
{
    // Without the abort flag Qt skips characters outside the base64 alphabet, so damaged text
    // would still decode to some bytes.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

std::optional<std::string> stringField(const nlohmann::json &object, const char *name)
{
    const auto found = object.find(name);
    // A field of another type counts as missing: "version": 2 gives nothing here, whereas
    // get<std::string>() on a number would throw.
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

UpdateError invalidFeed()
{
    return UpdateError{UpdateError::Kind::invalidFeed, {}};
}

} // namespace

std::optional<QByteArray> decodePublicKey(const QString &base64Text)
{
    // Trimmed first because the strict decoder rejects a trailing newline as well.
    const auto key = strictBase64(base64Text.trimmed().toStdString());
    if (!key || key->size() != crypto_sign_PUBLICKEYBYTES)
        return std::nullopt;
    return key;
}

std::variant<Release, UpdateError> parse(const QByteArray &document, const QByteArray &publicKey)
{
    // The verify call takes the key as a bare pointer and reads a fixed 32 bytes, so the length
    // must be settled before it.
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return UpdateError{UpdateError::Kind::invalidPublicKey, {}};
    if (document.size() > maxDocumentBytes)
        return invalidFeed();

    // The null argument is the unused parser callback; false turns exceptions off, so malformed
    // text comes back as a discarded value, tested next.
    const nlohmann::json envelope = nlohmann::json::parse(document.constData(),
                                                          document.constData() + document.size(),
                                                          nullptr, false);
    if (envelope.is_discarded() || !envelope.is_object())
        return invalidFeed();
    const auto payloadText = stringField(envelope, "payload");
    const auto signatureText = stringField(envelope, "signature");
    if (!payloadText || !signatureText)
        return invalidFeed();
    const auto payload = strictBase64(*payloadText);
    const auto signature = strictBase64(*signatureText);
    if (!payload || !signature)
        return invalidFeed();

    // The order matters: the length test keeps the verify call from reading past a short
    // signature, and the library is initialised before use. sodium_init() returns 1 when it has
    // already run, so repeated calls pass; only a negative result fails, and it is reported as
    // badSignature.
    if (signature->size() != crypto_sign_BYTES || sodium_init() < 0
        || crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature->constData()),
                                       reinterpret_cast<const unsigned char *>(payload->constData()),
                                       static_cast<unsigned long long>(payload->size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData()))
            != 0)
        return UpdateError{UpdateError::Kind::badSignature, {}};

    // From here on the content comes from the holder of the release key.
    const nlohmann::json release = nlohmann::json::parse(payload->constData(),
                                                         payload->constData() + payload->size(),
                                                         nullptr, false);
    if (release.is_discarded() || !release.is_object())
        return invalidFeed();
    const auto version = stringField(release, "version");
    const auto page = stringField(release, "page");
    if (!version || !page)
        return invalidFeed();
    const QString versionText = QString::fromStdString(*version).trimmed();
    // Only the leading numbers are read: "1.4.0-beta" passes as 1.4.0, while "beta" has none and
    // is refused.
    if (QVersionNumber::fromString(versionText).isNull())
        return invalidFeed();
    const QUrl pageUrl(QString::fromStdString(*page), QUrl::StrictMode);
    // Only a web page is ever opened for the user.
    if (!pageUrl.isValid() || pageUrl.scheme() != QLatin1String("https") || pageUrl.host().isEmpty())
        return invalidFeed();
    return Release{versionText, pageUrl};
}

bool isNewer(const QString &candidate, const QString &current)
{
    // Segments compare as numbers, so 1.10.0 is newer than 1.9.0, which a text comparison would
    // get wrong. Equal versions give false.
    return QVersionNumber::compare(QVersionNumber::fromString(candidate.trimmed()),
                                   QVersionNumber::fromString(current.trimmed()))
        > 0;
}

} // namespace UpdateFeed
