// The readiness of the selection: the counts of what it still needs, and
// why a run cannot start yet.

#include "batch/readiness/BatchReadiness.h"

#include "services/Localization.h"

namespace {

using Kind = BatchSubtitleStage::Kind;

} // namespace

// Answers what the selection still needs by asking the list's stage tally, and turns those counts
// and the recognition state into the one text that explains a blocked start. startBlockReason
// tests from the general to the particular, and the first obstacle found is the one shown.
int BatchReadiness::missingSubtitleCount() const
{
    return list_.stageTally().count({Kind::pendingSRT});
}

int BatchReadiness::selectedMissingSubtitleCount() const
{
    return list_.stageTally().selectedCount({Kind::pendingSRT});
}

// Done and failed items are left out, so a selection of only those gives 0.
int BatchReadiness::selectedActionableCount() const
{
    return list_.stageTally().selectedCount({Kind::pendingSRT, Kind::srtReady, Kind::translated});
}

int BatchReadiness::selectedUnpreparedCount() const
{
    return list_.stageTally().selectedCount({Kind::pendingSRT, Kind::srtReady});
}

int BatchReadiness::selectedBurnableCount() const
{
    return list_.stageTally().selectedCount({Kind::translated, Kind::done});
}

int BatchReadiness::selectedDoneCount() const
{
    return list_.stageTally().selectedCount({Kind::done});
}

// Walks the items, as the ids may differ from the selection and a failed item must be looked up
// singly.
bool BatchReadiness::needsRecognition(const QSet<QString> &ids) const
{
    for (const BatchSubtitleItem &item : list_.items()) {
        if (!ids.contains(item.relativePath))
            continue;
        if (item.stage.kind == Kind::pendingSRT)
            return true;
        if (item.stage.isFailed() && !list_.hasOriginalSubtitle(item.relativePath))
            return true;
    }
    return false;
}

std::optional<QString> BatchReadiness::startBlockReason() const
{
    if (list_.isBusy())
        return std::nullopt;
    if (list_.selectedIDs().isEmpty())
        return localized("先在上面的列表里勾选要处理的视频");
    if (selectedActionableCount() == 0) {
        // Translated items are actionable, so here the burnable count can only come from done
        // ones: two done videos give 0 and 2, two failed ones 0 and 0.
        if (selectedBurnableCount() > 0)
            return localized("选中的视频都已完成，没有可处理的条目。改了目标语言或翻译服务的话，用下面的「强制重新处理」推翻这个判定");
        return localized("选中的视频都已完成或处于失败状态，没有可处理的条目");
    }
    const int missing = selectedMissingSubtitleCount();
    // Recognition matters only to items without a subtitle; with none selected, an unknown or
    // failed capability does not block.
    if (missing == 0)
        return std::nullopt;
    const bool sibling = usesSiblingBackend();
    const std::optional<SiblingCapabilityOutcome> &capability = whisperCapability();
    if (!capability) {
        if (sibling)
            return localizedFormat("正在检测 TesselWhisper 是否可用…（选中的 %1$@ 个视频缺字幕，需要它来识别）",
                                   {QString::number(missing)});
        return localized("正在检查识别模型…");
    }
    if (const auto message = capabilityMessage(*capability))
        return localizedFormat("选中的视频里有 %1$@ 个缺字幕，但%2$@", {QString::number(missing), *message});
    if (isChosenModelReady())
        return std::nullopt;
    if (sibling)
        return localized("选的识别模型还没下载。请先在 TesselWhisper 的「模型管理」里下载，或换一个已下载的模型");
    return localized("选的识别模型这台电脑用不了，请换一个");
}
