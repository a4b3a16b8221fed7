#include "app/KlemvoBus.h"

#include <QDir>

namespace KlemvoBus {

QUrl urlFromOutside(const QString &text)
{
    if (text.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(text);
    const QUrl url(text, QUrl::StrictMode);
    if (url.isLocalFile() && QDir::isAbsolutePath(url.toLocalFile()) && url.host().isEmpty())
        return QUrl::fromLocalFile(url.toLocalFile());
    if (url.isValid() && !url.isLocalFile())
        return url;
    // Relative paths and malformed text: keep the name for the message, but
    // as something that is not a local file.
    QUrl relative;
    relative.setPath(text, QUrl::DecodedMode);
    return relative;
}

QString textForBus(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

std::optional<AppState::ExternalRequest> requestFromName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String("open"))
        return AppState::ExternalRequest::open;
    if (name == QLatin1String("compress"))
        return AppState::ExternalRequest::compress;
    if (name == QLatin1String("remux"))
        return AppState::ExternalRequest::remux;
    return std::nullopt;
}

} // namespace KlemvoBus
