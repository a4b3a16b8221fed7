// The record of the batch runs, built on its own over a fake list: the
// counts it works out from a plan and moves along, the summary and the
// quota note it keeps, and its setters' announcements.

#include "FakeBatchList.h"

#include "batch/run/BatchRunRecord.h"
#include "services/Localization.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTextDocument>

#include <functional>

using namespace batchtest;
using Kind = BatchSubtitleStage::Kind;

namespace {

BatchSubtitleItem listed(const QString &path, Kind kind)
{
    BatchSubtitleItem item;
    item.url = QUrl::fromLocalFile(QStringLiteral("/videos/") + path);
    item.relativePath = path;
    item.stage = kind;
    return item;
}

BatchRunPlan planOf(const QList<std::pair<BatchRunPhase, QStringList>> &phases, bool translates = true)
{
    BatchRunPlan plan;
    plan.translates = translates;
    for (const auto &[phase, members] : phases)
        plan.phases << BatchRunPlan::Phase{phase, QSet<QString>(members.cbegin(), members.cend())};
    return plan;
}

using Counts = QList<std::pair<int, int>>;

Counts countsOf(const BatchRunRecord &record)
{
    Counts rows;
    for (const BatchRunProgress::Row &row : record.runProgress()->rows)
        rows << std::pair{row.done, row.total};
    return rows;
}

const QStringList abc{QStringLiteral("a.mp4"), QStringLiteral("b.mp4"), QStringLiteral("c.mp4")};

} // namespace

TEST(BatchRunRecord, CountsEachPhaseOfThePlanFromTheStagesTheListShows)
{
    // Which stage has finished which phase: recognition ends once there is
    // an original subtitle, preparing once it is translated (or failed),
    // burning only at done or failed.
    struct Case {
        Kind stage;
        int recognized, prepared, burned;
    };
    const Case cases[] = {
        {Kind::pendingSRT, 0, 0, 0}, {Kind::generatingSRT, 0, 0, 0}, {Kind::srtReady, 1, 0, 0},
        {Kind::translating, 1, 0, 0}, {Kind::translated, 1, 1, 0},   {Kind::burning, 1, 1, 0},
        {Kind::done, 1, 1, 1},       {Kind::failed, 1, 1, 1},
    };
    for (const Case &c : cases) {
        FakeBatchList list;
        list.listed = {listed(QStringLiteral("a.mp4"), c.stage)};
        BatchRunRecord record(list);
        record.setRunPlan(planOf({{BatchRunPhase::recognize, {QStringLiteral("a.mp4")}},
                                  {BatchRunPhase::prepare, {QStringLiteral("a.mp4")}},
                                  {BatchRunPhase::burn, {QStringLiteral("a.mp4")}}}));
        EXPECT_EQ(countsOf(record), (Counts{{c.recognized, 1}, {c.prepared, 1}, {c.burned, 1}}))
            << BatchSubtitleStage(c.stage).debugText().toStdString();
    }

    // The first item of a shared path is the one counted; a member that
    // left the list counts as done; the plan's translation flag is kept.
    FakeBatchList list;
    list.listed = {listed(QStringLiteral("a.mp4"), Kind::pendingSRT), listed(QStringLiteral("a.mp4"), Kind::done),
                   listed(QStringLiteral("b.mp4"), Kind::pendingSRT)};
    BatchRunRecord record(list);
    EXPECT_EQ(record.runProgress(), std::nullopt);
    record.setRunPlan(planOf({{BatchRunPhase::burn, abc}}, false));
    ASSERT_TRUE(record.runProgress());
    EXPECT_FALSE(record.runProgress()->translates);
    EXPECT_EQ(record.runProgress()->rows.first().phase, BatchRunPhase::burn);
    EXPECT_EQ(countsOf(record), (Counts{{1, 3}}));
}

TEST(BatchRunRecord, MovesTheCountsAlongUntilTheListOrThePlanIsReplaced)
{
    FakeBatchList list;
    list.listed = {listed(QStringLiteral("a.mp4"), Kind::pendingSRT), listed(QStringLiteral("b.mp4"), Kind::srtReady),
                   listed(QStringLiteral("c.mp4"), Kind::translated)};
    BatchRunRecord record(list);
    const BatchRunPlan plan = planOf({{BatchRunPhase::recognize, {QStringLiteral("a.mp4")}},
                                      {BatchRunPhase::prepare, {QStringLiteral("a.mp4"), QStringLiteral("b.mp4")}},
                                      {BatchRunPhase::burn, abc}});
    QSignalSpy planned(&record, &BatchRunRecord::runPlanChanged);
    record.setRunPlan(plan);
    EXPECT_EQ(countsOf(record), (Counts{{0, 1}, {0, 2}, {0, 3}}));

    // Once counted, the list is not walked again: a told move is what
    // changes the counts, in every phase it crosses and only for members.
    list.listed[0].stage = Kind::translated;
    EXPECT_EQ(countsOf(record), (Counts{{0, 1}, {0, 2}, {0, 3}}));
    record.moveProgressAlong(QStringLiteral("a.mp4"), Kind::pendingSRT, Kind::translated);
    EXPECT_EQ(countsOf(record), (Counts{{1, 1}, {1, 2}, {0, 3}}));
    record.moveProgressAlong(QStringLiteral("elsewhere.mp4"), Kind::pendingSRT, Kind::done);
    EXPECT_EQ(countsOf(record), (Counts{{1, 1}, {1, 2}, {0, 3}}));
    // A step back (a retried failure) takes its count back.
    list.listed[2].stage = Kind::done;
    record.moveProgressAlong(QStringLiteral("c.mp4"), Kind::translated, Kind::done);
    list.listed[2].stage = Kind::translated;
    record.moveProgressAlong(QStringLiteral("c.mp4"), Kind::done, Kind::translated);
    EXPECT_EQ(countsOf(record), (Counts{{1, 1}, {1, 2}, {0, 3}}));

    // The same plan again is no change and keeps the counts as moved.
    list.listed.removeLast();
    record.setRunPlan(plan);
    EXPECT_EQ(planned.count(), 1);
    EXPECT_EQ(countsOf(record), (Counts{{1, 1}, {1, 2}, {0, 3}}));
    // A replaced list is counted afresh: the member gone counts as done.
    record.forgetProgress();
    EXPECT_EQ(countsOf(record), (Counts{{1, 1}, {1, 2}, {1, 3}}));
    // So is another plan; and without one there are no counts to move.
    record.setRunPlan(planOf({{BatchRunPhase::burn, {QStringLiteral("b.mp4")}}}));
    EXPECT_EQ(countsOf(record), (Counts{{0, 1}}));
    record.setRunPlan(std::nullopt);
    record.moveProgressAlong(QStringLiteral("b.mp4"), Kind::srtReady, Kind::done);
    EXPECT_EQ(record.runProgress(), std::nullopt);
    EXPECT_EQ(planned.count(), 3);
}

