#pragma once

#include "app/update/UpdateError.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

// The update feed: one small JSON document served over HTTPS,
//
//   {
//     "payload":   "<base64 of the signed bytes>",
//     "signature": "<base64 of the 64-byte Ed25519 signature of those bytes>"
//   }
//
// where the signed bytes are themselves a UTF-8 JSON object
//
//   { "version": "1.4.0", "page": "https://klemvo.example/download" }
//
// `version` is the newest release (dotted numbers) and `page` the HTTPS page
// where the user downloads it. The signature is made with the release key
// (libsodium's crypto_sign_detached) over the payload bytes exactly as
// served, so nothing depends on how the JSON is formatted. Nothing in the
// payload is trusted before the signature verifies, and the feed never names
// a file to download or run: the user is only sent to the page.
namespace UpdateFeed {

// Refuse anything larger; a real feed is a few hundred bytes.
inline constexpr qint64 maxDocumentBytes = 64 * 1024;

struct Release {
    QString version;
    QUrl page;
};

// The 32-byte key from its base64 text; nothing when it is not one.
std::optional<QByteArray> decodePublicKey(const QString &base64Text);

// Checks the envelope's signature against `publicKey` (32 bytes) and reads
// the release from the verified payload.
std::variant<Release, UpdateError> parse(const QByteArray &document, const QByteArray &publicKey);

// Whether `candidate` is a newer version than `current` (dotted numbers;
// a suffix such as "-beta" is ignored).
bool isNewer(const QString &candidate, const QString &current);

} // namespace UpdateFeed
