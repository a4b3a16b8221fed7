/*
 * Records a quota stop before pausing, and forwards Markdown escaping to a free function.
 */
#include "batch/BatchRunControl.h"
#include "services/Localization.h"
#include "services/MarkdownText.h"

QString BatchRunControl::escapedMarkdown(const QString &text)
{
    // Without the leading :: this method would call itself.
    return ::escapedMarkdown(text);
}

void BatchRunControl::pauseForTranslationQuota(const QString &itemName, const LocalizedMessage &reason)
{
    record_.noteTranslationQuota(itemName, reason);
    setPaused(true);
}
