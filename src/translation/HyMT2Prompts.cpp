/*
 * Writes the Chinese instructions for translating one text or a joined batch, and decides whether
 * a batch reply can be split back onto its sources. Both prompts have the same frame: user marker,
 * instruction with the target's name, text, assistant marker. A code without a name yields no
 * prompt. The batch prompt asks for the separator that acceptBatchReply later splits on, so the
 * two must change together.
 */
#include "translation/HyMT2Prompts.h"

#include "subtitles/text/TextUnits.h"
#include "translation/SubtitleGrouping.h"

namespace {

// The bars and the low lines in these markers are not the ASCII characters; typing them anew from
// the keyboard would make a different marker.
const QString turnStart = QStringLiteral("<｜hy_begin▁of▁sentence｜><｜hy_User｜>");
const QString assistantTurn = QStringLiteral("<｜hy_Assistant｜>");
const QString keepToTranslation = QStringLiteral("注意只需要输出翻译后的结果，不要额外解释：\n\n");

// A source this long must not come back as one or two characters.
constexpr qsizetype longSourceCharacters = 8;
// Counted in characters of the trimmed part: an 8-character source needs at least 3 back, a
// 7-character one may come back as a single character.
constexpr qsizetype shortestPartForLongSource = 3;

} // namespace

namespace HyMT2Prompts {

// Covers the codes hymt2LanguageCode can return, and also "zh" and "tr", which it does not.
const QList<std::pair<QString, QString>> &targetNames()
{
    static const QList<std::pair<QString, QString>> names{
        {QStringLiteral("zh"), QStringLiteral("简体中文")},    {QStringLiteral("zh-CN"), QStringLiteral("简体中文")},
        {QStringLiteral("zh-TW"), QStringLiteral("繁体中文")}, {QStringLiteral("en"), QStringLiteral("英语")},
        {QStringLiteral("ja"), QStringLiteral("日语")},        {QStringLiteral("ko"), QStringLiteral("韩语")},
        {QStringLiteral("es"), QStringLiteral("西班牙语")},    {QStringLiteral("fr"), QStringLiteral("法语")},
        {QStringLiteral("de"), QStringLiteral("德语")},        {QStringLiteral("ru"), QStringLiteral("俄语")},
        {QStringLiteral("it"), QStringLiteral("意大利语")},    {QStringLiteral("th"), QStringLiteral("泰语")},
        {QStringLiteral("sv"), QStringLiteral("瑞典语")},      {QStringLiteral("pt"), QStringLiteral("葡萄牙语")},
        {QStringLiteral("vi"), QStringLiteral("越南语")},      {QStringLiteral("ar"), QStringLiteral("阿拉伯语")},
        {QStringLiteral("tr"), QStringLiteral("土耳其语")},    {QStringLiteral("pl"), QStringLiteral("波兰语")},
        {QStringLiteral("nl"), QStringLiteral("荷兰语")},
    };
    return names;
}

std::optional<QString> targetName(const QString &code)
{
    for (const auto &[known, name] : targetNames()) {
        if (known == code)
            return name;
    }
    return std::nullopt;
}

std::optional<QString> singlePrompt(const QString &text, const QString &code)
{
    const std::optional<QString> name = targetName(code);
    if (!name)
        return std::nullopt;
    return turnStart + QStringLiteral("将以下文本翻译为") + *name + QStringLiteral("，") + keepToTranslation + text +
           assistantTurn;
}

std::optional<QString> batchPrompt(const QString &joined, const QString &code, int count)
{
    const std::optional<QString> name = targetName(code);
    if (!name)
        return std::nullopt;
    const QString separator = QString::fromUtf16(batchSeparator);
    const QString n = QString::number(count);
    // The instruction states the count three times and the separator twice. The count has to be
    // the number of texts in `joined`, because a reply with another number of parts is refused.
    return turnStart + QStringLiteral("将以下文本翻译为") + *name + QStringLiteral("，文本用 ") + separator +
           QStringLiteral(" 分成了 ") + n + QStringLiteral(" 段，") + QStringLiteral("请逐段翻译并用 ") + separator +
           QStringLiteral(" 把 ") + n + QStringLiteral(" 段译文连起来，段数必须是 ") + n + QStringLiteral("，") +
           keepToTranslation + joined + assistantTurn;
}

// All or nothing: one bad part refuses the whole reply, so the caller never gets a partly usable
// list.
std::optional<QStringList> acceptBatchReply(const QString &reply, const QStringList &sources)
{
    // Splits on the bare separator and leaves spaces to the trimming below. A separator at the end
    // counts too: "A ||| B |||" makes three pieces and is refused for two sources.
    const QStringList pieces = reply.split(QString::fromUtf16(batchSeparator));
    if (pieces.size() != sources.size())
        return std::nullopt;
    QStringList parts;
    parts.reserve(pieces.size());
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString part = TextUnits::trimmed(pieces.at(i)).toString();
        if (part.isEmpty() || !SubtitleGrouping::hasLetterContent(part))
            return std::nullopt;
        // The source is trimmed before counting, so that padding cannot make a short text count as
        // long.
        if (TextUnits::characterCount(TextUnits::trimmed(sources.at(i))) >= longSourceCharacters &&
            TextUnits::characterCount(part) < shortestPartForLongSource)
            return std::nullopt;
        parts.append(part);
    }
    return parts;
}

} // namespace HyMT2Prompts
