#include "subtitles/SubtitleFileText.h"

#include "services/Localization.h"
#include "services/ListText.h"

namespace {

// Beyond this many cues the list says "…" rather than fill the bar.
constexpr qsizetype kListedCues = 8;

std::optional<QString> encodingNotice(const SubtitleFileText &file, const QStringList &cueTexts)
{
    if (file.legacyEncoding)
        return localizedFormat("这个文件不是 UTF-8，已按 %1$@ 编码读取", {*file.legacyEncoding});
    if (file.replacedSequences <= 0)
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
    QString list = listText(numbers);
    if (affected > kListedCues)
        list += QStringLiteral("…");
    return affected == 1 ? localizedFormat("第 %1$@ 条字幕里有无法识别的字节，已换成 �", {list})
                         : localizedFormat("第 %1$@ 条字幕里有无法识别的字节，都已换成 �", {list});
}

} // namespace

std::optional<QString> SubtitleFileText::notice(const QStringList &cueTexts, qsizetype skippedBlocks) const
{
    QStringList notes;
    if (std::optional<QString> encoding = encodingNotice(*this, cueTexts))
        notes << *encoding;
    if (skippedBlocks > 0)
        notes << localizedFormat("文件里有 %1$@ 段内容读不成字幕，没有导入", {QString::number(skippedBlocks)});
    if (notes.isEmpty())
        return std::nullopt;
    return notes.join(localized("；"));
}
