/*
 * Checks how run plans are built from the list's stages and how the progress drawn from a plan
 * follows later changes. Items made by listedItem go into a BatchSubtitleManager, makeRunPlan
 * sorts the asked ids into phases by stage, and the plan is compared as plain pairs. For progress,
 * the plan is first handed to the manager's run record, because there is no progress without one;
 * after that, stage and list changes move the counts. The last test drives one manager through
 * random changes and holds it against a newly filled one after every step.
 */
#include "BatchTestSupport.h"
#include "batch/list/BatchSubtitleManager.h"
#include "batch/readiness/BatchReadiness.h"
#include "batch/run/BatchRunControl.h"

#include <gtest/gtest.h>

#include <random>

using Kind = BatchSubtitleStage::Kind;
using Phase = BatchRunPhase;

namespace {

using batchtest::listedItem;

// Flattens a plan so that one comparison covers it: the list makes the order of phases count,
// while the sets leave the order of members out of it. The translates flag is not carried over and
// has to be checked separately.
QList<std::pair<Phase, QSet<QString>>> phasesOf(const BatchRunPlan &plan)
{
    QList<std::pair<Phase, QSet<QString>>> phases;
    for (const BatchRunPlan::Phase &phase : plan.phases)
        phases.append({phase.phase, phase.members});
    return phases;
}

// Plans list their phases in the order asked, so the expected rows in the tests below follow this
// order.
const QList<Phase> allPhases{Phase::recognize, Phase::prepare, Phase::burn};

} // namespace

// An item joins the phase its stage calls for and the asked phases after it: p, still without a
// subtitle, joins all three, r skips recognition, and t is only burned.
TEST(BatchRunPlan, MembersFollowEachItemsStage)
{
    BatchSubtitleManager manager;
    manager.setItems({listedItem("p", Kind::pendingSRT), listedItem("r", Kind::srtReady), listedItem("t", Kind::translated),
                      listedItem("d", Kind::done), listedItem("f", BatchSubtitleStage::failed(verbatimMessage("x"))), listedItem("b", Kind::burning)});
    // "ghost" is in no list; asking for it must neither fail nor add a member.
    const QSet<QString> everything{"p", "r", "t", "d", "f", "b", "ghost"};

    const BatchRunPlan plan = manager.run().makeRunPlan(everything, allPhases);
    EXPECT_EQ(phasesOf(plan), (QList<std::pair<Phase, QSet<QString>>>{{Phase::recognize, {"p"}},
                                                                       {Phase::prepare, {"p", "r"}},
                                                                       {Phase::burn, {"p", "r", "t"}}}));
    // Only prepare for an item that has its subtitle.
    EXPECT_EQ(phasesOf(manager.run().makeRunPlan({"r"}, {Phase::recognize, Phase::prepare})),
              (QList<std::pair<Phase, QSet<QString>>>{{Phase::prepare, {"r"}}}));
    // Finished, failed, busy and unknown ids join nothing: no phases at all.
    EXPECT_TRUE(manager.run().makeRunPlan({"d", "f", "b", "ghost"}, allPhases).phases.isEmpty());
    EXPECT_TRUE(manager.run().makeRunPlan({}, allPhases).phases.isEmpty());
    // The phases keep the asked order.
    EXPECT_EQ(manager.run().makeRunPlan({"p"}, {Phase::burn, Phase::recognize}).phases.first().phase, Phase::burn);
}

// The third argument narrows the burn alone: a is left out of it, yet is still recognised and
// prepared.
TEST(BatchRunPlan, BurnIDsLimitOnlyTheBurnPhase)
{
    BatchSubtitleManager manager;
    manager.setItems({listedItem("a", Kind::pendingSRT), listedItem("b", Kind::srtReady)});
    const BatchRunPlan plan = manager.run().makeRunPlan({"a", "b"}, allPhases, QSet<QString>{"b"});
    EXPECT_EQ(phasesOf(plan), (QList<std::pair<Phase, QSet<QString>>>{
                                  {Phase::recognize, {"a"}}, {Phase::prepare, {"a", "b"}}, {Phase::burn, {"b"}}}));
}

