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
    record_.noteTranslationQuota(itemName, reason);
    setPaused(true);
}
