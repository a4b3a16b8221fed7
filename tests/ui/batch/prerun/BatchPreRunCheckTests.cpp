/*
 * Drives the check made before a batch burn: a request asks for an estimate, its answer leads on
 * to style samples, and start() launches the run. HandAnswered supplies the callbacks; it records
 * each request and keeps the completion, so a test decides when answers arrive and in what order.
 * Results land in BatchTabState, where the tests read them back. The last test leaves the check
 * out and covers how the tab state reads and writes its stored settings.
 */
#include "services/SettingsStore.h"
#include "ui/batch/prerun/BatchPreRunCheck.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using Action = BatchTabState::PendingBurnAction;
using Sample = BatchStylePreview::StylePreviewSample;

namespace {

// The batch list's side of the check, answered by the test when it chooses.
struct HandAnswered {
    // Completions are kept in the order of the requests, so estimates[1] answers the second
    // request whenever a test calls it, even before estimates[0].
    QList<BatchPreRunCheck::EstimateDone> estimates;
    QList<BatchPreRunCheck::PendingBurnAction> estimatedActions;
    QList<BatchPreRunCheck::SamplesDone> samples;
    int ensured = 0;
    int chosen = 0;
    QStringList runs;
    QList<BatchRunStop> stops;

    // The lambdas capture this, so the object must stay where it is and outlive the check that
    // holds them.
    BatchPreRunCheck::Operations operations()
    {
        BatchPreRunCheck::Operations made;
        made.ensureOutputFolder = [this] { ++ensured; };
        made.chooseOutputFolder = [this] { ++chosen; };
        made.makeRunEstimate = [this](BatchPreRunCheck::PendingBurnAction action, BatchPreRunCheck::EstimateDone done) {
            estimatedActions << action;
            estimates << std::move(done);
        };
        made.renderStylePreviewSamples = [this](BatchPreRunCheck::SamplesDone done) { samples << std::move(done); };
        made.generateAndBurn = [this] { return run(QStringLiteral("generateAndBurn")); };
        made.reburnSelected = [this] { return run(QStringLiteral("reburnSelected")); };
        return made;
    }

    // Every run gets a fresh handle, kept in stops, so a test can compare it with the state's
    // runningTask and see whether an older one was cancelled.
    BatchRunStop run(const QString &name)
    {
        runs << name;
        stops << std::make_shared<BatchRunCancellation>();
        return stops.last();
    }
};

BatchRunEstimate estimateOf(int characters, bool writable = true)
{
    BatchRunEstimate estimate;
    estimate.translationCharacters = characters;
    estimate.outputWritable = writable;
    return estimate;
}

QList<Sample> samplesFrom(const QString &name)
{
    Sample sample;
    sample.sourceName = name;
    return {sample};
}

class PreRunCheck : public ::testing::Test {
protected:
    // Each member is built from those above it, so the order matters: folder, store, state,
    // callbacks, check. Destruction goes the other way and ends the check first.
    QTemporaryDir folder;
    SettingsStore defaults{folder.filePath(QStringLiteral("settings.json"))};
    BatchTabState state{defaults};
    HandAnswered manager;
    BatchPreRunCheck check{state, manager.operations()};
};

} // namespace

TEST_F(PreRunCheck, TheEstimateLandsBeforeTheSamplesAreEvenAskedFor)
{
    check.requestBurn(Action::prepareAndBurn);
    EXPECT_EQ(manager.ensured, 1);
    EXPECT_EQ(state.pendingBurnAction(), Action::prepareAndBurn);
    EXPECT_TRUE(state.isRenderingPreview());
    EXPECT_EQ(state.runEstimate(), std::nullopt);
    ASSERT_EQ(manager.estimates.size(), 1);
    EXPECT_TRUE(manager.samples.isEmpty());

    // This answer is what makes the check ask for samples. The rendering flag stays set until
    // those have landed too.
    manager.estimates[0](estimateOf(120));
    EXPECT_EQ(state.runEstimate(), estimateOf(120));
    EXPECT_TRUE(state.isRenderingPreview());
    ASSERT_EQ(manager.samples.size(), 1);

    manager.samples[0](samplesFrom(QStringLiteral("a.mp4")));
    EXPECT_EQ(state.previewSamples(), samplesFrom(QStringLiteral("a.mp4")));
    EXPECT_FALSE(state.isRenderingPreview());
    EXPECT_TRUE(manager.runs.isEmpty()) << "only the check's start runs";
}

TEST_F(PreRunCheck, SkippingTheCheckStartsTheRunWithoutAskingAnything)
{
    state.setSkipPreviewThisSession(true);
    // With the skip set, requestBurn starts the run itself: no pending action is left, and neither
    // the folder nor an estimate is asked for.
    check.requestBurn(Action::reburn);
    EXPECT_EQ(state.pendingBurnAction(), std::nullopt);
    EXPECT_EQ(manager.ensured, 0);
    EXPECT_TRUE(manager.estimates.isEmpty());
    EXPECT_EQ(manager.runs, QStringList{QStringLiteral("reburnSelected")});
    EXPECT_EQ(state.runningTask(), manager.stops.last());
}