// originalOnly appears with both split timings to show that the timing cannot turn translation on.
// The plan takes no style argument, so each style has to be set on the manager before its plan is
// made.
TEST(BatchRunPlan, TranslatesUnlessTheEffectiveModeIsOriginalOnly)
{
    BatchSubtitleManager manager;
    manager.setItems({listedItem("a", Kind::pendingSRT)});
    const std::tuple<BilingualDisplayMode, BatchSplitTiming, bool> cases[] = {
        {BilingualDisplayMode::bilingual, BatchSplitTiming::afterTranslation, true},
        {BilingualDisplayMode::bilingualTranslatedFirst, BatchSplitTiming::beforeTranslation, true},
        {BilingualDisplayMode::translatedOnly, BatchSplitTiming::beforeTranslation, true},
        {BilingualDisplayMode::originalOnly, BatchSplitTiming::beforeTranslation, false},
        {BilingualDisplayMode::originalOnly, BatchSplitTiming::afterTranslation, false},
    };
    for (const auto &[mode, timing, translates] : cases) {
        BatchSubtitleStyle style;
        style.subtitleMode = mode;
        style.splitTiming = timing;
        manager.setStyle(style);
        EXPECT_EQ(manager.run().makeRunPlan({"a"}, allPhases).translates, translates);
    }
}

TEST(BatchRunPlan, ProgressCountsFinishedMembersFromLiveStages)
{
    BatchSubtitleManager manager;
    // With no plan set, progress is empty rather than a set of zero rows.
    EXPECT_EQ(manager.runRecord().runProgress(), std::nullopt);

    manager.setItems({listedItem("a", Kind::pendingSRT), listedItem("b", Kind::pendingSRT), listedItem("c", Kind::srtReady)});
    manager.runRecord().setRunPlan(manager.run().makeRunPlan({"a", "b", "c"}, allPhases));
    // Dereferences the progress unchecked, so it may be called only while a plan is set.
    auto rows = [&] {
        QList<std::tuple<Phase, int, int>> found;
        const std::optional<BatchRunProgress> progress = manager.runRecord().runProgress();
        for (const BatchRunProgress::Row &row : progress->rows)
            found.append({row.phase, row.done, row.total});
        return found;
    };
    using Rows = QList<std::tuple<Phase, int, int>>;
    // Totals are the plan's member counts: a and b need recognition, and all three are prepared
    // and burned.
    EXPECT_EQ(rows(), (Rows{{Phase::recognize, 0, 2}, {Phase::prepare, 0, 3}, {Phase::burn, 0, 3}}));

    // a fails while recognising: done in every row. b is recognised.
    manager.setStage(BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("识别失败"))), QStringLiteral("a"));
    manager.setStage(Kind::srtReady, QStringLiteral("b"));
    // Recognition has both a and b finished; preparing and burning have only the failed a, since b
    // at srtReady still has both ahead of it.
    EXPECT_EQ(rows(), (Rows{{Phase::recognize, 2, 2}, {Phase::prepare, 1, 3}, {Phase::burn, 1, 3}}));

    // c leaves the list: it counts as done everywhere it was a member.
    QList<BatchSubtitleItem> kept = manager.items();
    kept.removeLast();
    manager.setItems(kept);
    // Recognition stays at 2 of 2 because c was never a member of it. The totals stay at 3 as
    // well: they belong to the plan, not to the list.
    EXPECT_EQ(rows(), (Rows{{Phase::recognize, 2, 2}, {Phase::prepare, 2, 3}, {Phase::burn, 2, 3}}));
    EXPECT_TRUE(manager.runRecord().runProgress()->translates);
}

