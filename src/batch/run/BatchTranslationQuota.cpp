// The run control's pause when a translation service refuses for quota or
// rate limit: the note that says why, and what the user can do next.

#include "batch/run/BatchRunControl.h"
#include "services/Localization.h"
#include "services/MarkdownText.h"

QString BatchRunControl::escapedMarkdown(const QString &text)
{
    return ::escapedMarkdown(text);
}

void BatchRunControl::pauseForTranslationQuota(const QString &itemName, const LocalizedMessage &reason)
{
    BatchContainerNote note;
    note.badge = localizedMessage("翻译额度/限流，已自动暂停");
    note.detail = localizedMessageFormat(
        "「%1$@」翻译时撞上：%2$@。\n\n**已经翻好的都保留着，剩下的没有被判失败**——处理完（充值 / 换 Key / "
        "等限流窗口过去）点「继续」，会从这一条重新翻，已经翻好的一份钱都不会再花。不想等就点「停止」，"
        "下次进来靠磁盘上的产物接着跑。",
        {verbatimMessage(escapedMarkdown(itemName)), markdownEscaped(reason)});
    setQuotaNote(note);
    setPaused(true);
}
