// The list ties its parts together: what one part announces reaches the
// others through the list, checked on the real list with a real run.
#include "BatchRunTestSupport.h"

#include "batch/intake/BatchIntake.h"
#include "batch/run/BatchRunControl.h"

#include <gtest/gtest.h>

using namespace batchruntest;

// One batch run leaves a summary in the run record, then the same list scans two folders in turn:
// the run's own folder, which must leave the summary in place, and a different one, which must
// clear it.
TEST(BatchListTies, ScanningAnotherFolderForgetsTheLastRunsSummaryAndARescanKeepsIt)
{
    RunHarness harness;
    BatchSubtitleManager &manager = *harness.manager;
    manager.setIncludesBurn(false);
    harness.addClips({QStringLiteral("clip.mp4")});
    const auto stop = manager.run().generateSubtitles();
    ASSERT_TRUE(harness.waitForEnd(stop));
    // Without a summary here, the final check for its absence would pass even if scanning cleared
    // nothing.
    ASSERT_TRUE(manager.runRecord().lastRunSummary().has_value());

    manager.intake().scan(QUrl::fromLocalFile(harness.videoFolder()));
    ASSERT_TRUE(batchtest::waitForIdleList(manager));
    EXPECT_TRUE(manager.runRecord().lastRunSummary().has_value()) << "the same folder again is the same batch";

    const QString other = harness.folder.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(QFile::copy(clipTemplate(), QDir(other).filePath(QStringLiteral("next.mp4"))));
    manager.intake().scan(QUrl::fromLocalFile(other));
    // The summary is read only once the list is idle, so the check sees the state after the scan.
    ASSERT_TRUE(batchtest::waitForIdleList(manager));
    EXPECT_FALSE(manager.runRecord().lastRunSummary().has_value())
        << "another folder's list must not show the last batch's summary";
}