// The counts and the run progress are kept up to date item by item; after
// any mix of changes they must read as a fresh count of the same list.
TEST(BatchRunPlan, CountsKeptAlongMatchAFreshCountAfterRandomChanges)
{
    // Two failures with different messages, so that a stage can change while the failed count must
    // not.
    const BatchSubtitleStage stages[] = {Kind::pendingSRT, Kind::generatingSRT, Kind::srtReady,
                                         Kind::translating, Kind::translated, Kind::burning,
                                         Kind::done, BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("x"))),
                                         BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("y")))};
    // "a" twice: a shared path changes its first item only.
    const QStringList paths{"a", "b", "c", "d", "e", "f", "a", "ghost"};
    // A fixed seed, so a failing step comes up again when the test is rerun with the same build.
    std::mt19937 random(55);
    // Gives 0 to count - 1, so count must be at least 1.
    const auto any = [&random](int count) { return int(std::uniform_int_distribution<int>(0, count - 1)(random)); };
    const auto someOf = [&](const QStringList &from) {
        QSet<QString> chosen;
        for (const QString &path : from) {
            if (any(2) == 0)
                chosen.insert(path);
        }
        return chosen;
    };
    const auto freshItems = [&] {
        QList<BatchSubtitleItem> made;
        // Takes the first seven paths only: "a" is listed twice, and "ghost" stays out of the list
        // while it can still be selected, planned or given a stage.
        for (int index = 0; index < 7; ++index)
            made << listedItem(paths[index], stages[any(int(std::size(stages)))]);
        return made;
    };

    BatchSubtitleManager kept;
    kept.setItems(freshItems());
    for (int step = 0; step < 600; ++step) {
        // Values 0 to 3 replace the list, the selection or the plan, or clear the plan; the other
        // 16 of 20 change a single stage, the case where counts are moved rather than taken anew.
        const int what = any(20);
        if (what == 0) {
            kept.setItems(freshItems());
        } else if (what == 1) {
            kept.setSelectedIDs(someOf(paths));
        } else if (what == 2) {
            kept.runRecord().setRunPlan(kept.run().makeRunPlan(someOf(paths), allPhases));
        } else if (what == 3) {
            kept.runRecord().setRunPlan(std::nullopt);
        } else {
            // The path may be "ghost", which matches no item and so must leave the counts alone.
            kept.setStage(stages[any(int(std::size(stages)))], paths[any(int(paths.size()))]);
        }

        // Gets the end state only, never the single stage changes, so its counts cannot carry over
        // an error made along the way.
        BatchSubtitleManager fresh;
        fresh.setItems(kept.items());
        fresh.setSelectedIDs(kept.selectedIDs());
        fresh.runRecord().setRunPlan(kept.runRecord().runPlan());
        // Names the step in a failure. The assertions end the test at the first mismatch, as later
        // steps would build on counts already wrong.
        SCOPED_TRACE(step);
        ASSERT_EQ(kept.runRecord().runProgress(), fresh.runRecord().runProgress());
        ASSERT_EQ(kept.doneCount(), fresh.doneCount());
        ASSERT_EQ(kept.failedCount(), fresh.failedCount());
        // Compares the count with the failed items themselves, which would show an error that both
        // managers share.
        ASSERT_EQ(kept.failedCount(), kept.failedItems().size());
        ASSERT_EQ(kept.readiness().missingSubtitleCount(), fresh.readiness().missingSubtitleCount());
        ASSERT_EQ(kept.readiness().selectedMissingSubtitleCount(), fresh.readiness().selectedMissingSubtitleCount());
        ASSERT_EQ(kept.readiness().selectedActionableCount(), fresh.readiness().selectedActionableCount());
        ASSERT_EQ(kept.readiness().selectedUnpreparedCount(), fresh.readiness().selectedUnpreparedCount());
        ASSERT_EQ(kept.readiness().selectedBurnableCount(), fresh.readiness().selectedBurnableCount());
        ASSERT_EQ(kept.readiness().selectedDoneCount(), fresh.readiness().selectedDoneCount());
    }
}
