/*
 * Judges an export from the counts gathered while its texts were made: refusal() decides whether
 * it is made at all, shortfall() words what it lacks. Both only read the value, so the counts must
 * be filled in first.
 */
#include "subtitles/document/SubtitleExportCues.h"

#include "services/Localization.h"

std::optional<LocalizedMessage> SubtitleExportCues::refusal(SubtitleExportKind kind) const
{
    // One translated cue is enough to let the export through, and an empty list is not refused
    // here.
    if (cues.isEmpty() || translated > 0 || !asksForTranslation())
        return std::nullopt;
    if (kind == SubtitleExportKind::video && mode != BilingualDisplayMode::translatedOnly)
        return std::nullopt;
    return localizedMessage("这份字幕还没有译文，无法导出译文。请先翻译，或改为导出原文。");
}

std::optional<LocalizedMessage> SubtitleExportCues::shortfall() const
{
    QList<LocalizedMessage> parts;
    if (withOriginalText > 0)
        parts << localizedMessageFormat("%1$@ 条字幕没有译文，按原文导出",
                                        {verbatimMessage(QString::number(withOriginalText))});
    if (leftOut > 0)
        parts << localizedMessageFormat("%1$@ 条字幕没有文字，已略过", {verbatimMessage(QString::number(leftOut))});
    if (endsBeforeStart > 0)
        parts << localizedMessageFormat("有 %1$@ 条字幕的结束时间早于开始时间，已略去",
                                        {verbatimMessage(QString::number(endsBeforeStart))});
    if (parts.isEmpty())
        return std::nullopt;
    LocalizedMessage joined = parts.first();
    // Joins from the left, so three parts nest as ((a；b)；c).
    for (qsizetype i = 1; i < parts.size(); ++i)
        joined = localizedMessageFormat("%1$@；%2$@", {joined, parts[i]});
    return joined;
}
