#pragma once

#include <QString>

// Where the cloud providers are reached: HTTPS origins (the OpenAI entry with
// its "/v1" path). Tests point every entry at 127.0.0.1.
struct TranslationHosts {
    QString openAIBase = QStringLiteral("https://api.openai.com/v1");
    QString gemini = QStringLiteral("https://generativelanguage.googleapis.com");
    QString baidu = QStringLiteral("https://fanyi-api.baidu.com");
    QString deepLFree = QStringLiteral("https://api-free.deepl.com");
    QString deepLPaid = QStringLiteral("https://api.deepl.com");

    // DeepL's free keys end in ":fx", exactly as stored (case-sensitive,
    // nothing trimmed).
    const QString &deepLOrigin(const QString &apiKey) const
    {
        return apiKey.endsWith(QStringLiteral(":fx")) ? deepLFree : deepLPaid;
    }
};
