/*
 * Builds the provider table with names and notes in the current interface language and hands out
 * references into it. all() and selectable() each own a map from language code to table, and
 * inLanguage fills the entry on the first request for that language. selectable() filters the rows
 * of all(), and info() searches them. Names come from nameMessage in both uses: as text fixed in a
 * row, or as a message a caller can keep.
 */
#include "translation/TranslationProviderInfo.h"

#include "services/AppLanguage.h"
#include "services/Localization.h"
#include "services/LocalizedMessage.h"

#include <QRecursiveMutex>

#include <functional>
#include <map>

namespace {

// Used by two rows, OpenAI and the custom OpenAI-compatible provider.
const QUrl openAIKeys(QStringLiteral("https://platform.openai.com/api-keys"));

// A table for each interface language, its names and notes looked up when
// that language first asks for it; a table once made stays, as callers keep
// references to its rows.
const QList<TranslationProviderInfo> &inLanguage(std::map<QString, QList<TranslationProviderInfo>> &tables,
                                                 const std::function<QList<TranslationProviderInfo>()> &make)
{
    // Recursive: the selectable rows are made from the whole table.
    static QRecursiveMutex mutex;
    // One mutex serves both maps, since this function is not a template, and it stays held while
    // `make` runs. Building the selectable rows calls all(), which locks it again on the same
    // thread; a plain mutex would deadlock there.
    const QMutexLocker lock(&mutex);
    const QString language = AppLanguage::appliedCode();
    auto found = tables.find(language);
    // After a switch of language the code is not in the map yet, so a second table is made beside
    // the first. std::map never moves its elements on insertion, which keeps references to the
    // first table valid; a container that relocates its values would break them.
    if (found == tables.end())
        found = tables.emplace(language, make()).first;
    // The caller reads through this reference after the lock is released. That relies on a table
    // never being changed once it is in the map.
    return found->second;
}

// The order of the rows is the order callers see. The texts are resolved here, so the result
// belongs to the language applied during the call, the one inLanguage uses as the key.
QList<TranslationProviderInfo> makeTable()
{
    return {
        {TranslationProviderID::openAI, TranslationProviderInfo::nameMessage(TranslationProviderID::openAI).text(), openAIKeys,
         localized("海外服务，用 Bearer Key 调用；需要能访问 OpenAI 的 API 地址，国内网络可能要走代理")},
        {TranslationProviderID::gemini, TranslationProviderInfo::nameMessage(TranslationProviderID::gemini).text(),
         QUrl(QStringLiteral("https://aistudio.google.com/app/apikey")),
         localized("海外服务，可用 AI Studio 的免费额度；需要能访问 Gemini 的 API 地址")},
        {TranslationProviderID::deepL, TranslationProviderInfo::nameMessage(TranslationProviderID::deepL).text(), QUrl(QStringLiteral("https://www.deepl.com/pro-api")),
         localized("海外，翻译质量最好，免费版 Key 以 :fx 结尾，本 App 会自动识别切换到免费版接口")},
        {TranslationProviderID::hymt2, TranslationProviderInfo::nameMessage(TranslationProviderID::hymt2).text(),
         QUrl(QStringLiteral("https://huggingface.co/tencent/Hy-MT2-1.8B-GGUF")),
         localized("本机离线、不要 Key、不花钱。第一次使用时下载翻译模型（约 1.1 GB）")},
        {TranslationProviderID::baidu, TranslationProviderInfo::nameMessage(TranslationProviderID::baidu).text(),
         QUrl(QStringLiteral("https://fanyi-api.baidu.com/manage/developer")),
         localized("国内，注册门槛最低，个人开发者认证后有免费额度")},
        {TranslationProviderID::customOpenAICompatible, TranslationProviderInfo::nameMessage(TranslationProviderID::customOpenAICompatible).text(), openAIKeys,
         localized("自己填 Base URL、Key 和 Model；Kimi、DeepSeek、SiliconFlow 等兼容 OpenAI 的服务都能用")},
        {TranslationProviderID::aliyun, TranslationProviderInfo::nameMessage(TranslationProviderID::aliyun).text(),
         QUrl(QStringLiteral("https://www.aliyun.com/product/ai/alimt")),
         localized("仅提供申请入口，暂未接入调用（签名算法复杂，评估后排除）")},
        {TranslationProviderID::tencent, TranslationProviderInfo::nameMessage(TranslationProviderID::tencent).text(),
         QUrl(QStringLiteral("https://cloud.tencent.com/product/tmt")),
         localized("仅提供申请入口，暂未接入调用（TC3-HMAC-SHA256 签名复杂，评估后排除）")},
        {TranslationProviderID::youdao, TranslationProviderInfo::nameMessage(TranslationProviderID::youdao).text(), QUrl(QStringLiteral("https://ai.youdao.com/")),
         localized("仅提供申请入口，暂未接入调用")},
    };
}

} // namespace

const QList<TranslationProviderInfo> &TranslationProviderInfo::all()
{
    static std::map<QString, QList<TranslationProviderInfo>> tables;
    return inLanguage(tables, makeTable);
}

const QList<TranslationProviderInfo> &TranslationProviderInfo::selectable()
{
    static std::map<QString, QList<TranslationProviderInfo>> tables;
    return inLanguage(tables, [] {
        QList<TranslationProviderInfo> withAdapters;
        for (const TranslationProviderInfo &row : all()) {
            // Rows are copied, so the filtered list does not depend on the full one. Of the nine
            // rows six remain, from OpenAI to the custom provider; the last three have no adapter.
            if (hasTranslationAdapter(row.id))
                withAdapters.append(row);
        }
        return withAdapters;
    });
}

// The three names passed as verbatim messages read the same in every language; the other six go
// through localizedMessage.
LocalizedMessage TranslationProviderInfo::nameMessage(TranslationProviderID provider)
{
    switch (provider) {
    case TranslationProviderID::openAI:
        return verbatimMessage(QStringLiteral("OpenAI"));
    case TranslationProviderID::gemini:
        return verbatimMessage(QStringLiteral("Google Gemini"));
    case TranslationProviderID::deepL:
        return verbatimMessage(QStringLiteral("DeepL"));
    case TranslationProviderID::hymt2:
        return localizedMessage("Hy-MT2 离线翻译");
    case TranslationProviderID::baidu:
        return localizedMessage("百度翻译开放平台");
    case TranslationProviderID::customOpenAICompatible:
        return localizedMessage("自定义 OpenAI 兼容接口");
    case TranslationProviderID::aliyun:
        return localizedMessage("阿里云机器翻译");
    case TranslationProviderID::tencent:
        return localizedMessage("腾讯云机器翻译");
    case TranslationProviderID::youdao:
        return localizedMessage("有道智云");
    }
    return verbatimMessage(rawValue(provider));
}

const TranslationProviderInfo &TranslationProviderInfo::info(TranslationProviderID provider)
{
    // The row belongs to the table of the language applied now. A reference kept across a change
    // of language still shows the old names, so ask again to get the new ones.
    const QList<TranslationProviderInfo> &table = all();
    for (const TranslationProviderInfo &row : table) {
        if (row.id == provider)
            return row;
    }
    // Unreachable: the table names every provider.
    return table.first();
}
