/*
 * Turns the figures of a queue run into localized display lines. Each function depends on its
 * argument alone, so callers can ask again whenever the figures change.
 */
#include "transcode/queue/QueueRunTexts.h"

#include "media/MediaDisplayText.h"
#include "services/Localization.h"

#include <QStringList>

namespace QueueRunTexts {

// Failed and cancelled jobs are no progress: the count is of outputs made,
// and the jobs that came to nothing are named beside it.
QString progressCounts(const QueueManager::RunProgress &progress)
{
    return localizedFormat("总进度 %1$@ / %2$@", {QString::number(progress.succeeded), QString::number(progress.total)});
}

QString outcome(const QueueManager::RunProgress &progress)
{
    QStringList parts;
    // Each part carries its own leading dot, so either one can stand alone and a plain space joins
    // them.
    if (progress.failed > 0)
        parts << localizedFormat("· %1$@ 个失败", {QString::number(progress.failed)});
    if (progress.cancelled > 0)
        parts << localizedFormat("· %1$@ 个已取消", {QString::number(progress.cancelled)});
    return parts.join(QLatin1Char(' '));
}

std::optional<QString> savingsLine(const std::optional<QueueManager::CompressionSummary> &summary)
{
    // A saving below one byte hides the line: 500 bytes in and 500 or 600 out give 0 or -100.
    if (!summary || summary->sourceBytes - summary->outputBytes < 1)
        return std::nullopt;
    // The order is fixed by the placeholders %1 to %5, which both wordings below share.
    const QStringList arguments{
        QString::number(summary->jobCount),
        fileSizeText(summary->sourceBytes),
        fileSizeText(summary->outputBytes),
        fileSizeText(summary->sourceBytes - summary->outputBytes),
        QString::number(QueueManager::savedPercent(summary->sourceBytes, summary->outputBytes)),
    };
    return summary->includesMeasured
        ? localizedFormat("%1$@ 个压缩任务 · 原始 %2$@ → %3$@ · 已/预计节省 %4$@（%5$@%%）", arguments)
        : localizedFormat("%1$@ 个压缩任务 · 原始 %2$@ → 预计 %3$@ · 预计节省 %4$@（%5$@%%）", arguments);
}

} // namespace QueueRunTexts
