#pragma once

#include "transcode/queue/QueueManager.h"

#include <QString>

#include <optional>

// What the queue's run says in words, wherever it is shown: the toolbar's
// queue popover and the watch folders' strip read the same lines.
namespace QueueRunTexts {

// "总进度 succeeded / total".
QString progressCounts(const QueueManager::RunProgress &progress);
// The jobs that failed or were cancelled, after the counts ("· 2 个失败 · 1 个已取消";
// empty when none did).
QString outcome(const QueueManager::RunProgress &progress);
// The savings line's text, or nothing when the line is hidden.
std::optional<QString> savingsLine(const std::optional<QueueManager::CompressionSummary> &summary);

} // namespace QueueRunTexts
