#include "subtitles/SubtitleFileText.h"

#include "services/Localization.h"

namespace {

// Beyond this many cues the list says "…" rather than fill the bar.
constexpr qsizetype kListedCues = 8;

} // namespace

std::optional<QString> SubtitleFileText::notice(const QStringList &cueTexts) const
{
    if (legacyEncoding)
        return localizedFormat("这个文件不是 UTF-8，已按 %1$@ 编码读取", {*legacyEncoding});
    if (replacedSequences <= 0)
        return std::nullopt;
    // A cue that shows U+FFFD got it from the replacement: a file has no
    // reason to hold that character itself.
    QStringList numbers;
    qsizetype affected = 0;
    for (qsizetype index = 0; index < cueTexts.size(); ++index) {
        if (!cueTexts.at(index).contains(QChar::ReplacementCharacter))
            continue;
        if (++affected <= kListedCues)
            numbers << QString::number(index + 1);
    }
    if (affected == 0)
        return localized("文件里有无法识别的字节，已换成 �");
    QString list = numbers.join(localized("、"));
    if (affected > kListedCues)
        list += QStringLiteral("…");
    return affected == 1 ? localizedFormat("第 %1$@ 条字幕里有无法识别的字节，已换成 �", {list})
                         : localizedFormat("第 %1$@ 条字幕里有无法识别的字节，都已换成 �", {list});
}
