/*
 * Fills an open-panel request limited to a single existing directory, runs it modally on the
 * caller's panel and hands back the first URL chosen.
 */
#include "batch/common/BatchFolderChoice.h"

#include "services/ImportDialogs.h"
#include "services/Localization.h"

namespace BatchFolderChoice {

std::optional<QUrl> ask(OpenPanelPresenting &panel, const QString &message)
{
    OpenPanelRequest request;
    request.canChooseDirectories = true;
    request.canChooseFiles = false;
    request.allowsMultipleSelection = false;
    request.prompt = localized("选择");
    request.message = message;
    const std::optional<OpenPanelResult> result = panel.runModal(request);
    // Cancelling gives no result at all; the emptiness test keeps first() from being called on an
    // empty list.
    if (!result || result->urls.isEmpty())
        return std::nullopt;
    return result->urls.first();
}

} // namespace BatchFolderChoice
