/*
 * Turns address text into a QUrl or an error, checking its form before its transport.
 */
#include "translation/TranslationEndpoint.h"

#include "services/Localization.h"
#include "services/LoopbackOrHttps.h"

std::variant<QUrl, TranslationError> translationEndpoint(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    // "localhost:8080" parses with "localhost" as its scheme, so the empty host rejects it.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return TranslationError::invalidResponse();
    if (LoopbackOrHttps::isAllowed(url))
        return url;
    return TranslationError::server(
        -1, localizedMessage("自定义接口地址必须以 https:// 开头（本机地址除外），否则 API Key 会被明文发送"));
}
