/*
 * Collects the statistics rows of the ticked items, saves them as CSV at a place the chooser
 * supplies, and leaves the resulting message in the tab state.
 */
#include "ui/batch/list/BatchStatsExport.h"

#include "batch/estimation/BatchRunEstimation.h"
#include "batch/list/BatchSubtitleManager.h"
#include "services/Localization.h"
#include "subtitles/document/SubtitleStatsCSV.h"
#include "ui/batch/tabkit/BatchListRules.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "services/Prompts.h"

BatchStatsSaveLocation::BatchStatsSaveLocation(std::shared_ptr<Prompts> prompts) : prompts_(std::move(prompts)) {}

std::optional<QString> BatchStatsSaveLocation::chooseSaveLocation(const SaveLocationRequest &request)
{
    // Without prompts nobody can be asked, and the answer is the same as for a cancelled dialog.
    if (!prompts_)
        return std::nullopt;
    const std::optional<QUrl> chosen = prompts_->saveFile(request.message, request.suggestedName, std::nullopt);
    if (!chosen)
        return std::nullopt;
    return chosen->toLocalFile();
}

void exportSubtitleStats(const BatchSubtitleManager &manager, const BatchRunEstimation &estimation, BatchTabState &state,
                         SaveLocationChoosing &chooser)
{
    const QList<SubtitleStatsRow> rows = estimation.subtitleStatsRows();
    // Stops before the chooser is used, so no dialog opens when there is nothing to write.
    if (rows.isEmpty()) {
        state.setStatsExportMessage(localizedMessage("还没有勾选任何条目，没有可统计的内容"));
        return;
    }
    // Setting the result in every case replaces a message left by an earlier export.
    state.setStatsExportMessage(SubtitleStatsCSV::save(rows, BatchListRules::statsFileName(manager), chooser));
}
