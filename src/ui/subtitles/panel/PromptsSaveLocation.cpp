/*
 * Asks the prompts for a save URL and returns its path, or nothing when cancelled or not a local
 * file.
 */
#include "ui/subtitles/panel/PromptsSaveLocation.h"

#include "services/Prompts.h"

std::optional<QString> PromptsSaveLocation::chooseSaveLocation(const SaveLocationRequest &request)
{
    const std::optional<QUrl> chosen = prompts_.saveFile(request.message, request.suggestedName, startFolder_);
    if (!chosen || !chosen->isLocalFile())
        return std::nullopt;
    return chosen->toLocalFile();
}
