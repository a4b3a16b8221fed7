/*
 * Holds the fixed table from language-table ids to Hy-MT2 codes and looks an id up in it.
 */
#include "translation/HyMT2Languages.h"

const QList<std::pair<QString, QString>> &hymt2LanguageMap()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A list, unlike a hash, keeps the order of the entries.
    static const QList<std::pair<QString, QString>> map{
        {QStringLiteral("zh-Hans"), QStringLiteral("zh-CN")}, {QStringLiteral("zh-Hant"), QStringLiteral("zh-TW")},
        {QStringLiteral("en"), QStringLiteral("en")},         {QStringLiteral("ja"), QStringLiteral("ja")},
        {QStringLiteral("ko"), QStringLiteral("ko")},         {QStringLiteral("es"), QStringLiteral("es")},
        {QStringLiteral("fr"), QStringLiteral("fr")},         {QStringLiteral("de"), QStringLiteral("de")},
        {QStringLiteral("ru"), QStringLiteral("ru")},         {QStringLiteral("it"), QStringLiteral("it")},
        {QStringLiteral("th"), QStringLiteral("th")},         {QStringLiteral("sv"), QStringLiteral("sv")},
        {QStringLiteral("pt"), QStringLiteral("pt")},         {QStringLiteral("vi"), QStringLiteral("vi")},
        {QStringLiteral("ar"), QStringLiteral("ar")},         {QStringLiteral("pl"), QStringLiteral("pl")},
        {QStringLiteral("nl"), QStringLiteral("nl")},
    };
    return map;
}

// The comparison is case-sensitive and has no fallback: "zh-Hans" gives "zh-CN", while "zh-hans"
// and "zh" give none.
std::optional<QString> hymt2LanguageCode(const QString &languageID)
{
    for (const auto &[id, code] : hymt2LanguageMap()) {
        if (id == languageID)
            return code;
    }
    return std::nullopt;
}
