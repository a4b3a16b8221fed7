/*
 * Turns the re-encode plans into what the convert panel says about them: an estimate for the
 * focused file, verdict rows for a batch, and the help and notes beside the target settings. The
 * estimates come from the plans and are not worked out again here. The batch path gathers the
 * plans of all files, lets ConvertReencodeBatchSummary reduce them to counts and totals, and words
 * the result as rows. Nothing here changes the model.
 */
#include "convert/ConvertSettingsModel.h"

#include "media/MediaDisplayText.h"
#include "services/Localization.h"
#include "convert/ConvertSettingsModelSections.h"

using namespace convertsettings;

// The re-encode section: the size estimate and the batch summary.
CompressionEstimator::Estimate ConvertSettingsModel::reencodeEstimate() const
{
    return reencodePlan(item_).estimate;
}

QList<ConvertStatus> ConvertSettingsModel::reencodeBatchSummary() const
{
    // Only the plan half of each pair is needed, since the summary deals in counts and totals.
    QList<ConvertReencodePlan> plans;
    for (const auto &pair : reencodePlans())
        plans << pair.second;
    const ConvertReencodeBatchSummary summary = ConvertReencodeBatchSummary::make(plans);
    QList<ConvertStatus> rows;
    // Exactly one of the three verdicts is added, and it stays the first row. With 5 files of
    // which 2 are skipped, the last branch reports 3 convertible and 2 skipped; the "all" wording
    // needs a skipped count of zero.
    if (summary.convertibleCount == 0)
        rows.append({triangle, &ThemePalette::warning,
                     localizedFormat("选中的 %1$@ 个文件现在都转不了（列表里已逐条标注原因）",
                                     {QString::number(items_.size())}),
                     std::nullopt});
    else if (summary.skippedCount == 0)
        rows.append({checkmark, &ThemePalette::success,
                     localizedFormat("%1$@ 个文件都能重新编码", {QString::number(summary.convertibleCount)}),
                     std::nullopt});
    else
        rows.append({triangle, &ThemePalette::warning,
                     localizedFormat("%1$@ 个可转换 · %2$@ 个会被跳过（列表里已逐条标注原因）",
                                     {QString::number(summary.convertibleCount), QString::number(summary.skippedCount)}),
                     std::nullopt});
    // Without a convertible file there are no totals worth showing, so this row is left out.
    if (summary.convertibleCount >= 1) {
        QString totals = localizedFormat("原始合计 %1$@ → 预计 %2$@", {fileSizeText(summary.originalTotalBytes),
                                                                      fileSizeText(summary.estimatedTotalBytes)});
        // Below one percent the saving is not mentioned, which also covers an estimate that comes
        // out no smaller than the source.
        if (summary.savedPercent >= 1)
            totals += localizedFormat(" · 预计节省 %1$@（%2$@%%）",
                                      {fileSizeText(summary.originalTotalBytes - summary.estimatedTotalBytes),
                                       QString::number(summary.savedPercent)});
        rows.append({QStringLiteral("chart.bar.fill"), &ThemePalette::textSecondary, totals, std::nullopt});
    }
    // Independent of the verdict above: a batch in which every file converts can still carry this
    // warning.
    if (summary.riskyCount >= 1)
        rows.append({triangle, &ThemePalette::warning,
                     localizedFormat("其中 %1$@ 个在当前设置下码率过低或压不下去，点「导出」时会再确认一次",
                                     {QString::number(summary.riskyCount)}),
                     std::nullopt});
    return rows;
}

QString ConvertSettingsModel::batchTargetHelp() const
{
    switch (reencodeTargetMode_) {
    case ConvertReencodeTargetMode::ratio:
        return localized("每个文件按自身原始体积计算，不会因体积差异被过度压缩");
    case ConvertReencodeTargetMode::cap:
        return localized("每个文件独立压制，各自不超过该体积上限（不是整批合计）");
    case ConvertReencodeTargetMode::manualKbps:
        return localized("选中的每个文件都用这一个视频码率，不随各自原始码率变化");
    }
    // Reached only by a value outside the three modes. The switch has no default, so compilers can
    // warn when a new mode lacks its text.
    return {};
}

bool ConvertSettingsModel::showsUpscaleNote() const
{
    // The comparison is strict: a 720-line source with a 1080 target shows the note, a 1080-line
    // source does not. Without a target height, or with a source height below 1, there is nothing
    // to compare and the note stays hidden.
    return !isBatch() && reencodeTargetHeight_ && item_.metadata && item_.metadata->height >= 1
           && item_.metadata->height < *reencodeTargetHeight_;
}
