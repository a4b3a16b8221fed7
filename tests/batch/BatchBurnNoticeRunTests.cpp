#include "BatchRunTestSupport.h"

#include "batch/run/BatchRunControl.h"
#include "transcode/export/EditExportSession.h"

#include <gtest/gtest.h>

// What a burn notes of a video it wrote reaches the video's row and the
// run's summary, not only the log.

using namespace batchruntest;
using Kind = BatchSubtitleStage::Kind;

TEST(BatchBurnNoticeRun, AVideoTheBurnCouldNotCheckIsNamedOnItsRowAndInTheSummary)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    const LocalizedMessage unchecked = localizedMessage("读不出源文件或输出文件的时长，无法核对输出是否完整，请自行检查");
    BatchSubtitleManager::Services services;
    // The real burn, as if the length of a.mp4's output could not be read.
    services.exportEditPlan = [unchecked](const QUrl &source, const QUrl &destination, const EditExportPlan &plan,
                                          bool optimizeForStreaming, EditExportHandleCallback onHandle,
                                          EditExportProgressCallback onProgress) {
        const bool noted = source.fileName() == QStringLiteral("a.mp4");
        return EditExportSession::exportEditPlan(source, destination, plan, optimizeForStreaming,
                                                 std::move(onHandle), std::move(onProgress))
            .then([unchecked, noted] { return noted ? unchecked : LocalizedMessage(); });
    };
    RunHarness harness(services);
    BatchSubtitleManager &manager = *harness.manager;
    harness.addClips({QStringLiteral("a.mp4"), QStringLiteral("b.mp4")});

    auto stop = manager.run().generateAndBurn();
    ASSERT_TRUE(harness.waitForEnd(stop));

    ASSERT_EQ(harness.stage("a.mp4").kind, Kind::done);
    ASSERT_EQ(harness.stage("b.mp4").kind, Kind::done);
    ASSERT_TRUE(manager.item(QStringLiteral("a.mp4"))->burnNote);
    EXPECT_EQ(manager.item(QStringLiteral("a.mp4"))->burnNote->detail.text(), unchecked.text());
    EXPECT_FALSE(manager.item(QStringLiteral("b.mp4"))->burnNote);

    ASSERT_TRUE(manager.runRecord().lastRunSummary());
    EXPECT_EQ(manager.runRecord().lastRunSummary()->videosToCheck, 1);

    // The next run burns b alone: a's note is of an earlier run.
    manager.setSelectedIDs(QSet<QString>{QStringLiteral("b.mp4")});
    auto again = manager.run().reburnSelected();
    ASSERT_TRUE(harness.waitForEnd(again));
    ASSERT_TRUE(manager.runRecord().lastRunSummary());
    EXPECT_EQ(manager.runRecord().lastRunSummary()->videosWritten, 1);
    EXPECT_EQ(manager.runRecord().lastRunSummary()->videosToCheck, 0);
}
