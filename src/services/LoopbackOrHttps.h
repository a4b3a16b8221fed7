#pragma once

#include <QString>
#include <QUrl>

// The one rule for where secrets and downloads may travel: HTTPS anywhere,
// plain HTTP only to this machine (the tests' servers on 127.0.0.1).
namespace LoopbackOrHttps {

// "localhost" in any letter case, or a loopback address (127.0.0.0/8, ::1).
bool isLoopbackHost(const QString &host);

// A valid address with a host whose scheme is https, or http to a loopback
// host.
bool isAllowed(const QUrl &url);

} // namespace LoopbackOrHttps
