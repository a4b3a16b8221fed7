#include "translation/TranslationLanguage.h"

#include "services/Localization.h"
#include "translation/HyMT2Languages.h"
#include "translation/TranslationProviderInfo.h"

namespace {

TranslationLanguage row(const char *id, const QString &name, const char *deepl, const char *baidu)
{
    TranslationLanguage language;
    language.id = QString::fromLatin1(id);
    language.displayName = name;
    if (deepl)
        language.deeplCode = QString::fromLatin1(deepl);
    if (baidu)
        language.baiduCode = QString::fromLatin1(baidu);
    return language;
}

QString fixed(const char *name)
{
    return QString::fromUtf8(name);
}

} // namespace

const QList<TranslationLanguage> &TranslationLanguage::all()
{
    static const QList<TranslationLanguage> table{
        row("zh-Hans", localized("简体中文"), "ZH", "zh"),
        row("zh-Hant", localized("繁體中文"), nullptr, "cht"),
        row("en", fixed("English"), "EN-US", "en"),
        row("ja", localized("日本語"), "JA", "jp"),
        row("ko", fixed("한국어"), "KO", "kor"),
        row("fr", fixed("Français"), "FR", "fra"),
        row("de", fixed("Deutsch"), "DE", "de"),
        row("es", fixed("Español"), "ES", "spa"),
        row("pt", fixed("Português"), "PT-PT", "pt"),
        row("ru", fixed("Русский"), "RU", "ru"),
        row("it", fixed("Italiano"), "IT", "it"),
        row("ar", localized("阿拉伯语"), "AR", "ara"),
        row("bg", localized("保加利亚语"), "BG", "bul"),
        row("cs", localized("捷克语"), "CS", "cs"),
        row("da", localized("丹麦语"), "DA", "dan"),
        row("el", localized("希腊语"), "EL", "el"),
        row("et", localized("爱沙尼亚语"), "ET", "est"),
        row("fi", localized("芬兰语"), "FI", "fin"),
        row("hu", localized("匈牙利语"), "HU", "hu"),
        row("nl", localized("荷兰语"), "NL", "nl"),
        row("pl", localized("波兰语"), "PL", "pl"),
        row("ro", localized("罗马尼亚语"), "RO", "rom"),
        row("sl", localized("斯洛文尼亚语"), "SL", "slo"),
        row("sv", localized("瑞典语"), "SV", "swe"),
        row("th", localized("泰语"), "TH", "th"),
        row("vi", localized("越南语"), "VI", "vie"),
        row("wyw", localized("文言文"), nullptr, "wyw"),
        row("yue", localized("粤语"), nullptr, "yue"),
    };
    return table;
}

std::optional<TranslationLanguage> TranslationLanguage::find(const QString &name)
{
    for (const TranslationLanguage &language : all()) {
        if (language.displayName.compare(name, Qt::CaseInsensitive) == 0)
            return language;
    }
    return std::nullopt;
}

std::optional<QString> TranslationLanguage::unsupportedNote(TranslationProviderID provider) const
{
    bool supported = true;
    switch (provider) {
    case TranslationProviderID::deepL:
        supported = deeplCode.has_value();
        break;
    case TranslationProviderID::baidu:
        supported = baiduCode.has_value();
        break;
    case TranslationProviderID::hymt2:
        supported = hymt2LanguageCode(id).has_value();
        break;
    default:
        break;
    }
    if (supported)
        return std::nullopt;
    return localizedFormat("%1$@ 不支持", {TranslationProviderInfo::info(provider).displayName});
}

bool TranslationLanguage::isKorean(const QString &displayName)
{
    if (const std::optional<TranslationLanguage> language = find(displayName))
        return language->id == QLatin1String("ko");
    return displayName.contains(localized("韩")) || displayName.contains(localized("朝鲜"))
        || displayName.contains(QStringLiteral("한국")) || displayName.toLower().contains(QLatin1String("korean"));
}