TEST_F(PreRunCheck, StartingDuringPreparationRunsAtOnceAndTheLateResultsStillLand)
{
    check.requestBurn(Action::prepareAndBurn);
    // The pending action picks the run: prepareAndBurn leads to generateAndBurn, reburn to
    // reburnSelected. It is cleared at once, while the estimate is still open.
    check.start();
    EXPECT_EQ(state.pendingBurnAction(), std::nullopt);
    EXPECT_EQ(manager.runs, QStringList{QStringLiteral("generateAndBurn")});
    EXPECT_EQ(state.runningTask(), manager.stops.last());

    manager.estimates[0](estimateOf(7));
    manager.samples[0](samplesFrom(QStringLiteral("late.mp4")));
    EXPECT_EQ(state.runEstimate(), estimateOf(7));
    EXPECT_EQ(state.previewSamples(), samplesFrom(QStringLiteral("late.mp4")));
    EXPECT_FALSE(state.isRenderingPreview());

    // A second start is a new run; the old handle is replaced, not cancelled.
    check.requestBurn(Action::reburn);
    check.start();
    EXPECT_EQ(state.runningTask(), manager.stops.last());
    EXPECT_FALSE(manager.stops.first()->isCancelled());
}

TEST_F(PreRunCheck, ResultsOfAnOlderCheckNeverReplaceANewerOnes)
{
    check.requestBurn(Action::prepareAndBurn); // A
    manager.estimates[0](estimateOf(1));        // A now renders samples
    check.cancel();
    check.requestBurn(Action::reburn); // B
    EXPECT_EQ(state.runEstimate(), std::nullopt);

    // These samples belong to A, which was cancelled. B still waits for its own estimate, so the
    // list must stay empty and the flag set.
    manager.samples[0](samplesFrom(QStringLiteral("A.mp4")));
    EXPECT_TRUE(state.previewSamples().isEmpty());
    EXPECT_TRUE(state.isRenderingPreview());

    check.cancel();
    check.requestBurn(Action::prepareAndBurn); // C, while B still estimates
    // Each check estimates the run its action starts.
    EXPECT_EQ(manager.estimatedActions, (QList<Action>{Action::prepareAndBurn, Action::reburn, Action::prepareAndBurn}));
    // Index 1 is B's estimate, dropped because C has begun. No samples are asked for, so
    // samples[1] further down is C's.
    manager.estimates[1](estimateOf(2));
    EXPECT_EQ(state.runEstimate(), std::nullopt);
    EXPECT_EQ(manager.samples.size(), 1) << "a dropped estimate asks for no samples";

    manager.estimates[2](estimateOf(3));
    manager.samples[1](samplesFrom(QStringLiteral("C.mp4")));
    EXPECT_EQ(state.runEstimate(), estimateOf(3));
    EXPECT_EQ(state.previewSamples(), samplesFrom(QStringLiteral("C.mp4")));
}

TEST_F(PreRunCheck, AnEstimateAskedAfterChoosingAFolderWinsOverTheFirst)
{
    check.requestBurn(Action::prepareAndBurn);
    check.chooseOutputFolder();
    EXPECT_EQ(manager.chosen, 1);
    ASSERT_EQ(manager.estimates.size(), 2);

    // The two answers come in reverse order, so the writable flag shows which one was kept: true
    // from the second request, not false from the first.
    manager.estimates[1](estimateOf(5, true));
    manager.estimates[0](estimateOf(5, false)); // the old folder's, arriving late
    EXPECT_EQ(state.runEstimate(), estimateOf(5, true));
    ASSERT_EQ(manager.samples.size(), 1) << "the first estimate still leads on to the samples";
    // An empty list still counts as an answer and ends the rendering.
    manager.samples[0]({});
    EXPECT_FALSE(state.isRenderingPreview());
}

TEST(BatchTabStateStore, FreshSettingsReadTheDefaultsAndWritesAreStoredAtOnce)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("settings.json"));
    SettingsStore defaults(path);
    BatchTabState state(defaults);
    EXPECT_FALSE(state.isLayoutExpanded());
    EXPECT_FALSE(state.isOutputExpanded());
    EXPECT_FALSE(state.isRulesExpanded());
    EXPECT_TRUE(state.includeBurn());
    EXPECT_EQ(state.panelLayout(), PanelLayout::guided);

    state.setIncludeBurn(false);
    state.setPanelLayout(PanelLayout::classic);
    state.setIsOutputExpanded(true);
    // A second store on the same path sees what is in the file while the first store is still
    // alive, which proves the setters did not wait.
    SettingsStore reread(path);
    EXPECT_EQ(reread.boolValue(QStringLiteral("batchSubtitle.includeBurn")), false);
    EXPECT_EQ(reread.stringValue(QStringLiteral("batchSubtitle.panelLayout")), QStringLiteral("classic"));
    EXPECT_EQ(reread.boolValue(QStringLiteral("batchSubtitle.expand.output")), true);

    reread.setString(QStringLiteral("batchSubtitle.panelLayout"), QStringLiteral("Classic"));
    // Stored names are matched by exact case: "Classic" is not "classic", so the layout falls back
    // to guided.
    EXPECT_EQ(BatchTabState(reread).panelLayout(), PanelLayout::guided);
}
