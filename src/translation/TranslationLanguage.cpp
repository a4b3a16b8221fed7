/*
 * Holds the table of target languages and answers questions about a language given by name. The
 * table is built once, on first use, so its localized display names stay in the interface language
 * of that moment. Lookups therefore go through find(), which also tries each row's source name and
 * its current localization. shownNameMessage() and isKorean() build on find(), while
 * unsupportedNote() works from a row's codes and id.
 */
#include "translation/TranslationLanguage.h"

#include "services/Localization.h"
#include "translation/HyMT2Languages.h"
#include "translation/TranslationProviderInfo.h"

namespace {

// A null code leaves the optional empty, which unsupportedNote() reads as not supported. A null
// source leaves sourceName empty, which marks a name that is never looked up again.
TranslationLanguage row(const char *id, const QString &name, const char *deepl, const char *baidu,
                        const char *source = nullptr)
{
    TranslationLanguage language;
    if (source)
        language.sourceName = QString::fromUtf8(source);
    language.id = QString::fromLatin1(id);
    language.displayName = name;
    if (deepl)
        language.deeplCode = QString::fromLatin1(deepl);
    if (baidu)
        language.baiduCode = QString::fromLatin1(baidu);
    return language;
}

// For names written in their own language: they bypass localization, and their rows pass no
// source.
QString fixed(const char *name)
{
    return QString::fromUtf8(name);
}

} // namespace

const QList<TranslationLanguage> &TranslationLanguage::all()
{
    // Localized rows give the same text twice: the first is translated now, the last is kept as
    // the key for later lookups, since the key cannot be recovered from a translated name. Row
    // order matters because find() returns the first match.
    static const QList<TranslationLanguage> table{
        row("zh-Hans", localized("简体中文"), "ZH", "zh", "简体中文"),
        row("zh-Hant", localized("繁體中文"), nullptr, "cht", "繁體中文"),
        row("en", fixed("English"), "EN-US", "en"),
        row("ja", localized("日本語"), "JA", "jp", "日本語"),
        row("ko", fixed("한국어"), "KO", "kor"),
        row("fr", fixed("Français"), "FR", "fra"),
        row("de", fixed("Deutsch"), "DE", "de"),
        row("es", fixed("Español"), "ES", "spa"),
        row("pt", fixed("Português"), "PT-PT", "pt"),
        row("ru", fixed("Русский"), "RU", "ru"),
        row("it", fixed("Italiano"), "IT", "it"),
        row("ar", localized("阿拉伯语"), "AR", "ara", "阿拉伯语"),
        row("bg", localized("保加利亚语"), "BG", "bul", "保加利亚语"),
        row("cs", localized("捷克语"), "CS", "cs", "捷克语"),
        row("da", localized("丹麦语"), "DA", "dan", "丹麦语"),
        row("el", localized("希腊语"), "EL", "el", "希腊语"),
        row("et", localized("爱沙尼亚语"), "ET", "est", "爱沙尼亚语"),
        row("fi", localized("芬兰语"), "FI", "fin", "芬兰语"),
        row("hu", localized("匈牙利语"), "HU", "hu", "匈牙利语"),
        row("nl", localized("荷兰语"), "NL", "nl", "荷兰语"),
        row("pl", localized("波兰语"), "PL", "pl", "波兰语"),
        row("ro", localized("罗马尼亚语"), "RO", "rom", "罗马尼亚语"),
        row("sl", localized("斯洛文尼亚语"), "SL", "slo", "斯洛文尼亚语"),
        row("sv", localized("瑞典语"), "SV", "swe", "瑞典语"),
        row("th", localized("泰语"), "TH", "th", "泰语"),
        row("vi", localized("越南语"), "VI", "vie", "越南语"),
        row("wyw", localized("文言文"), nullptr, "wyw", "文言文"),
        row("yue", localized("粤语"), nullptr, "yue", "粤语"),
    };
    return table;
}

// Matches the stored display name exactly, including letter case, unlike find(). A name that
// matches no row comes back unchanged, so text typed by the user is shown as typed.
QString TranslationLanguage::shownName(const QString &displayName)
{
    for (const TranslationLanguage &language : all())
        if (language.displayName == displayName)
            return language.sourceName.isEmpty() ? displayName : localized(language.sourceName);
    return displayName;
}

LocalizedMessage TranslationLanguage::shownNameMessage(const QString &displayName)
{
    // The name may have been written in any interface language since.
    if (const std::optional<TranslationLanguage> language = find(displayName); language && !language->sourceName.isEmpty())
        return localizedMessage(language->sourceName);
    return verbatimMessage(displayName);
}

std::optional<TranslationLanguage> TranslationLanguage::find(const QString &name)
{
    // Display names of the whole table are tried before any source name, so a direct match in a
    // later row wins over a localized match in an earlier one.
    for (const TranslationLanguage &language : all()) {
        if (language.displayName.compare(name, Qt::CaseInsensitive) == 0)
            return language;
    }
    // The table keeps the interface language it was made in; a name written
    // since, in the language now in force or in the table's source, is still
    // the same row.
    for (const TranslationLanguage &language : all()) {
        if (language.sourceName.isEmpty())
            continue;
        // If the table was built with "阿拉伯语" and localized() now returns "Arabic" for it, "arabic"
        // misses the first pass but finds the row here.
        if (language.sourceName.compare(name, Qt::CaseInsensitive) == 0
            || localized(language.sourceName).compare(name, Qt::CaseInsensitive) == 0)
            return language;
    }
    return std::nullopt;
}

// The "yue" row has no DeepL code, so DeepL gets a note, while its Baidu code makes Baidu return
// nothing.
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
    // Providers without a per-language code are taken to support every row.
    default:
        break;
    }
    if (supported)
        return std::nullopt;
    return localizedFormat("%1$@ 不支持", {TranslationProviderInfo::info(provider).displayName});
}

bool TranslationLanguage::isKorean(const QString &displayName)
{
    // A table match is final: the word search below runs only for names outside the table. "한국어"
    // is decided by its id, whereas "Korean (formal)" matches no row and is recognised by the
    // lowercase "korean" it contains.
    if (const std::optional<TranslationLanguage> language = find(displayName))
        return language->id == QLatin1String("ko");
    return displayName.contains(localized("韩")) || displayName.contains(localized("朝鲜"))
        || displayName.contains(QStringLiteral("한국")) || displayName.toLower().contains(QLatin1String("korean"));
}
