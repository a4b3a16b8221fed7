/*
 * Answers what the remux part of the panel asks: whether the streams fit the chosen container, how
 * to word that, and which option sections to show. For a single file the answers come from the
 * focused item's plan; for a batch the plans of all files are counted. The methods only read the
 * model's state, so the rows follow the current container, mode and trim switch each time they are
 * asked for.
 */
#include "convert/ConvertSettingsModel.h"

#include "services/FileExtension.h"
#include "services/Localization.h"
#include "convert/ConvertSettingsModelSections.h"
#include "transcode/engine/StreamingOptimization.h"

using namespace convertsettings;

// The remux section: the target container, the verdicts on copying the
// streams as they are, and which remux options show.
QString ConvertSettingsModel::sourceExtension() const
{
    // The extension recorded in the metadata wins; the one in the path is the fallback while there
    // is no metadata or it names none.
    if (item_.metadata && item_.metadata->sourceFileExtension)
        return *item_.metadata->sourceFileExtension;
    return lowerExtension(item_.url.path());
}

ConvertRemuxPlan ConvertSettingsModel::focusedRemuxPlan() const
{
    return remuxPlan(item_);
}

std::optional<QString> ConvertSettingsModel::remuxBlockedReason() const
{
    // The reason is read only from an incompatible plan, so an empty result means the copy can go
    // ahead.
    const ConvertRemuxPlan plan = focusedRemuxPlan();
    if (plan.capability.isCompatible())
        return std::nullopt;
    return plan.capability.reason.text();
}

QString ConvertSettingsModel::containerTitle(const QString &container) const
{
    // The match is exact, letter case included. Upper case is for display only, so compare the raw
    // value and not the title.
    if (container == sourceExtension())
        return localizedFormat("%1$@（与源相同）", {container.toUpper()});
    return container.toUpper();
}

QList<ConvertStatus> ConvertSettingsModel::remuxSummary() const
{
    const QString upper = container_.toUpper();
    // For one file the order decides: an incompatible container hides the other verdicts, and the
    // note on a pointless copy comes before the success row.
    if (!isBatch()) {
        if (const std::optional<QString> reason = remuxBlockedReason())
            return {{triangle, &ThemePalette::warning, *reason, std::nullopt}};
        // A trimmed copy is a different file, whatever the container.
        if (focusedRemuxPlan().isRedundantSameContainerCopy && !trimEnabled_)
            return {{info, &ThemePalette::warning,
                     localized("与源封装相同且所有轨都保留，输出内容跟源文件一致；换成其它封装才有实际作用"),
                     std::nullopt}};
        return {{checkmark, &ThemePalette::success, localizedFormat("当前视频流与 %1$@ 兼容，可直通", {upper}),
                 std::nullopt}};
    }
    int compatible = 0;
    int redundant = 0;
    const auto plans = remuxPlans();
    for (const auto &pair : plans) {
        // Incompatible files leave the loop before the redundancy count, so the redundant number
        // is always a part of the compatible one.
        if (!pair.second.capability.isCompatible())
            continue;
        ++compatible;
        redundant += pair.second.isRedundantSameContainerCopy ? 1 : 0;
    }
    // With 5 plans, 3 compatible and 1 of those redundant, the first row says 3 and 2 and the
    // second says 1.
    const int incompatible = int(plans.size()) - compatible;
    QList<ConvertStatus> rows;
    if (incompatible == 0)
        rows.append({checkmark, &ThemePalette::success,
                     localizedFormat("%1$@ 个文件都与 %2$@ 兼容，可直通", {QString::number(compatible), upper}),
                     std::nullopt});
    else
        rows.append({triangle, &ThemePalette::warning,
                     localizedFormat("%1$@ 个可直通 · %2$@ 个与 %3$@ 不兼容，入队时跳过（列表里已标注）",
                                     {QString::number(compatible), QString::number(incompatible), upper}),
                     std::nullopt});
    // The trim switch plays no part here, because effectiveTrimRange gives no range for a batch.
    if (redundant > 0)
        rows.append({info, &ThemePalette::warning,
                     localizedFormat("其中 %1$@ 个与源封装相同且所有轨都保留，输出内容跟源文件一致",
                                     {QString::number(redundant)}),
                     std::nullopt});
    return rows;
}

QList<ConvertAudioPolicyChoice> ConvertSettingsModel::audioPolicyChoices() const
{
    // The list is built anew on each call, so dropping the custom policy for a batch does not take
    // it away from a single file later.
    QList<ConvertAudioPolicyChoice> choices = ConvertOptions::allCases<ConvertAudioPolicyChoice>();
    if (isBatch())
        choices.removeAll(ConvertAudioPolicyChoice::custom);
    return choices;
}

QList<AudioTrackInfo> ConvertSettingsModel::focusedAudioTracks() const
{
    return item_.metadata ? item_.metadata->audioTracks : QList<AudioTrackInfo>{};
}

bool ConvertSettingsModel::showsTrimSection() const
{
    // durationOf gives 0 for a missing or non-finite length, so the section stays hidden until
    // there is a length to check the end time against.
    return !isBatch() && item_.metadata && durationOf(item_) > 0;
}

bool ConvertSettingsModel::showsStreamingSection() const
{
    if (mode_ == ConvertProcessingMode::audioOnly)
        return false;
    // Remux and re-encode keep separate container choices, so the one belonging to the current
    // mode has to be tested. It is lowered first because the lookup is by exact text.
    const QString &container = mode_ == ConvertProcessingMode::remux ? container_ : reencodeContainer_;
    return streamingOptimizableExtensions().contains(container.toLower());
}

bool ConvertSettingsModel::showsAudioTrackSection() const
{
    // A batch shows the section regardless of the focused file, whose tracks say nothing about the
    // others.
    return isBatch() || !focusedAudioTracks().isEmpty();
}
