// What a batch run finds at the names it writes: a subtitle beside the
// video that it cannot read is named at the scan, never recognised into and
// never written over; an earlier output under the run's own names goes to
// the Trash whole before the new one takes its name.
#include "BatchRunTestSupport.h"
#include "TrashContents.h"
#include "WithoutReadOverride.h"

#include "batch/common/BatchOutputMark.h"
#include "batch/intake/BatchIntake.h"
#include "batch/outputs/BatchOutputNaming.h"
#include "batch/run/BatchRunControl.h"

#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

using namespace batchruntest;
using testsupport::trashedFrom;
using Kind = BatchSubtitleStage::Kind;

namespace {

const QByteArray usersSubtitle("1\n00:00:00,000 --> 00:00:01,000\nThe user's own line\n");

// A file with no read permission, for a reader without root's override.
void writeUnreadable(const QString &path, const QByteArray &bytes)
{
    testsupport::writeFile(path, bytes);
    ::chmod(QFile::encodeName(path).constData(), 0);
}

QStringList temporaryFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression(QStringLiteral("^\\.")));
}

} // namespace

TEST(BatchOutputCommit, AnUnreadableSubtitleBesideAVideoIsNamedAtTheScanAndNeverRecognisedInto)
{
    RunHarness harness;
    BatchSubtitleManager &manager = *harness.manager;
    manager.setIncludesBurn(false);
    QDir().mkpath(harness.videoFolder());
    const QDir videos(harness.videoFolder());
    for (const QString &name : {QStringLiteral("a.mp4"), QStringLiteral("b.mp4")})
        ASSERT_TRUE(QFile::copy(clipTemplate(), videos.filePath(name)));
    const QString sidecar = videos.filePath(QStringLiteral("a.srt"));
    writeUnreadable(sidecar, usersSubtitle);

    {
        const WithoutReadOverride asAUser;
        manager.intake().scan(QUrl::fromLocalFile(harness.videoFolder()));
        ASSERT_TRUE(batchtest::waitForIdleList(manager));
        ASSERT_EQ(manager.items().size(), 2);

        const QString notice = manager.intake().scanState().message.text();
        EXPECT_TRUE(notice.contains(QStringLiteral("同名字幕读不到"))) << notice.toStdString();
        EXPECT_TRUE(notice.contains(QStringLiteral("a.srt"))) << notice.toStdString();
        const BatchSubtitleItem &blocked = *manager.item(QStringLiteral("a.mp4"));
        ASSERT_TRUE(blocked.stage.isFailed());
        EXPECT_EQ(blocked.stage, BatchSubtitleStage::failed(BatchItemMessages::subtitleNameTaken(
                                     QStringLiteral("a.srt"), localizedMessage("没有读权限"))));
        ASSERT_TRUE(blocked.originalSRTNote.has_value());
        EXPECT_EQ(blocked.originalSRTNote->badge.text(), QStringLiteral("同名字幕读不到"));
        EXPECT_EQ(manager.selectedIDs(), QSet<QString>{QStringLiteral("b.mp4")}) << "not offered for recognition";
        EXPECT_EQ(harness.stage(QStringLiteral("b.mp4")), BatchSubtitleStage(Kind::pendingSRT));

        // Chosen all the same, and retried: its stage from disk says it
        // waits for a subtitle, yet no recognition is spent on it.
        manager.setSelectedIDs({QStringLiteral("a.mp4"), QStringLiteral("b.mp4")});
        auto stop = manager.run().generateSubtitles();
        ASSERT_TRUE(harness.waitForEnd(stop));
        EXPECT_EQ(harness.recognition->started, 1) << "only b.mp4 is recognised";
        stop = manager.run().retryAllFailed();
        ASSERT_TRUE(stop);
        ASSERT_TRUE(harness.waitForEnd(stop));
        EXPECT_EQ(harness.recognition->started, 1);
        EXPECT_EQ(harness.stage(QStringLiteral("a.mp4")),
                  BatchSubtitleStage::failed(BatchItemMessages::subtitleNameTaken(QStringLiteral("a.srt"),
                                                                                  localizedMessage("没有读权限"))));
        ASSERT_TRUE(manager.runRecord().lastRunSummary());
        EXPECT_EQ(manager.runRecord().lastRunSummary()->subtitleFilesWritten, 0);
        EXPECT_EQ(manager.runRecord().lastRunSummary()->failed, 1);
    }
    EXPECT_EQ(testsupport::readFile(sidecar), usersSubtitle);
    EXPECT_EQ(harness.stage(QStringLiteral("b.mp4")), BatchSubtitleStage(Kind::done));
    EXPECT_TRUE(temporaryFiles(harness.videoFolder()).isEmpty()) << temporaryFiles(harness.videoFolder()).join(' ').toStdString();
}

