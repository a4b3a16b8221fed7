#pragma once

#include "services/LocalizedMessage.h"

#include <QString>
#include <QUrl>

#include <optional>

// The state of the preview proxy of the player's current file.
struct ProxyPhase {
    enum class Kind { preparing, ready, failed, idle };

    Kind kind = Kind::idle;
    QUrl source;                     // preparing, ready, failed
    std::optional<double> progress;  // preparing: 0…1, none until the first report
    QUrl proxy;                      // ready
    LocalizedMessage message;        // failed: user-facing, written when shown

    static ProxyPhase idle() { return {}; }
    static ProxyPhase preparing(const QUrl &source, std::optional<double> progress = std::nullopt)
    {
        return {Kind::preparing, source, progress, {}, {}};
    }
    static ProxyPhase ready(const QUrl &source, const QUrl &proxy) { return {Kind::ready, source, {}, proxy, {}}; }
    static ProxyPhase failed(const QUrl &source, const LocalizedMessage &message)
    {
        return {Kind::failed, source, {}, {}, message};
    }

    // True for a preparing, ready or failed phase of `url`.
    bool isFor(const std::optional<QUrl> &url) const { return kind != Kind::idle && url && source == *url; }
    bool operator==(const ProxyPhase &) const = default;
};
