#include "translation/TranslationProviderInfo.h"

#include "services/Localization.h"

const QList<TranslationProviderInfo> &TranslationProviderInfo::all()
{
    static const QList<TranslationProviderInfo> table{
        {TranslationProviderID::openAI, QStringLiteral("OpenAI")},
        {TranslationProviderID::gemini, QStringLiteral("Google Gemini")},
        {TranslationProviderID::deepL, QStringLiteral("DeepL")},
        {TranslationProviderID::hymt2, localized("Hy-MT2 离线翻译")},
        {TranslationProviderID::baidu, localized("百度翻译开放平台")},
        {TranslationProviderID::customOpenAICompatible, localized("自定义 OpenAI 兼容接口")},
        {TranslationProviderID::aliyun, localized("阿里云机器翻译")},
        {TranslationProviderID::tencent, localized("腾讯云机器翻译")},
        {TranslationProviderID::youdao, localized("有道智云")},
    };
    return table;
}

const TranslationProviderInfo &TranslationProviderInfo::info(TranslationProviderID provider)
{
    const QList<TranslationProviderInfo> &table = all();
    for (const TranslationProviderInfo &row : table) {
        if (row.id == provider)
            return row;
    }
    // Unreachable: the table names every provider.
    return table.first();
}