// A file the scan did not see: it appears beside the video while the video
// is recognised, unreadable, so it cannot be adopted either.
TEST(BatchOutputCommit, ASubtitlePutBesideTheVideoDuringRecognitionIsNeverWrittenOver)
{
    RunHarness harness;
    BatchSubtitleManager &manager = *harness.manager;
    manager.setIncludesBurn(false);
    harness.addClips({QStringLiteral("clip.mp4")});
    const QString beside = QDir(harness.videoFolder()).filePath(QStringLiteral("clip.srt"));
    harness.recognition->whileRunning = [beside] { writeUnreadable(beside, usersSubtitle); };
    {
        const WithoutReadOverride asAUser;
        const auto stop = manager.run().generateSubtitles();
        ASSERT_TRUE(harness.waitForEnd(stop));
    }
    EXPECT_EQ(harness.recognition->started, 1);
    EXPECT_EQ(harness.stage(QStringLiteral("clip.mp4")),
              BatchSubtitleStage::failed(
                  BatchItemMessages::subtitleNameTaken(QStringLiteral("clip.srt"), localizedMessage("没有读权限"))))
        << harness.stage(QStringLiteral("clip.mp4")).message.text().toStdString();
    EXPECT_EQ(testsupport::readFile(beside), usersSubtitle);
    EXPECT_TRUE(temporaryFiles(harness.videoFolder()).isEmpty());
    ASSERT_TRUE(manager.runRecord().lastRunSummary());
    EXPECT_EQ(manager.runRecord().lastRunSummary()->subtitleFilesWritten, 0) << "nothing was written";
    EXPECT_EQ(manager.runRecord().lastRunSummary()->finished, 0);
    EXPECT_EQ(manager.runRecord().lastRunSummary()->failed, 1);
}

// Every file a run writes under its own names in the output folder, each
// with an earlier output standing there: the earlier one is in the Trash as
// it was, the new one in its place, each counted once.
TEST(BatchOutputCommit, EarlierOutputsUnderTheRunsOwnNamesGoToTheTrashWhole)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    batchtest::RestrictedFileSystem fileSystem;
    BatchSubtitleManager::Services services;
    services.fileSystem = &fileSystem;
    RunHarness harness(services);
    BatchSubtitleManager &manager = *harness.manager;
    BatchSubtitleStyle style = manager.style();
    style.subtitleMode = BilingualDisplayMode::bilingual;
    style.additionalSRTModes = {BilingualDisplayMode::originalOnly};
    manager.setStyle(style);
    harness.addClips({QStringLiteral("clip.mp4")});
    // The video's own folder takes nothing: the recognised subtitle goes to
    // the chosen output folder too.
    fileSystem.unwritableFolders = {QDir::cleanPath(harness.videoFolder())};
    const QDir out(harness.folder.filePath(QStringLiteral("chosen/") + BatchOutputNaming::outputFolderName()));
    QDir().mkpath(out.path());
    manager.outputs().setOutputFolderURL(QUrl::fromLocalFile(out.path()));

    struct Written {
        const char *writer;
        QString path;
    };
    const QList<Written> writers{
        {"recognised subtitle", out.filePath(QStringLiteral("clip.srt"))},
        {"main subtitle", out.filePath(QStringLiteral("clip.bilingual.srt"))},
        {"additional subtitle", out.filePath(QStringLiteral("clip.original.srt"))},
        {"burned video", out.filePath(QStringLiteral("clip_双语字幕.mp4"))},
    };
    // Each as an earlier run left it: marked as the batch's own.
    for (const Written &written : writers) {
        testsupport::writeFile(written.path, QByteArray("earlier ") + written.writer);
        ASSERT_TRUE(BatchOutputMark::markPlaced(written.path));
    }

    const auto stop = manager.run().generateAndBurn();
    ASSERT_TRUE(harness.waitForEnd(stop));
    EXPECT_EQ(harness.stage(QStringLiteral("clip.mp4")), BatchSubtitleStage(Kind::done))
        << harness.stage(QStringLiteral("clip.mp4")).message.text().toStdString();
    for (const Written &written : writers) {
        SCOPED_TRACE(written.writer);
        EXPECT_EQ(trashedFrom(written.path), QByteArray("earlier ") + written.writer);
        EXPECT_NE(testsupport::readFile(written.path), QByteArray("earlier ") + written.writer);
    }
    EXPECT_TRUE(temporaryFiles(out.path()).isEmpty()) << temporaryFiles(out.path()).join(' ').toStdString();
    ASSERT_TRUE(manager.runRecord().lastRunSummary());
    EXPECT_EQ(manager.runRecord().lastRunSummary()->subtitleFilesWritten, 3);
    EXPECT_EQ(manager.runRecord().lastRunSummary()->videosWritten, 1);
}
