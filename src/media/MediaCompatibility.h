#pragma once

#include "media/MediaMetadata.h"
#include "services/LocalizedMessage.h"

#include <QByteArray>
#include <QException>
#include <QHashFunctions>
#include <QString>
#include <QUrl>

#include <optional>

// How components that rely on the system's own decoders (player, subtitle
// preview, burn-in) can reach a file: directly, through a remuxed proxy
// copy, or not at all.
namespace MediaCompatibility {

enum class DecoderAccess { direct, remux, unsupported };

// The file to open and whether it is a remuxed proxy copy.
struct Source {
    QUrl url;
    bool isProxy = false;
    bool operator==(const Source &) const = default;
};

// Raised by those components when access() says unsupported.
class CompatibilityError : public QException {
public:
    static CompatibilityError unsupported(const std::optional<QString> &videoCodec);

    const std::optional<QString> &videoCodec() const { return videoCodec_; }
    LocalizedMessage description() const;
    QString errorDescription() const { return description().text(); }

    const char *what() const noexcept override { return what_.constData(); }
    void raise() const override { throw *this; }
    CompatibilityError *clone() const override { return new CompatibilityError(*this); }

private:
    explicit CompatibilityError(std::optional<QString> videoCodec);

    std::optional<QString> videoCodec_;
    QByteArray what_;
};

// Pure; any thread.
DecoderAccess access(const MediaMetadata &metadata);

} // namespace MediaCompatibility
