#pragma once

#include <QString>

// Why an update check gave no answer. `message()` is the text shown to the
// user, in the interface language.
struct UpdateError {
    enum class Kind {
        insecureAddress,  // the feed address is not HTTPS
        invalidPublicKey, // the built-in key is not a base64 Ed25519 public key
        network,          // the feed could not be fetched; `detail` says why
        invalidFeed,      // the document is not a feed of the expected form
        badSignature,     // the feed's signature does not verify: refused
    };

    Kind kind = Kind::network;
    QString detail;

    QString message() const;
};
