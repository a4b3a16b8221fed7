#include "translation/TranslationEndpoint.h"

#include "services/Localization.h"

#include <QHostAddress>

namespace {

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

std::variant<QUrl, TranslationError> translationEndpoint(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return TranslationError::invalidResponse();
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("https") || (scheme == QStringLiteral("http") && isLoopbackHost(url.host())))
        return url;
    return TranslationError::server(
        -1, localized("自定义接口地址必须以 https:// 开头（本机地址除外），否则 API Key 会被明文发送"));
}
