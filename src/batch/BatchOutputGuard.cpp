/*
 * Makes sure a batch has somewhere to put its results, and asks the user for a folder when it has
 * not. ensureOutputFolder tests the current location and offers the chooser; a choice updates the
 * output folder and the style, then the stages, and last lifts failures caused by the missing
 * place.
 */
#include "batch/BatchOutputNaming.h"
#include "batch/BatchSubtitleManager.h"

#include "services/Localization.h"

#include <QDir>

namespace {

// Only items still waiting for a subtitle are tested; with none of them the answer is true.
bool everyPendingItemHasASubtitlePlace(const BatchSubtitleManager &manager)
{
    for (const BatchSubtitleItem &selected : manager.selectedItems()) {
        if (selected.stage.kind == BatchSubtitleStage::Kind::pendingSRT
            && !manager.originalSubtitleDestination(selected))
            return false;
    }
    return true;
}

} // namespace

void BatchSubtitleManager::ensureOutputFolder()
{
    if (isBusy())
        return;
    if (isOutputLocationWritable() && (selectedItems().isEmpty() || everyPendingItemHasASubtitlePlace(*this)))
        return;
    if (!alerts_)
        return;
    if (alerts_->askWarning(localized("产物没地方放，先指定一个输出目录"), BatchItemMessages::noPlaceExplanation().text(),
                            localized("选择输出目录…"), localized("暂不")))
        chooseOutputFolder();
}

void BatchSubtitleManager::chooseOutputFolder()
{
    if (!openPanel_)
        return;
    OpenPanelRequest request;
    request.canChooseDirectories = true;
    request.canChooseFiles = false;
    request.allowsMultipleSelection = false;
    request.prompt = localized("选择");
    request.message = localized("选择批量字幕的产物输出位置");
    const std::optional<OpenPanelResult> result = openPanel_->runModal(request);
    if (!result || result->urls.isEmpty())
        return;
    const QString chosen = QDir::cleanPath(result->urls.first().toLocalFile());
    setCustomOutputFolderURL(QUrl::fromLocalFile(BatchOutputNaming::outputFolderPath(chosen)));
    // The source-folder style ignores a chosen folder, so it is switched to the subfolder style
    // for the choice to take effect.
    if (style_.outputLocation == BatchOutputLocation::sourceFolder) {
        BatchSubtitleStyle changed = style_;
        changed.outputLocation = BatchOutputLocation::subfolder;
        setStyle(changed);
    }
    // The output folder must be current first, since the writability test in
    // clearOutputPlaceFailures reads it.
    refreshOutputFolderURL();
    refreshStagesFromDisk();
    clearOutputPlaceFailures();
}

void BatchSubtitleManager::clearOutputPlaceFailures()
{
    if (isBusy() || !isOutputLocationWritable() || !everyPendingItemHasASubtitlePlace(*this))
        return;
    const QString explanation = BatchItemMessages::noPlaceExplanation().text();
    // Failures are recognised by their text containing the same explanation, so items that failed
    // for other reasons keep their stage.
    updateItems(
        [&explanation](const BatchSubtitleItem &listed) {
            return listed.stage.isFailed() && listed.stage.message.text().contains(explanation);
        },
        [this](BatchSubtitleItem &changed) {
            changed.stage = stageFromDisk(changed, hasOriginalSubtitle(changed.relativePath));
        });
}