TEST(BatchRunRecord, EachSetterAnnouncesOnlyARealChange)
{
    FakeBatchList list;
    BatchRunRecord record(list);
    // A fresh record: nothing runs, nothing was summed up, and the last run
    // is taken to have burned (what a retry of failures goes on to do).
    EXPECT_FALSE(record.isRunning());
    EXPECT_FALSE(record.isPreventingSleep());
    EXPECT_EQ(record.lastRunSummary(), std::nullopt);
    EXPECT_TRUE(record.lastRunIncludedBurn());

    BatchRunSummary summary;
    summary.finished = 3;
    summary.outputFolderName = QStringLiteral("out");
    BatchRunSummary stopped = summary;
    stopped.wasStopped = true;
    BatchContainerNote note{localizedMessage("翻译额度/限流，已自动暂停"), verbatimMessage(QStringLiteral("x"))};
    const BatchActiveProgress withoutFraction{QStringLiteral("a.mp4"), localizedMessage("识别中"), std::nullopt};
    BatchActiveProgress atZero = withoutFraction;
    atZero.fraction = 0.0;

    struct Case {
        const char *field;
        void (BatchRunRecord::*changed)();
        // Sets the same value twice, then another one (nothing first: the
        // fresh record's own value, which announces nothing).
        std::function<void()> same, other;
    };
    const Case cases[] = {
        {"activeProgress", &BatchRunRecord::activeProgressChanged,
         [&] { record.setActiveProgress(withoutFraction); }, [&] { record.setActiveProgress(atZero); }},
        {"runTranslatedCharacters", &BatchRunRecord::runTranslatedCharactersChanged,
         [&] { record.setRunTranslatedCharacters(12); }, [&] { record.setRunTranslatedCharacters(0); }},
        {"lastRunSummary", &BatchRunRecord::lastRunSummaryChanged, [&] { record.setLastRunSummary(summary); },
         [&] { record.setLastRunSummary(stopped); }},
        {"isPreventingSleep", &BatchRunRecord::isPreventingSleepChanged, [&] { record.setIsPreventingSleep(true); },
         [&] { record.setIsPreventingSleep(false); }},
        {"isRunning", &BatchRunRecord::isRunningChanged, [&] { record.setIsRunning(true); },
         [&] { record.setIsRunning(false); }},
        {"quotaNote", &BatchRunRecord::quotaNoteChanged, [&] { record.setQuotaNote(note); },
         [&] { record.setQuotaNote(std::nullopt); }},
        {"lastRunIncludedBurn", &BatchRunRecord::lastRunIncludedBurnChanged,
         [&] { record.setLastRunIncludedBurn(false); }, [&] { record.setLastRunIncludedBurn(true); }},
    };
    for (const Case &c : cases) {
        QSignalSpy spy(&record, c.changed);
        c.same();
        c.same();
        EXPECT_EQ(spy.count(), 1) << c.field;
        c.other();
        c.other();
        EXPECT_EQ(spy.count(), 2) << c.field;
    }
    EXPECT_EQ(record.lastRunSummary(), stopped);
    EXPECT_EQ(record.activeProgress(), atZero);
}

TEST(BatchRunRecord, TheQuotaNoteShowsOutsideTextsAsText)
{
    FakeBatchList list;
    BatchRunRecord record(list);
    QSignalSpy noted(&record, &BatchRunRecord::quotaNoteChanged);
    const QString name = QStringLiteral("[x](https://e)_*.mp4");
    const QString reason = QStringLiteral("**额度** <b>用完</b> `code`");
    record.noteTranslationQuota(name, verbatimMessage(reason));
    record.noteTranslationQuota(name, verbatimMessage(reason));
    EXPECT_EQ(noted.count(), 1);
    ASSERT_TRUE(record.quotaNote());
    EXPECT_EQ(record.quotaNote()->badge.text(), QStringLiteral("翻译额度/限流，已自动暂停"));

    QTextDocument rendered;
    rendered.setMarkdown(record.quotaNote()->detail.text());
    const QString shown = rendered.toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("「[x](https://e)_*.mp4」翻译时撞上：**额度** <b>用完</b> `code`。")))
        << shown.toStdString();
    // The note's own emphasis stays; nothing from outside becomes a link.
    EXPECT_TRUE(rendered.toHtml().contains(QStringLiteral("font-weight")));
    EXPECT_FALSE(rendered.toHtml().contains(QStringLiteral("href")));

    // Another item's quota is another note.
    record.noteTranslationQuota(QStringLiteral("b.mp4"), verbatimMessage(reason));
    EXPECT_EQ(noted.count(), 2);
}
