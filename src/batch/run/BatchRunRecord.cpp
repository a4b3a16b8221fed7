/*
 * Holds what views read of a batch run and announces changes to it through signals. Progress is
 * derived from the run plan and the list's stages: the first read after a new plan counts every
 * member, and the result is kept. From then on stage changes reach the kept count through
 * moveProgressAlong, which has to be told of each one, until another plan discards it.
 */
#include "batch/run/BatchRunRecord.h"

#include "services/Localization.h"
#include "services/MarkdownText.h"
#include "services/ObservedField.h"

#include <QHash>

namespace {

// First item wins on a shared relative path.
QHash<QString, BatchSubtitleStage> stagesByPath(const QList<BatchSubtitleItem> &items)
{
    QHash<QString, BatchSubtitleStage> stages;
    for (const BatchSubtitleItem &item : items) {
        if (!stages.contains(item.relativePath))
            stages.insert(item.relativePath, item.stage);
    }
    return stages;
}

// The first two phases name the stages that are still open, so a failed item counts as finished in
// every phase. An item at srtReady is finished for recognize but not yet for prepare or burn.
bool finishedWith(BatchRunPhase phase, const BatchSubtitleStage &stage)
{
    using Kind = BatchSubtitleStage::Kind;
    switch (phase) {
    case BatchRunPhase::recognize:
        return stage.kind != Kind::pendingSRT && stage.kind != Kind::generatingSRT;
    case BatchRunPhase::prepare:
        return stage.kind != Kind::pendingSRT && stage.kind != Kind::generatingSRT && stage.kind != Kind::srtReady
               && stage.kind != Kind::translating;
    case BatchRunPhase::burn:
        return stage.kind == Kind::done || stage.kind == Kind::failed;
    }
    return false;
}

} // namespace

BatchRunRecord::BatchRunRecord(const ListReading &list, QObject *parent) : QObject(parent), list_(list) {}

BatchRunRecord::~BatchRunRecord() = default;

void BatchRunRecord::setActiveProgress(const std::optional<BatchActiveProgress> &value)
{
    assignObserved(*this, activeProgress_, value, &BatchRunRecord::activeProgressChanged);
}

void BatchRunRecord::setRunPlan(const std::optional<BatchRunPlan> &value)
{
    // An equal plan keeps the count already made and emits nothing.
    if (runPlan_ == value)
        return;
    runPlan_ = value;
    // Dropped before the signal, so a slot that reads the progress gets a count for the new plan.
    runProgress_.reset();
    Q_EMIT runPlanChanged();
}

void BatchRunRecord::setRunTranslatedCharacters(int value)
{
    assignObserved(*this, runTranslatedCharacters_, value, &BatchRunRecord::runTranslatedCharactersChanged);
}

void BatchRunRecord::setLastRunSummary(const std::optional<BatchRunSummary> &value)
{
    assignObserved(*this, lastRunSummary_, value, &BatchRunRecord::lastRunSummaryChanged);
}

void BatchRunRecord::setIsPreventingSleep(bool value)
{
    assignObserved(*this, isPreventingSleep_, value, &BatchRunRecord::isPreventingSleepChanged);
}

void BatchRunRecord::setIsRunning(bool value)
{
    assignObserved(*this, isRunning_, value, &BatchRunRecord::isRunningChanged);
}

void BatchRunRecord::setQuotaNote(const std::optional<BatchContainerNote> &value)
{
    assignObserved(*this, quotaNote_, value, &BatchRunRecord::quotaNoteChanged);
}

void BatchRunRecord::setLastRunIncludedBurn(bool value)
{
    assignObserved(*this, lastRunIncludedBurn_, value, &BatchRunRecord::lastRunIncludedBurnChanged);
}

void BatchRunRecord::noteTranslationQuota(const QString &itemName, const LocalizedMessage &reason)
{
    BatchContainerNote note;
    note.badge = localizedMessage("翻译额度/限流，已自动暂停");
    // The detail is Markdown, so the item name and the reason are escaped before they go in;
    // otherwise an asterisk in a file name could change the formatting.
    note.detail = localizedMessageFormat(
        "「%1$@」翻译时撞上：%2$@。\n\n**已经翻好的都保留着，剩下的没有被判失败**——处理完（充值 / 换 Key / "
        "等限流窗口过去）点「继续」，会从这一条重新翻，已经翻好的一份钱都不会再花。不想等就点「停止」，"
        "下次进来靠磁盘上的产物接着跑。",
        {verbatimMessage(escapedMarkdown(itemName)), markdownEscaped(reason)});
    setQuotaNote(note);
}

std::optional<BatchRunProgress> BatchRunRecord::runProgress() const
{
    if (!runPlan_)
        return std::nullopt;
    if (runProgress_)
        return runProgress_;
    const QHash<QString, BatchSubtitleStage> stages = stagesByPath(list_.items());
    BatchRunProgress progress;
    progress.translates = runPlan_->translates;
    for (const BatchRunPlan::Phase &phase : runPlan_->phases) {
        BatchRunProgress::Row row{phase.phase, 0, int(phase.members.size())};
        for (const QString &member : phase.members) {
            const auto stage = stages.constFind(member);
            // A member that has left the list counts as done, so its row can still reach its
            // total.
            if (stage == stages.cend() || finishedWith(phase.phase, *stage))
                ++row.done;
        }
        progress.rows << row;
    }
    runProgress_ = progress;
    return progress;
}

void BatchRunRecord::moveProgressAlong(const QString &relativePath, const BatchSubtitleStage &from,
                                       const BatchSubtitleStage &to)
{
    // Without a kept count there is nothing to adjust; the next read counts from the list.
    if (!runProgress_ || !runPlan_)
        return;
    // Rows were appended one per planned phase in plan order, so k addresses the same phase in
    // both lists.
    for (qsizetype k = 0; k < runPlan_->phases.size(); ++k) {
        const BatchRunPlan::Phase &phase = runPlan_->phases.at(k);
        // Gives 1, 0 or -1. Going from generatingSRT to srtReady adds one to recognize and leaves
        // prepare and burn alone; going from failed back to pendingSRT takes one off each phase
        // that has the item.
        const int change = int(finishedWith(phase.phase, to)) - int(finishedWith(phase.phase, from));
        if (change != 0 && phase.members.contains(relativePath))
            runProgress_->rows[k].done += change;
    }
}
