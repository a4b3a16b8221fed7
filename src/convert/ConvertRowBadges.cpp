/*
 * Turns the finished plans into the badges shown on a batch row. Each builder tests the states in
 * a fixed order: metadata still being read, then a file that will be skipped, then the normal
 * outcome. The first two return a single badge, so later code can rely on the plan's figures being
 * meaningful. No plan is changed here.
 */
#include "media/MediaDisplayText.h"
#include "services/Localization.h"
#include "convert/ConvertPlans.h"
#include "transcode/queue/QueueManager.h"

// The badges of the convert batch list, one builder per processing mode.

QList<ConvertRowBadge> ConvertRemuxPlan::badges() const
{
    if (isMetadataPending)
        return {{localized("读取中"), ConvertRowBadgeTint::neutral,
                 localized("正在读取媒体信息，读完才能判断能否直通")}};
    if (!capability.isCompatible())
        return {{localized("不兼容"), ConvertRowBadgeTint::warning,
                 capability.reason.text() + localized("\n入队时会跳过这个文件，其余文件照常转换。")}};
    // The badges below are independent and may appear together. A compatible file with nothing to
    // point out gets an empty list.
    QList<ConvertRowBadge> list;
    if (isRedundantSameContainerCopy)
        list << ConvertRowBadge{localized("白转一场"), ConvertRowBadgeTint::warning,
                                localized("目标封装跟源相同且所有轨都保留，输出内容跟源文件一致；换成其它封装才有实际作用")};
    if (droppedSubtitleCount > 0)
        list << ConvertRowBadge{localizedFormat("丢 %1$@ 条字幕", {QString::number(droppedSubtitleCount)}),
                                ConvertRowBadgeTint::warning, subtitleNotice.value_or(QString())};
    return list;
}

QList<ConvertRowBadge> ConvertAudioExtractPlan::badges() const
{
    if (isMetadataPending)
        return {{localized("读取中"), ConvertRowBadgeTint::neutral,
                 localized("正在读取媒体信息，读完才能判断能不能提取音频")}};
    // Both the track and the extension are needed; if either is missing, the row falls through to
    // the skip badge. The extension carries no dot, so one is added here: "mp3" shows as "→ .mp3"
    // after the track title.
    if (track && outputExtension)
        return {{track->title() + QStringLiteral(" → .") + *outputExtension, ConvertRowBadgeTint::neutral,
                 localizedFormat("%1$@（%2$@）→ 输出 .%3$@", {track->title(), track->detailText(), *outputExtension})}};
    return {{localized("跳过"), ConvertRowBadgeTint::warning,
             blockedReason.value_or(localized("这个文件提取不出音频"))
                 + localized("\n入队时会跳过这个文件，其余文件照常导出。")}};
}

QList<ConvertRowBadge> ConvertReencodePlan::badges() const
{
    if (isMetadataPending)
        return {{localized("读取中"), ConvertRowBadgeTint::neutral,
                 localized("正在读取媒体信息，读完才能估算目标码率")}};
    if (blockedReason)
        return {{localized("跳过"), ConvertRowBadgeTint::warning,
                 *blockedReason + localized("\n入队时会跳过这个文件，其余文件照常转换。")}};
    const qint64 saved = QueueManager::savedPercent(originalBytes, estimate.estimatedOutputBytes);
    QString help = localizedFormat("原始 %1$@ → 预计 %2$@",
                                   {fileSizeText(originalBytes), fileSizeText(estimate.estimatedOutputBytes)});
    // The saving is mentioned only when positive, so an estimate as large as the source shows just
    // the two sizes.
    if (saved > 0)
        help += localizedFormat("（预计节省 %1$@%%）", {QString::number(saved)});
    help += localizedFormat("\n目标视频码率 %1$@ kbps", {QString::number(estimate.targetVideoBitrateKbps)});
    QList<ConvertRowBadge> list{
        {QStringLiteral("→ ") + fileSizeText(estimate.estimatedOutputBytes), ConvertRowBadgeTint::neutral, help}};
    // Explains a file kept at its size, and follows the size badge instead of replacing it.
    if (note)
        list << ConvertRowBadge{localized("不用压缩"), ConvertRowBadgeTint::neutral, *note};
    // Needs the message as well as the flag, since the tooltip is built from it. Unlike a blocked
    // file, a risky one keeps its size badge.
    if (estimate.isRisky && estimate.riskMessage)
        list << ConvertRowBadge{localized("风险"), ConvertRowBadgeTint::warning,
                                *estimate.riskMessage + localized("\n这一条仍会入队；点「导出」时会先弹一次确认。")};
    return list;
}
