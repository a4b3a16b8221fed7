/*
 * Builds the notice shown after a subtitle file is read. The remark about the encoding comes
 * first, then the blocks that gave no cue, then the cues that end before they start; those that
 * apply are joined by "；", and with none there is no notice. The message form stays open to
 * translation, and the string form builds that same message and takes its text at once.
 */
#include "subtitles/text/SubtitleFileText.h"

#include "services/Localization.h"
#include "services/ListText.h"

namespace {

// Beyond this many cues the list says "…" rather than fill the bar.
constexpr qsizetype kListedCues = 8;

std::optional<LocalizedMessage> encodingNotice(const SubtitleFileText &file, const QStringList &cueTexts)
{
    // A legacy charset settles the matter: replaced sequences are not looked at once this is set.
    if (file.legacyEncoding)
        return localizedMessageFormat("这个文件不是 UTF-8，已按 %1$@ 编码读取", {verbatimMessage(*file.legacyEncoding)});
    if (file.replacedSequences <= 0)
        return std::nullopt;
    // A cue that shows U+FFFD got it from the replacement: a file has no
    // reason to hold that character itself.
    QStringList numbers;
    // Counts every cue hit, while `numbers` stops at kListedCues, so the two together tell whether
    // the list was cut short.
    qsizetype affected = 0;
    for (qsizetype index = 0; index < cueTexts.size(); ++index) {
        if (!cueTexts.at(index).contains(QChar::ReplacementCharacter))
            continue;
        // Users count cues from 1, so index 0 is listed as 1.
        if (++affected <= kListedCues)
            numbers << QString::number(index + 1);
    }
    // Bytes were replaced, yet no cue shows it, as when they stood in a block that gave none;
    // there is no number to name.
    if (affected == 0)
        return localizedMessage("文件里有无法识别的字节，已换成 �");
    LocalizedMessage list = listMessage(numbers);
    // With nine cues hit, the list holds eight numbers and then "…".
    if (affected > kListedCues)
        list = localizedMessageFormat("%1$@%2$@", {list, verbatimMessage(QStringLiteral("…"))});
    return affected == 1 ? localizedMessageFormat("第 %1$@ 条字幕里有无法识别的字节，已换成 �", {list})
                         : localizedMessageFormat("第 %1$@ 条字幕里有无法识别的字节，都已换成 �", {list});
}

} // namespace

std::optional<LocalizedMessage> SubtitleFileText::noticeMessage(const QStringList &cueTexts,
                                                                qsizetype skippedBlocks,
                                                                qsizetype endsBeforeStart) const
{
    std::optional<LocalizedMessage> notice = encodingNotice(*this, cueTexts);
    if (skippedBlocks > 0) {
        const LocalizedMessage skipped = localizedMessageFormat("文件里有 %1$@ 段内容读不成字幕，没有导入",
                                                                {verbatimMessage(QString::number(skippedBlocks))});
        // The first remark to apply stands alone; a later one is put behind what is already there.
        notice = notice ? localizedMessageFormat("%1$@；%2$@", {*notice, skipped}) : skipped;
    }
    if (endsBeforeStart > 0) {
        const LocalizedMessage reversed = SubtitleFileText::endsBeforeStartNotice(endsBeforeStart);
        notice = notice ? localizedMessageFormat("%1$@；%2$@", {*notice, reversed}) : reversed;
    }
    return notice;
}

LocalizedMessage SubtitleFileText::endsBeforeStartNotice(qsizetype count)
{
    return localizedMessageFormat("有 %1$@ 条字幕的结束时间早于开始时间，导出和生成视频时会略去，改好时间即可",
                                  {verbatimMessage(QString::number(count))});
}

std::optional<QString> SubtitleFileText::notice(const QStringList &cueTexts, qsizetype skippedBlocks,
                                                qsizetype endsBeforeStart) const
{
    const std::optional<LocalizedMessage> message = noticeMessage(cueTexts, skippedBlocks, endsBeforeStart);
    return message ? std::optional<QString>(message->text()) : std::nullopt;
}
