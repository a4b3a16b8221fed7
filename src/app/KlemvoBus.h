#pragma once

#include "app/AppState.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The names under which the running application answers on the session
// bus: later launches hand it their files there, and other programs call
// its automation actions.
namespace KlemvoBus {

inline const QString serviceName = QStringLiteral("com.klemvo.Klemvo");
inline const QString applicationPath = QStringLiteral("/com/klemvo/Klemvo");
inline const QString applicationInterface = QStringLiteral("com.klemvo.Klemvo.Application");
inline const QString automationPath = QStringLiteral("/com/klemvo/Klemvo/Automation");
inline const QString automationInterface = QStringLiteral("com.klemvo.Klemvo.Automation");
// Error names of refused calls: "<errorPrefix><case name>".
inline const QString errorPrefix = QStringLiteral("com.klemvo.Klemvo.Error.");

// A file named from outside: an absolute local path or a "file:" URI
// becomes a file URL; anything else (a relative path, another scheme)
// stays a URL that is not a local file, and is refused as such later.
QUrl urlFromOutside(const QString &text);

// What travels over the bus for each URL: its local path, or the URL text.
QString textForBus(const QUrl &url);

// "open" (or empty), "compress", "remux"; nothing for any other text.
std::optional<AppState::ExternalRequest> requestFromName(const QString &name);

} // namespace KlemvoBus
