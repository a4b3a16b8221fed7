// The outputs' guard before a run: every pending item has a place for its
// subtitle, and the output folder exists or is chosen.

#include "batch/common/BatchFolderChoice.h"
#include "batch/common/BatchSourcePins.h"
#include "batch/outputs/BatchOutputNaming.h"
#include "batch/outputs/BatchOutputs.h"

#include "services/Localization.h"

#include <QDir>

bool BatchOutputs::everyPendingItemHasASubtitlePlace() const
{
    for (const BatchSubtitleItem &selected : list_.selectedItems()) {
        // No probe goes into a folder swapped since it was listed.
        if (selected.stage.kind == BatchSubtitleStage::Kind::pendingSRT && !BatchSourcePins::replacement(selected)
            && !chosenFolderReplacement(selected) && !originalSubtitleDestination(selected))
            return false;
    }
    return true;
}

void BatchOutputs::ensureOutputFolder()
{
    if (list_.isBusy())
        return;
    if (isOutputLocationWritable() && (list_.selectedItems().isEmpty() || everyPendingItemHasASubtitlePlace()))
        return;
    if (!alerts_)
        return;
    if (alerts_->askWarning(localized("产物没地方放，先指定一个输出目录"), BatchItemMessages::noPlaceExplanation().text(),
                            localized("选择输出目录…"), localized("暂不")))
        chooseOutputFolder();
}

void BatchOutputs::chooseOutputFolder()
{
    if (!openPanel_)
        return;
    const std::optional<QUrl> folder = BatchFolderChoice::ask(*openPanel_, localized("选择批量字幕的产物输出位置"));
    if (!folder)
        return;
    const QString chosen = QDir::cleanPath(folder->toLocalFile());
    setCustomOutputFolderURL(QUrl::fromLocalFile(BatchOutputNaming::outputFolderPath(chosen)));
    // Chosen again: the folder there now is the user's choice.
    pinChosenFolder();
    if (list_.style().outputLocation == BatchOutputLocation::sourceFolder) {
        BatchSubtitleStyle changed = list_.style();
        changed.outputLocation = BatchOutputLocation::subfolder;
        list_.setStyle(changed);
    }
    refreshOutputFolderURL();
    Q_EMIT outputFolderChosen();
}
